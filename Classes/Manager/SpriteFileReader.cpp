// Reading the animation format: every section in order, each count checked against the bytes that
// are left before it sizes a list, each index checked against its table.
#include "SpriteFileReader.h"

#include "FileManager.h"

namespace {

// Whether `count` records of `width` bytes each can still follow the cursor.
bool fits(const engine::ByteBuffer* data, std::int64_t count, std::int64_t width) {
    std::int64_t left = static_cast<std::int64_t>(data->getSize()) - FileManager::getOffset();
    return count >= 0 && count * width <= left;
}

bool readAreas(const engine::ByteBuffer* data, SpriteFileLayout& out, SpriteFileFrame& frame, int kind) {
    std::uint8_t count = FileManager::getChar(data);
    if (FileManager::isOverrun() || !fits(data, count, 8)) return false;
    frame.nFirstArea[kind] = static_cast<std::uint32_t>(out.vecArea.size());
    frame.nAreaCount[kind] = count;
    for (int i = 0; i < count; ++i) out.vecArea.push_back(FileManager::getRect(data));
    return true;
}

bool readLayout(const engine::ByteBuffer* data, SpriteFileLayout& out) {
    FileManager::setOffset(0);
    FileManager::getShort(data); // head

    std::uint8_t imageCount = FileManager::getChar(data);
    if (FileManager::isOverrun() || !fits(data, imageCount, 2)) return false;
    out.vecImageId.reserve(imageCount);
    for (int i = 0; i < imageCount; ++i) out.vecImageId.push_back(FileManager::getShort(data));

    int moduleCount = FileManager::getShort(data);
    if (FileManager::isOverrun()) return false;
    if (moduleCount < 1) moduleCount = 0;
    if (!fits(data, moduleCount, 12)) return false;
    out.vecModule.reserve(static_cast<size_t>(moduleCount));
    for (int i = 0; i < moduleCount; ++i) {
        SpriteFileModule module;
        module.rect = FileManager::getRect(data);
        module.nImageIdx = static_cast<std::int16_t>(FileManager::getInt(data) & 0xFFFF);
        if (module.nImageIdx < 0 || module.nImageIdx >= imageCount) return false;
        out.vecModule.push_back(module);
    }

    int frameCount = FileManager::getShort(data);
    if (FileManager::isOverrun()) return false;
    if (frameCount < 1) frameCount = 0;
    // A frame takes at least 12 bytes: its rectangle and four counts.
    if (!fits(data, frameCount, 12)) return false;
    out.vecFrame.reserve(static_cast<size_t>(frameCount));
    for (int f = 0; f < frameCount; ++f) {
        SpriteFileFrame frame;
        FileManager::getRect(data); // frame rectangle, not used
        std::uint8_t partCount = FileManager::getChar(data);
        if (FileManager::isOverrun() || !fits(data, partCount, 12)) return false;
        frame.nFirstPart = static_cast<std::uint32_t>(out.vecPart.size());
        frame.nPartCount = partCount;
        for (int p = 0; p < partCount; ++p) {
            SpriteFilePart part;
            part.nX = FileManager::getShort(data);
            part.nY = FileManager::getShort(data);
            part.nModuleIdx = FileManager::getInt(data);
            FileManager::getChar(data);
            FileManager::getChar(data);
            part.nAlpha = FileManager::getChar(data);
            part.nFlags = FileManager::getChar(data);
            if (part.nModuleIdx < 0 || part.nModuleIdx >= moduleCount) return false;
            out.vecPart.push_back(part);
        }
        for (int kind = 0; kind < SPRITE_AREA_KINDS; ++kind) {
            if (!readAreas(data, out, frame, kind)) return false;
        }
        out.vecFrame.push_back(frame);
    }
    if (FileManager::isOverrun()) return false;

    std::uint8_t animCount = FileManager::getChar(data);
    if (FileManager::isOverrun()) return false;
    out.vecAni.resize(animCount);
    for (int a = 0; a < animCount; ++a) {
        std::int32_t entryCount = FileManager::getInt(data);
        if (FileManager::isOverrun()) return false;
        if (entryCount < 1) continue; // an empty animation
        if (!fits(data, entryCount, 12)) return false;
        std::vector<int>& frames = out.vecAni[static_cast<size_t>(a)];
        frames.reserve(static_cast<size_t>(entryCount));
        for (std::int32_t e = 0; e < entryCount; ++e) {
            FileManager::getChar(data);
            FileManager::getChar(data);
            int frameIndex = FileManager::getShort(data);
            FileManager::getChar(data);
            FileManager::getShort(data);
            FileManager::getInt(data);
            FileManager::getChar(data);
            if (frameIndex < 0 || frameIndex >= frameCount) return false;
            frames.push_back(frameIndex);
        }
    }
    if (FileManager::isOverrun()) return false;

    std::uint8_t hasAvatars = FileManager::getChar(data);
    if (FileManager::isOverrun()) return false;
    if (hasAvatars != 0 && imageCount != 0) {
        // A record takes at least 4 bytes.
        if (!fits(data, imageCount, 4)) return false;
        out.vecAvatar.resize(imageCount);
        for (AvatarInfo& info : out.vecAvatar) {
            info.nUnknown = FileManager::getChar(data);
            info.nCount = FileManager::getChar(data);
            FileManager::getShort(data);
            if (FileManager::isOverrun() || !fits(data, info.nCount, 4)) return false;
            info.vecImageId.reserve(info.nCount);
            for (int i = 0; i < info.nCount; ++i) {
                info.vecImageId.push_back(static_cast<std::int16_t>(FileManager::getInt(data) & 0xFFFF));
            }
        }
    }
    return !FileManager::isOverrun();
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

bool SpriteFileReader::read(const engine::ByteBuffer* data, SpriteFileLayout& out) {
    out.clear();
    if (!data || data->getSize() == 0 || data->getSize() > 0x7FFFFFFF) return false;
    if (readLayout(data, out)) return true;
    out.clear();
    return false;
}
