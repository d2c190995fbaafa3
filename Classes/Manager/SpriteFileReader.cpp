// Reading the animation format: every section in order, each count checked against the bytes that
// are left before it sizes a list or a record is decoded, each index checked against its table.
#include "Manager/SpriteFileReader.h"

namespace {

// A little-endian cursor over the file's bytes. Each section first checks that the records it is
// about to decode are all there (fits), so the loads inside a record need no check of their own.
class Cursor {
public:
    Cursor(const std::uint8_t* bytes, std::size_t size) : m_at(bytes), m_end(bytes + size) {}

    // Whether `count` records of `width` bytes each still follow.
    bool fits(std::int64_t count, std::int64_t width) const {
        return count >= 0 && count * width <= static_cast<std::int64_t>(m_end - m_at);
    }
    std::size_t left() const { return static_cast<std::size_t>(m_end - m_at); }

    // Unchecked: the caller has made sure with fits() that the bytes are there.
    std::uint8_t u8() { return *m_at++; }
    std::int16_t i16() {
        auto value = static_cast<std::uint16_t>(m_at[0] | m_at[1] << 8);
        m_at += 2;
        return static_cast<std::int16_t>(value);
    }
    std::int32_t i32() {
        std::uint32_t value = static_cast<std::uint32_t>(m_at[0]) | static_cast<std::uint32_t>(m_at[1]) << 8 |
                              static_cast<std::uint32_t>(m_at[2]) << 16 | static_cast<std::uint32_t>(m_at[3]) << 24;
        m_at += 4;
        return static_cast<std::int32_t>(value);
    }
    // x, y, width, height as four signed 16-bit values.
    engine::Rect rect() {
        float x = i16(), y = i16(), w = i16(), h = i16();
        return engine::Rect(x, y, w, h);
    }
    void skip(std::size_t count) { m_at += count; }

private:
    const std::uint8_t* m_at;  // next byte to read
    const std::uint8_t* m_end; // one past the last byte
};

// Where the records of one frame go: a full read keeps its parts and areas, an index only checks
// them (null lists) and remembers where the frame starts.
struct FrameSink {
    std::vector<SpriteFilePart>* parts = nullptr;
    std::vector<engine::Rect>* areas = nullptr;
};

bool readAreas(Cursor& in, const FrameSink& sink, SpriteFileFrame& frame, int kind) {
    if (!in.fits(1, 1)) return false;
    std::uint8_t count = in.u8();
    if (!in.fits(count, 8)) return false;
    if (!sink.areas) {
        in.skip(static_cast<std::size_t>(count) * 8);
        return true;
    }
    frame.nFirstArea[kind] = static_cast<std::uint32_t>(sink.areas->size());
    frame.nAreaCount[kind] = count;
    for (int i = 0; i < count; ++i) sink.areas->push_back(in.rect());
    return true;
}

// One frame's record: its rectangle, its parts (each module index checked against the table) and
// its three area lists.
bool readFrame(Cursor& in, int moduleCount, const FrameSink& sink, SpriteFileFrame& frame) {
    if (!in.fits(1, 9)) return false;
    in.skip(8); // frame rectangle, not used
    std::uint8_t partCount = in.u8();
    if (!in.fits(partCount, 12)) return false;
    frame.nFirstPart = sink.parts ? static_cast<std::uint32_t>(sink.parts->size()) : 0;
    frame.nPartCount = partCount;
    if (!sink.parts) {
        // Only the module indexes are checked: the parts stay in the bytes.
        for (int p = 0; p < partCount; ++p) {
            in.skip(4);
            const std::int32_t module = in.i32();
            in.skip(4);
            if (module < 0 || module >= moduleCount) return false;
        }
    }
    for (int p = 0; sink.parts && p < partCount; ++p) {
        SpriteFilePart part;
        part.nX = in.i16();
        part.nY = in.i16();
        part.nModuleIdx = in.i32();
        in.skip(2);
        part.nAlpha = in.u8();
        part.nFlags = in.u8();
        if (part.nModuleIdx < 0 || part.nModuleIdx >= moduleCount) return false;
        sink.parts->push_back(part);
    }
    for (int kind = 0; kind < SPRITE_AREA_KINDS; ++kind) {
        if (!readAreas(in, sink, frame, kind)) return false;
    }
    return true;
}

bool readImages(Cursor& in, std::vector<std::int16_t>& images) {
    if (!in.fits(1, 3)) return false;
    in.skip(2); // head
    std::uint8_t imageCount = in.u8();
    if (!in.fits(imageCount, 2)) return false;
    images.reserve(imageCount);
    for (int i = 0; i < imageCount; ++i) images.push_back(in.i16());
    return true;
}

bool readModules(Cursor& in, int imageCount, std::vector<SpriteFileModule>& modules) {
    if (!in.fits(1, 2)) return false;
    int moduleCount = in.i16();
    if (moduleCount < 1) moduleCount = 0;
    if (!in.fits(moduleCount, 12)) return false;
    modules.resize(static_cast<size_t>(moduleCount));
    for (SpriteFileModule& module : modules) {
        module.rect = in.rect();
        module.nImageIdx = static_cast<std::int16_t>(in.i32() & 0xFFFF);
        if (module.nImageIdx < 0 || module.nImageIdx >= imageCount) return false;
    }
    return true;
}

// The frame count, checked against the bytes left (a frame takes at least 12 bytes: its rectangle
// and four counts).
bool readFrameCount(Cursor& in, int& frameCount) {
    if (!in.fits(1, 2)) return false;
    frameCount = in.i16();
    if (frameCount < 1) frameCount = 0;
    return in.fits(frameCount, 12);
}

// Every animation's entries, through the sink: `begin(animCount)` once, `entry(animation, frame,
// entryCount)` for each valid frame index in order, `end(animation)` after each animation (empty
// ones too).
template <typename Sink>
bool readAnimations(Cursor& in, int frameCount, Sink& sink) {
    if (!in.fits(1, 1)) return false;
    std::uint8_t animCount = in.u8();
    sink.begin(animCount);
    for (int a = 0; a < animCount; ++a) {
        if (!in.fits(1, 4)) return false;
        std::int32_t entryCount = in.i32();
        if (entryCount >= 1) {
            if (!in.fits(entryCount, 12)) return false;
            for (std::int32_t e = 0; e < entryCount; ++e) {
                in.skip(2);
                int frameIndex = in.i16();
                in.skip(8);
                if (frameIndex < 0 || frameIndex >= frameCount) return false;
                sink.entry(a, frameIndex, entryCount);
            }
        }
        sink.end(a);
    }
    return true;
}

bool readAvatars(Cursor& in, int imageCount, std::vector<AvatarInfo>& avatars) {
    if (!in.fits(1, 1)) return false;
    std::uint8_t hasAvatars = in.u8();
    if (hasAvatars == 0 || imageCount == 0) return true;
    // A record takes at least 4 bytes.
    if (!in.fits(imageCount, 4)) return false;
    avatars.resize(static_cast<size_t>(imageCount));
    for (AvatarInfo& info : avatars) {
        if (!in.fits(1, 4)) return false;
        info.nUnknown = in.u8();
        info.nCount = in.u8();
        in.skip(2);
        if (!in.fits(info.nCount, 4)) return false;
        info.vecImageId.reserve(info.nCount);
        for (int i = 0; i < info.nCount; ++i) info.vecImageId.push_back(static_cast<std::int16_t>(in.i32() & 0xFFFF));
    }
    return true;
}

bool readLayout(Cursor& in, SpriteFileLayout& out) {
    if (!readImages(in, out.vecImageId)) return false;
    const int imageCount = static_cast<int>(out.vecImageId.size());
    if (!readModules(in, imageCount, out.vecModule)) return false;
    const int moduleCount = static_cast<int>(out.vecModule.size());
    int frameCount = 0;
    if (!readFrameCount(in, frameCount)) return false;
    out.vecFrame.reserve(static_cast<size_t>(frameCount));
    // The parts and areas cannot outnumber the bytes left for them, so one allocation each holds
    // them all (at most about the file's size, for the length of the parse).
    out.vecPart.reserve(in.left() / 12);
    out.vecArea.reserve(in.left() / 8);
    const FrameSink sink{&out.vecPart, &out.vecArea};
    for (int f = 0; f < frameCount; ++f) {
        SpriteFileFrame frame;
        if (!readFrame(in, moduleCount, sink, frame)) return false;
        out.vecFrame.push_back(frame);
    }
    struct {
        std::vector<std::vector<int>>& ani;
        void begin(int count) { ani.resize(static_cast<size_t>(count)); }
        void entry(int a, int frame, std::int32_t entries) {
            std::vector<int>& frames = ani[static_cast<size_t>(a)];
            if (frames.empty()) frames.reserve(static_cast<size_t>(entries));
            frames.push_back(frame);
        }
        void end(int) {}
    } animations{out.vecAni};
    if (!readAnimations(in, frameCount, animations)) return false;
    return readAvatars(in, imageCount, out.vecAvatar);
}

bool readIndex(Cursor& in, std::size_t size, SpriteFileIndex& out) {
    if (!readImages(in, out.vecImageId)) return false;
    const int imageCount = static_cast<int>(out.vecImageId.size());
    if (!readModules(in, imageCount, out.vecModule)) return false;
    const int moduleCount = static_cast<int>(out.vecModule.size());
    int frameCount = 0;
    if (!readFrameCount(in, frameCount)) return false;
    out.vecFrameAt.reserve(static_cast<size_t>(frameCount));
    for (int f = 0; f < frameCount; ++f) {
        out.vecFrameAt.push_back(static_cast<std::uint32_t>(size - in.left()));
        SpriteFileFrame frame;
        if (!readFrame(in, moduleCount, FrameSink{}, frame)) return false;
    }
    struct {
        SpriteFileIndex& index;
        std::size_t bytesLeft;
        void begin(int count) {
            index.vecAniEnd.reserve(static_cast<size_t>(count));
            // Each entry takes 12 of the bytes left, and little but entries follows.
            index.vecEntry.reserve(bytesLeft / 12);
        }
        void entry(int, int frame, std::int32_t) { index.vecEntry.push_back(static_cast<std::uint32_t>(frame)); }
        void end(int) { index.vecAniEnd.push_back(static_cast<std::uint32_t>(index.vecEntry.size())); }
    } animations{out, in.left()};
    if (!readAnimations(in, frameCount, animations)) return false;
    return readAvatars(in, imageCount, out.vecAvatar);
}

} // namespace

