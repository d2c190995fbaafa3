// Writer of the game's binary animation files (".ap"): a plain model of every field of the format
// and its little-endian encoding, for the sample asset pack and for test fixtures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace animwriter {

// A rectangle as the file stores it: four signed 16-bit values, y growing downwards.
struct Rect16 {
    std::int16_t x = 0, y = 0, w = 0, h = 0;
};

struct Module {
    Rect16 rect;                 // the module's pixels in its image
    std::int32_t imageIndex = 0; // index into the image list (the reader keeps the low 16 bits)
};

struct Part {
    std::int16_t x = 0, y = 0;    // top-left corner in the frame, y growing downwards
    std::int32_t moduleIndex = 0; // index into the module table
    std::uint8_t skipped0 = 0;    // two bytes the game never reads
    std::uint8_t skipped1 = 0;
    std::uint8_t opacityTenths = 10; // high nibble of the alpha byte (0-15)
    std::uint8_t alphaLowNibble = 0; // never read by the game
    bool mirror = false;             // flag bit 0
    bool additive = false;           // flag bit 3
    std::uint8_t otherFlagBits = 0;  // any further flag bits (bits 0 and 3 are ignored here)
};

struct Frame {
    Rect16 rect; // never read by the game
    std::vector<Part> parts;
    std::vector<Rect16> objectAreas;
    std::vector<Rect16> attackAreas;
    std::vector<Rect16> damageAreas;
};

// One 12-byte animation entry; only the frame index means anything to the game.
struct Entry {
    std::int16_t frameIndex = 0;
    std::uint8_t skipped0 = 0, skipped1 = 0, skipped4 = 0, skipped11 = 0;
    std::int16_t skipped5 = 0;
    std::int32_t skipped7 = 0;
};

struct Animation {
    std::vector<Entry> entries;
    // Written instead of the number of entries when set (0 or below makes an empty animation).
    std::optional<std::int32_t> declaredCount;
};

struct AvatarRecord {
    std::uint8_t skipped = 0;              // first byte, never read
    std::uint16_t skippedWord = 0;         // 16-bit field, never read
    std::vector<std::int32_t> pictures;    // alternative picture numbers (the reader keeps 16 bits)
};

struct AnimationFile {
    std::uint16_t head = 0;
    std::vector<std::int16_t> images; // picture numbers: "Sprite/<n>.png"
    std::vector<Module> modules;
    std::optional<std::int16_t> declaredModuleCount; // written instead of modules.size() when set
    std::vector<Frame> frames;
    std::optional<std::int16_t> declaredFrameCount;  // written instead of frames.size() when set
    std::vector<Animation> animations;
    std::uint8_t hasAvatars = 0;
    // Written only when hasAvatars is not 0 and there are images; a valid file has one per image.
    std::vector<AvatarRecord> avatars;
};

// The file's bytes. Throws std::invalid_argument when a list is longer than its count field holds.
std::vector<std::uint8_t> encode(const AnimationFile& file);

// Encodes and writes the file, creating its folder. False (with a message on stderr) on failure.
bool writeFile(const std::string& path, const AnimationFile& file);

// One part showing a whole module of w x h pixels centred on the frame's origin.
Part centredPart(std::int32_t moduleIndex, int w, int h);
// The w x h rectangle centred on the frame's origin, as an area is stored.
Rect16 centredArea(int w, int h);

} // namespace animwriter
