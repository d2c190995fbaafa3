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

// What loading keeps of a file besides its bytes: the tables, where each frame's record starts, the
// animations as frame indices and the avatar table. Frames are decoded from the bytes when asked.
struct SpriteFileIndex {
    std::vector<std::int16_t> vecImageId;        // picture numbers, "Sprite/%d.png"
    std::vector<SpriteFileModule> vecModule;
    std::vector<std::uint32_t> vecFrameAt;       // per frame: offset of its record in the file
    std::vector<std::uint32_t> vecEntry;         // every animation's frame indices, one after another
    std::vector<std::uint32_t> vecAniEnd;        // per animation: one past its last entry in vecEntry
    std::vector<AvatarInfo> vecAvatar;           // per image when the file has an avatar table

    void clear();
};

// One frame decoded: its parts and its areas (the frame's ranges index these lists).
struct SpriteFileFrameRecord {
    SpriteFileFrame frame;
    std::vector<SpriteFilePart> vecPart;
    std::vector<engine::Rect> vecArea;
};

class SpriteFileReader {
public:
    SpriteFileReader() = delete;

    // Reads a whole file. False when the file is empty, ends early, or a module, part or entry names
    // an index outside its table; `out` is then left empty. Every count is checked against the
    // bytes left before anything is sized by it.
    static bool read(const engine::ByteBuffer* data, SpriteFileLayout& out);
    // Checks the whole file exactly as read() does and refuses it in the same cases, but keeps only
    // the index: the frames' parts and areas are checked and left in the bytes.
    static bool index(const engine::ByteBuffer* data, SpriteFileIndex& out);
    // Decodes the frame whose record starts at `offset` (from an index of the same bytes). False,
    // with `out` empty, when the record does not fit in the bytes or names a module outside the
    // table; nothing is ever read outside the bytes.
    static bool readFrameAt(const engine::ByteBuffer* data, std::uint32_t offset, int moduleCount,
                            SpriteFileFrameRecord& out);
};
