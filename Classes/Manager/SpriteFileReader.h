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

class SpriteFileReader {
public:
    SpriteFileReader() = delete;

    // Reads a whole file. False when the file is empty, ends early, or a module, part or entry names
    // an index outside its table; `out` is then left empty. Every count is checked against the
    // bytes left before anything is sized by it.
    static bool read(const engine::ByteBuffer* data, SpriteFileLayout& out);
};