void SpriteFileLayout::clear() {
    vecImageId.clear();
    vecModule.clear();
    vecFrame.clear();
    vecPart.clear();
    vecArea.clear();
    vecAni.clear();
    vecAvatar.clear();
}

void SpriteFileIndex::clear() {
    vecImageId.clear();
    vecModule.clear();
    vecFrameAt.clear();
    vecEntry.clear();
    vecAniEnd.clear();
    vecAvatar.clear();
}

bool SpriteFileReader::index(const engine::ByteBuffer* data, SpriteFileIndex& out) {
    out.clear();
    if (!data || data->getSize() == 0 || data->getSize() > 0x7FFFFFFF) return false;
    Cursor in(data->getBytes(), data->getSize());
    if (readIndex(in, data->getSize(), out)) return true;
    out.clear();
    return false;
}

bool SpriteFileReader::readFrameAt(const engine::ByteBuffer* data, std::uint32_t offset, int moduleCount,
                                   SpriteFileFrameRecord& out) {
    out.vecPart.clear();
    out.vecArea.clear();
    out.frame = SpriteFileFrame();
    if (!data || offset >= data->getSize()) return false;
    // Checked again here: the cursor cannot leave the kept bytes whatever offset it is given.
    Cursor in(data->getBytes() + offset, data->getSize() - offset);
    if (readFrame(in, moduleCount, FrameSink{&out.vecPart, &out.vecArea}, out.frame)) return true;
    out.vecPart.clear();
    out.vecArea.clear();
    return false;
}

bool SpriteFileReader::read(const engine::ByteBuffer* data, SpriteFileLayout& out) {
    out.clear();
    if (!data || data->getSize() == 0 || data->getSize() > 0x7FFFFFFF) return false;
    Cursor in(data->getBytes(), data->getSize());
    if (readLayout(in, out)) return true;
    out.clear();
    return false;
}
