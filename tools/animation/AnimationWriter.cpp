// Little-endian encoding of the animation file model.
#include "animation/AnimationWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace animwriter {
namespace {

// Flattens an animation model into bytes in one pass, low byte first: head, images, modules,
// frames, animations, then avatar records. Frames and modules are referred to by index, and encode
// writes these indices unchecked. A list too long for its count field makes encode throw, which
// writeFile turns into a message and a false result. centredPart and centredArea give model
// builders coordinates in the file's y-down form.
class Bytes {
public:
    void u8(std::uint8_t v) { m_out.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    // The cast keeps the two's complement bits: -2 becomes the bytes FE FF.
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) u8(static_cast<std::uint8_t>((u >> shift) & 0xFF));
    }
    void rect(const Rect16& r) {
        i16(r.x);
        i16(r.y);
        i16(r.w);
        i16(r.h);
    }
    // Moves the buffer out, so call it once, when writing is done.
    std::vector<std::uint8_t> take() { return std::move(m_out); }

private:
    std::vector<std::uint8_t> m_out;
};

// Throws instead of truncating: 256 items in a one-byte count would be written as 0, and a reader
// would take the items for the next field.
template <class T>
T checkedCount(std::size_t n, const char* what) {
    if (n > static_cast<std::size_t>(std::numeric_limits<T>::max())) {
        throw std::invalid_argument(std::string("animation writer: too many ") + what);
    }
    return static_cast<T>(n);
}

void areas(Bytes& out, const std::vector<Rect16>& list, const char* what) {
    out.u8(checkedCount<std::uint8_t>(list.size(), what));
    for (const Rect16& r : list) out.rect(r);
}

} // namespace

std::vector<std::uint8_t> encode(const AnimationFile& file) {
    Bytes out;
    out.u16(file.head);
    out.u8(checkedCount<std::uint8_t>(file.images.size(), "images"));
    for (std::int16_t id : file.images) out.i16(id);

    // A declared count is written as given, even if it differs from the number of modules that
    // follow; otherwise the real size is used and checked.
    out.i16(file.declaredModuleCount ? *file.declaredModuleCount
                                     : checkedCount<std::int16_t>(file.modules.size(), "modules"));
    for (const Module& m : file.modules) {
        out.rect(m.rect);
        out.i32(m.imageIndex);
    }

    out.i16(file.declaredFrameCount ? *file.declaredFrameCount
                                    : checkedCount<std::int16_t>(file.frames.size(), "frames"));
    for (const Frame& f : file.frames) {
        out.rect(f.rect);
        out.u8(checkedCount<std::uint8_t>(f.parts.size(), "parts in a frame"));
        for (const Part& p : f.parts) {
            out.i16(p.x);
            out.i16(p.y);
            out.i32(p.moduleIndex);
            out.u8(p.skipped0);
            out.u8(p.skipped1);
            // Opacity takes the high four bits: 10 tenths with a low nibble of 0 gives 0xA0.
            out.u8(static_cast<std::uint8_t>((p.opacityTenths & 0x0F) << 4 | (p.alphaLowNibble & 0x0F)));
            // Bits 0x01 and 0x08 are cleared first, so they come only from mirror and additive;
            // the other bits pass through.
            std::uint8_t flags = p.otherFlagBits & static_cast<std::uint8_t>(~0x09);
            if (p.mirror) flags |= 0x01;
            if (p.additive) flags |= 0x08;
            out.u8(flags);
        }
        areas(out, f.objectAreas, "object areas");
        areas(out, f.attackAreas, "attack areas");
        areas(out, f.damageAreas, "damage areas");
    }

    out.u8(checkedCount<std::uint8_t>(file.animations.size(), "animations"));
    for (const Animation& a : file.animations) {
        out.i32(a.declaredCount ? *a.declaredCount : checkedCount<std::int32_t>(a.entries.size(), "entries"));
        for (const Entry& e : a.entries) {
            // An entry takes twelve bytes; the number in a skipped field's name is its byte offset
            // within the entry.
            out.u8(e.skipped0);
            out.u8(e.skipped1);
            out.i16(e.frameIndex);
            out.u8(e.skipped4);
            out.i16(e.skipped5);
            out.i32(e.skipped7);
            out.u8(e.skipped11);
        }
    }

    out.u8(file.hasAvatars);
    // No record count is written, so the list should hold one record per image, as parseList
    // arranges. Without images only the flag byte is written.
    if (file.hasAvatars != 0 && !file.images.empty()) {
        for (const AvatarRecord& r : file.avatars) {
            out.u8(r.skipped);
            out.u8(checkedCount<std::uint8_t>(r.pictures.size(), "avatar pictures"));
            out.u16(r.skippedWord);
            for (std::int32_t id : r.pictures) out.i32(id);
        }
    }
    return out.take();
}

bool writeFile(const std::string& path, const AnimationFile& file) {
    std::vector<std::uint8_t> bytes;
    try {
        // Encoding comes before the target is opened, so a model that cannot be encoded leaves an
        // existing file untouched.
        bytes = encode(file);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
        return false;
    }
    std::error_code ec;
    std::filesystem::path target(path);
    // The error code is not examined here; if the folder is missing, opening the file fails and
    // the stream test below reports it.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "%s: cannot write the animation file\n", path.c_str());
        return false;
    }
    return true;
}

// For a 10 by 20 cell this gives x -5 and y -10: the top edge stands at 10 in the y-up frame and
// the part reaches down to -10.
Part centredPart(std::int32_t moduleIndex, int w, int h) {
    Part p;
    p.moduleIndex = moduleIndex;
    // The game places the top-left corner at (x, -y) in a y-up frame.
    p.x = static_cast<std::int16_t>(-w / 2);
    p.y = static_cast<std::int16_t>(-h / 2);
    return p;
}

// For a height of 20, y is 10 - 20 = -10, so the bottom stands at 10 - 20 = -10 and the area
// reaches up to 10, matching the centred part.
Rect16 centredArea(int w, int h) {
    // An area (x, y, w, h) stands at (x, -y - h) in a y-up frame.
    return Rect16{static_cast<std::int16_t>(-w / 2), static_cast<std::int16_t>(h / 2 - h),
                  static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
}

} // namespace animwriter
