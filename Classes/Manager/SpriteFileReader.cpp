// Reading the animation format: every section in order, each count checked against the bytes that
// are left before it sizes a list or a record is decoded, each index checked against its table.
#include "Manager/SpriteFileReader.h"

#include <algorithm>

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

// Where the records of one frame go: the parts and the areas.
struct FrameSink {
    std::vector<SpriteFilePart>* parts;
    std::vector<engine::Rect>* areas;
};

bool readAreas(Cursor& in, const FrameSink& sink, SpriteFileFrame& frame, int kind) {
    if (!in.fits(1, 1)) return false;
    std::uint8_t count = in.u8();
    if (!in.fits(count, 8)) return false;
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
    frame.nFirstPart = static_cast<std::uint32_t>(sink.parts->size());
    frame.nPartCount = partCount;
    for (int p = 0; p < partCount; ++p) {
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

// The avatar records, one per image, each its count and picture numbers.
bool readAvatarRecords(Cursor& in, int imageCount, std::vector<AvatarInfo>& avatars) {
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

// Whether the file has an avatar table; false when its flag byte is missing. A table is skipped
// for a file without images.
bool readAvatarFlag(Cursor& in, int imageCount, bool& table) {
    if (!in.fits(1, 1)) return false;
    std::uint8_t hasAvatars = in.u8();
    table = hasAvatars != 0 && imageCount != 0;
    // A record takes at least 4 bytes.
    return !table || in.fits(imageCount, 4);
}

bool readAvatars(Cursor& in, int imageCount, std::vector<AvatarInfo>& avatars) {
    bool table = false;
    if (!readAvatarFlag(in, imageCount, table)) return false;
    return !table || readAvatarRecords(in, imageCount, avatars);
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

// Little-endian loads at a position the caller has checked.
inline std::int16_t load16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
}
inline std::int32_t load32(const std::uint8_t* at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                                     static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

// Kept frame offsets the index notes on the stack before it knows the size of its table (those of
// 8192 frames); a file with more takes a buffer on the heap for the length of the load.
constexpr std::size_t kMarksOnStack = 1024;

// The index in one pass over the bytes, with the cursor kept in registers: every check read()
// makes, so it refuses exactly the files read() refuses. Where every eighth frame and each
// animation's entries start is noted on the way; once the whole file is accepted the notes go into
// one table sized exactly.
bool readIndex(const std::uint8_t* bytes, std::size_t size, SpriteFileIndex& out) {
    const std::uint8_t* p = bytes;
    const std::uint8_t* const end = bytes + size;
    // Whether `count` records of `width` bytes each still follow.
    auto fits = [&](std::int64_t count, std::int64_t width) {
        return count >= 0 && count * width <= static_cast<std::int64_t>(end - p);
    };
    auto offset = [&] { return static_cast<std::uint32_t>(p - bytes); };

    if (!fits(1, 3)) return false;
    const int imageCount = p[2];
    p += 3; // head, image count
    if (!fits(imageCount, 2)) return false;
    const std::uint32_t imagesAt = offset();
    p += imageCount * 2;

    if (!fits(1, 2)) return false;
    int moduleCount = load16(p);
    p += 2;
    if (moduleCount < 1) moduleCount = 0;
    if (!fits(moduleCount, 12)) return false;
    const std::uint32_t modulesAt = offset();
    // The image index is the low 16 bits of the stored value, signed: a negative one is above any
    // image count as unsigned. Checked without a branch per record, the whole table at once.
    // Four records a step, each into its own flag, so the checks do not wait on one another.
    const auto images = static_cast<std::uint16_t>(imageCount);
    bool bad0 = false, bad1 = false, bad2 = false, bad3 = false;
    int m = 0;
    for (; m + 4 <= moduleCount; m += 4, p += 48) {
        bad0 |= static_cast<std::uint16_t>(load16(p + 8)) >= images;
        bad1 |= static_cast<std::uint16_t>(load16(p + 20)) >= images;
        bad2 |= static_cast<std::uint16_t>(load16(p + 32)) >= images;
        bad3 |= static_cast<std::uint16_t>(load16(p + 44)) >= images;
    }
    for (; m < moduleCount; ++m, p += 12) bad0 |= static_cast<std::uint16_t>(load16(p + 8)) >= images;
    if (bad0 | bad1 | bad2 | bad3) return false;

    if (!fits(1, 2)) return false;
    int frameCount = load16(p);
    p += 2;
    if (frameCount < 1) frameCount = 0;
    // A frame takes at least 12 bytes: its rectangle and four counts.
    if (!fits(frameCount, 12)) return false;
    const std::size_t markCount = static_cast<std::size_t>(frameCount + SpriteFileIndex::kFrameStride - 1) /
                                  SpriteFileIndex::kFrameStride;
    std::uint32_t marksOnStack[kMarksOnStack];
    std::vector<std::uint32_t> marksOnHeap;
    std::uint32_t* marks = marksOnStack;
    if (markCount > kMarksOnStack) {
        marksOnHeap.resize(markCount);
        marks = marksOnHeap.data();
    }
    // A frame's records are found by a chain of counts (parts, then each list of areas), so the
    // walk keeps only that chain in its way: positions as plain offsets, one check per count read,
    // and the parts' module indexes checked off the chain once the frame is known to fit.
    const auto modules = static_cast<std::uint32_t>(moduleCount);
    std::size_t at = static_cast<std::size_t>(p - bytes);
    std::size_t guess[SPRITE_AREA_KINDS] = {}; // the area counts of the frame before
    for (int f = 0; f < frameCount; ++f) {
        if (at + 9 > size) return false;
        if (f % SpriteFileIndex::kFrameStride == 0) marks[f / SpriteFileIndex::kFrameStride] = static_cast<std::uint32_t>(at);
        const std::size_t partsAt = at + 9; // after the frame rectangle (not used) and the part count
        const std::size_t partCount = bytes[at + 8];
        const std::size_t areasAt = partsAt + partCount * 12;
        // Each list of areas: its count, then 8 bytes an area. Frames of a file mostly have the
        // area counts of the frame before, so the walk first takes those: where the next frame
        // starts then depends on the part count alone, and the three counts are read beside the
        // chain to confirm the guess. Confirmed, every count read lay inside the bytes (each
        // before `next`) and the exact walk below would give the same end.
        const std::size_t at2 = areasAt + 1 + guess[0] * 8;
        const std::size_t at3 = at2 + 1 + guess[1] * 8;
        const std::size_t next = at3 + 1 + guess[2] * 8;
        if (next <= size && bytes[areasAt] == guess[0] && bytes[at2] == guess[1] && bytes[at3] == guess[2]) {
            at = next;
        } else {
            at = areasAt;
            for (int kind = 0; kind < SPRITE_AREA_KINDS; ++kind) {
                if (at + 1 > size) return false;
                guess[kind] = bytes[at];
                at += 1 + guess[kind] * 8;
            }
            if (at > size) return false;
        }
        bool badPart = false;
        for (std::size_t i = 0; i < partCount; ++i) {
            badPart |= static_cast<std::uint32_t>(load32(bytes + partsAt + i * 12 + 4)) >= modules;
        }
        if (badPart) return false;
    }
    p = bytes + at;

    if (!fits(1, 1)) return false;
    const int animCount = *p++;
    std::uint32_t entries[255]; // per animation: offset of its first entry (its count is before it)
    const auto frames = static_cast<std::uint32_t>(frameCount);
    for (int a = 0; a < animCount; ++a) {
        if (!fits(1, 4)) return false;
        const std::int32_t entryCount = load32(p);
        p += 4;
        entries[a] = offset();
        if (entryCount < 1) continue;
        if (!fits(entryCount, 12)) return false;
        bool badEntry = false;
        for (std::int32_t e = 0; e < entryCount; ++e, p += 12) {
            badEntry |= static_cast<std::uint32_t>(static_cast<std::int32_t>(load16(p + 2))) >= frames;
        }
        if (badEntry) return false;
    }

    if (!fits(1, 1)) return false;
    const bool avatarTable = *p++ != 0 && imageCount != 0;
    std::uint32_t avatarsAt = 0;
    if (avatarTable) {
        // A record takes at least 4 bytes.
        if (!fits(imageCount, 4)) return false;
        avatarsAt = offset();
        for (int i = 0; i < imageCount; ++i) {
            if (!fits(1, 4)) return false;
            const int count = p[1];
            p += 4;
            if (!fits(count, 4)) return false;
            p += count * 4;
        }
    }

    // Accepted.
    out.nImagesAt = imagesAt;
    out.nImageCount = imageCount;
    out.nModulesAt = modulesAt;
    out.nModuleCount = moduleCount;
    out.nFrameCount = frameCount;
    out.nAniCount = animCount;
    out.nAvatarsAt = avatarsAt;
    out.setTable(marks, markCount, entries, animCount);
    return true;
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
    // The inline table needs no clearing: nothing past nTableSize is ever read.
    nImagesAt = nModulesAt = nAvatarsAt = 0;
    nImageCount = nModuleCount = nFrameCount = nAniCount = 0;
    heapTable.clear();
    nTableSize = 0;
}

void SpriteFileIndex::setTable(const std::uint32_t* marks, std::size_t markCount, const std::uint32_t* entries,
                               int aniCount) {
    nTableSize = markCount + static_cast<std::size_t>(aniCount);
    std::uint32_t* to = inlineTable;
    heapTable.clear();
    if (nTableSize > kInlineTable) {
        heapTable.resize(nTableSize);
        to = heapTable.data();
    }
    std::copy(marks, marks + markCount, to);
    std::copy(entries, entries + aniCount, to + markCount);
}

bool SpriteFileReader::index(const engine::ByteBuffer* data, SpriteFileIndex& out) {
    out.clear();
    if (!data || data->getSize() == 0 || data->getSize() > 0x7FFFFFFF) return false;
    if (readIndex(data->getBytes(), data->getSize(), out)) return true;
    out.clear();
    return false;
}

bool SpriteFileReader::readFrameAt(const engine::ByteBuffer* data, std::uint32_t offset, int moduleCount,
                                   SpriteFileFrameRecord& out) {
    out.vecPart.clear();
    out.vecArea.clear();
    out.frame = SpriteFileFrame();
    out.nNextAt = 0;
    if (!data || offset >= data->getSize()) return false;
    // Checked again here: the cursor cannot leave the kept bytes whatever offset it is given.
    Cursor in(data->getBytes() + offset, data->getSize() - offset);
    if (readFrame(in, moduleCount, FrameSink{&out.vecPart, &out.vecArea}, out.frame)) {
        out.nNextAt = static_cast<std::uint32_t>(data->getSize() - in.left());
        return true;
    }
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

std::int16_t SpriteFileReader::imageIdAt(const engine::ByteBuffer* data, const SpriteFileIndex& index, int image) {
    if (!data || image < 0 || image >= index.nImageCount) return 0;
    const std::size_t at = index.nImagesAt + static_cast<std::size_t>(image) * 2;
    if (at + 2 > data->getSize()) return 0;
    Cursor in(data->getBytes() + at, 2);
    return in.i16();
}

SpriteFileModule SpriteFileReader::moduleAt(const engine::ByteBuffer* data, const SpriteFileIndex& index, int module) {
    SpriteFileModule out;
    if (!data || module < 0 || module >= index.nModuleCount) return out;
    const std::size_t at = index.nModulesAt + static_cast<std::size_t>(module) * 12;
    if (at + 12 > data->getSize()) return out;
    Cursor in(data->getBytes() + at, 12);
    out.rect = in.rect();
    out.nImageIdx = static_cast<std::int16_t>(in.i32() & 0xFFFF);
    return out;
}

std::uint32_t SpriteFileReader::frameAt(const engine::ByteBuffer* data, const SpriteFileIndex& index, int frame) {
    if (!data || frame < 0 || frame >= index.nFrameCount) return kNoRecord;
    const auto mark = static_cast<std::size_t>(frame / SpriteFileIndex::kFrameStride);
    if (mark >= index.frameMarks() || mark >= index.tableSize()) return kNoRecord;
    const std::uint8_t* bytes = data->getBytes();
    const std::size_t size = data->getSize();
    std::size_t at = index.table()[mark];
    // Over the records of the frames before it since the kept one, each count read inside the bytes.
    for (int skip = frame % SpriteFileIndex::kFrameStride; skip > 0; --skip) {
        if (at + 9 > size) return kNoRecord;
        at += 9 + std::size_t{bytes[at + 8]} * 12;
        for (int kind = 0; kind < SPRITE_AREA_KINDS; ++kind) {
            if (at + 1 > size) return kNoRecord;
            at += 1 + std::size_t{bytes[at]} * 8;
        }
    }
    return at < size ? static_cast<std::uint32_t>(at) : kNoRecord;
}

int SpriteFileReader::entryCountOf(const engine::ByteBuffer* data, const SpriteFileIndex& index, int ani) {
    if (!data || ani < 0 || ani >= index.nAniCount) return 0;
    const std::size_t slot = index.frameMarks() + static_cast<std::size_t>(ani);
    if (slot >= index.tableSize()) return 0;
    const std::size_t at = index.table()[slot];
    if (at < 4 || at > data->getSize()) return 0;
    const std::int32_t count = load32(data->getBytes() + at - 4);
    // A count the bytes cannot hold (other bytes than the index's) gives no entries.
    if (count < 1 || static_cast<std::size_t>(count) > (data->getSize() - at) / 12) return 0;
    return count;
}

int SpriteFileReader::entryFrameAt(const engine::ByteBuffer* data, const SpriteFileIndex& index, int ani, int entry) {
    if (entry < 0 || entry >= entryCountOf(data, index, ani)) return -1;
    // In range of the bytes: entryCountOf checked that every entry of the animation fits.
    const std::size_t at = index.table()[index.frameMarks() + static_cast<std::size_t>(ani)] +
                           static_cast<std::size_t>(entry) * 12;
    const int frame = load16(data->getBytes() + at + 2);
    return frame >= 0 && frame < index.nFrameCount ? frame : -1;
}

std::vector<AvatarInfo> SpriteFileReader::avatarsOf(const engine::ByteBuffer* data, const SpriteFileIndex& index) {
    std::vector<AvatarInfo> avatars;
    if (!data || index.nAvatarsAt == 0 || index.nAvatarsAt >= data->getSize()) return avatars;
    Cursor in(data->getBytes() + index.nAvatarsAt, data->getSize() - index.nAvatarsAt);
    if (!readAvatarRecords(in, index.nImageCount, avatars)) avatars.clear();
    return avatars;
}
