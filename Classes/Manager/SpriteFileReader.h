// The bounds-checked reader of the game's binary animation files: turns the bytes into plain records
// (images, modules, frames with their parts and areas, animations, avatar table) or refuses them.
#pragma once

#include <cstdint>
#include <vector>

#include "Manager/AvatarInfo.h"
#include "engine/base/ByteBuffer.h"
#include "engine/base/Geometry.h"

// A module: a rectangle of one image.
struct SpriteFileModule {
    engine::Rect rect;          // in the image's pixels, as stored
    std::int16_t nImageIdx = 0; // index into the image list (low 16 bits of the stored value)
};

// A part of a frame, as stored.
struct SpriteFilePart {
    std::int16_t nX = 0, nY = 0; // top-left corner, y growing downwards
    int nModuleIdx = 0;          // index into the module table
    std::uint8_t nAlpha = 0;     // high nibble: opacity in tenths
    std::uint8_t nFlags = 0;     // bit 0 mirror, bit 3 additive
};

enum SPRITE_AREA_KIND { SPRITE_AREA_OBJECT = 0, SPRITE_AREA_ATTACK = 1, SPRITE_AREA_DAMAGE = 2, SPRITE_AREA_KINDS = 3 };

// A frame: ranges into the layout's part and area lists.
struct SpriteFileFrame {
    std::uint32_t nFirstPart = 0;
    std::uint32_t nPartCount = 0;
    std::uint32_t nFirstArea[SPRITE_AREA_KINDS] = {}; // per kind, into vecArea
    std::uint32_t nAreaCount[SPRITE_AREA_KINDS] = {};
};

struct SpriteFileLayout {
    std::vector<std::int16_t> vecImageId;        // picture numbers, "Sprite/%d.png"
    std::vector<SpriteFileModule> vecModule;
    std::vector<SpriteFileFrame> vecFrame;
    std::vector<SpriteFilePart> vecPart;         // every frame's parts, frame after frame
    std::vector<engine::Rect> vecArea;           // every frame's areas as stored (x, y, w, h; y down)
    std::vector<std::vector<int>> vecAni;        // per animation: frame indices, valid ones only
    std::vector<AvatarInfo> vecAvatar;           // per image when the file has an avatar table

    void clear();
};

// What loading keeps of a file besides its bytes: where its tables start, where every eighth
// frame's record starts and where each animation's entries are. Everything else stays in the bytes
// and is read when asked (SpriteFileReader's accessors below): a frame between two kept ones is
// found by stepping over the records before it, an animation's entry count is the 4 bytes before
// its entries. A small file's table is held inline, so its index allocates nothing.
struct SpriteFileIndex {
    static constexpr int kFrameStride = 8;        // frames per kept frame offset
    static constexpr std::size_t kInlineTable = 16;

    std::uint32_t nImagesAt = 0;  // offset of the first picture number (2 bytes each)
    int nImageCount = 0;
    std::uint32_t nModulesAt = 0; // offset of the first module record (12 bytes each)
    int nModuleCount = 0;
    int nFrameCount = 0;
    int nAniCount = 0;
    std::uint32_t nAvatarsAt = 0; // offset of the first avatar record; 0 when the file has no table
    // The offsets of frames 0, 8, 16..., then per animation the offset of its first entry record
    // (12 bytes each); inline up to kInlineTable values, else on the heap.
    std::uint32_t inlineTable[kInlineTable] = {};
    std::vector<std::uint32_t> heapTable;
    std::size_t nTableSize = 0;

    const std::uint32_t* table() const { return nTableSize <= kInlineTable ? inlineTable : heapTable.data(); }
    std::size_t tableSize() const { return nTableSize; }
    // Kept frame offsets in the table: one per kFrameStride frames.
    std::size_t frameMarks() const { return static_cast<std::size_t>((nFrameCount + kFrameStride - 1) / kFrameStride); }
    // Fills the table with the kept frame offsets and then the animations' entry offsets.
    void setTable(const std::uint32_t* marks, std::size_t markCount, const std::uint32_t* entries, int aniCount);
    void clear();
};

// One frame decoded: its parts and its areas (the frame's ranges index these lists).
struct SpriteFileFrameRecord {
    SpriteFileFrame frame;
    std::vector<SpriteFilePart> vecPart;
    std::vector<engine::Rect> vecArea;
    std::uint32_t nNextAt = 0; // offset just past the record: where the next frame's starts
};

class SpriteFileReader {
public:
    SpriteFileReader() = delete;

    // Reads a whole file. False when the file is empty, ends early, or a module, part or entry names
    // an index outside its table; `out` is then left empty. Every count is checked against the
    // bytes left before anything is sized by it.
    static bool read(const engine::ByteBuffer* data, SpriteFileLayout& out);
    // Checks the whole file exactly as read() does and refuses it in the same cases, but keeps only
    // the index: every record is checked and left in the bytes.
    static bool index(const engine::ByteBuffer* data, SpriteFileIndex& out);
    // The records an accepted index describes, read from the same bytes. Each read is checked
    // against the bytes again: given other bytes or an index out of range they give a zero record
    // (picture 0, an empty module of image 0, offset kNoRecord, no entries, frame -1, no avatars)
    // and never read outside.
    static constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;
    static std::int16_t imageIdAt(const engine::ByteBuffer* data, const SpriteFileIndex& index, int image);
    static SpriteFileModule moduleAt(const engine::ByteBuffer* data, const SpriteFileIndex& index, int module);
    // Where frame `frame`'s record starts.
    static std::uint32_t frameAt(const engine::ByteBuffer* data, const SpriteFileIndex& index, int frame);
    static int entryCountOf(const engine::ByteBuffer* data, const SpriteFileIndex& index, int ani);
    static int entryFrameAt(const engine::ByteBuffer* data, const SpriteFileIndex& index, int ani, int entry);
    static std::vector<AvatarInfo> avatarsOf(const engine::ByteBuffer* data, const SpriteFileIndex& index);
    // Decodes the frame whose record starts at `offset` (from an index of the same bytes). False,
    // with `out` empty, when the record does not fit in the bytes or names a module outside the
    // table; nothing is ever read outside the bytes.
    static bool readFrameAt(const engine::ByteBuffer* data, std::uint32_t offset, int moduleCount,
                            SpriteFileFrameRecord& out);
};
