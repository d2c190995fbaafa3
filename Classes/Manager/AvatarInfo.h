// One image's alternative pictures in an animation file's avatar table.
#pragma once

#include <cstdint>
#include <vector>

struct AvatarInfo {
    std::uint8_t nUnknown = 0;            // first byte of the record, never read by the game
    std::uint8_t nCount = 0;              // number of alternative pictures
    std::vector<std::int16_t> vecImageId; // picture numbers: avatar i shows "Sprite/<vecImageId[i]>.png"
};
