// Whole-file and zip-entry reads through the engine, and the bounds-checked read cursor.
#include "core/FileManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace {

int g_offset = 0;       // the shared read cursor
bool g_overrun = false; // a cursor read went outside its buffer since the last setOffset

// The bytes at the cursor when `width` of them lie inside the buffer; null (and the overrun flag
// raised) otherwise. The bounds are worked out in 64 bits so no offset or sum can wrap.
const std::uint8_t* take(const engine::ByteBuffer* data, int width) {
    const std::int64_t size = data ? static_cast<std::int64_t>(data->getSize()) : 0;
    const std::int64_t start = g_offset;
    if (start < 0 || start + width > size) {
        if (!g_overrun) {
            engine::log("FileManager: read of %d bytes at offset %lld overruns a buffer of %lld bytes", width,
                        static_cast<long long>(start), static_cast<long long>(size));
        }
        g_overrun = true;
        return nullptr;
    }
    g_offset += width;
    return data->getBytes() + start;
}

} // namespace

engine::ByteBuffer* FileManager::getData(const std::string& fileName) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string fullPath = files.fullPathForFilename(fileName);
    if (fullPath.empty()) return new engine::ByteBuffer();
    return new engine::ByteBuffer(files.getFileData(fullPath, engine::FileUtils::ReadMode::Binary));
}

std::vector<std::uint8_t> FileManager::getXMLData(const std::string& fileName) {
    engine::log("FileManager::getXMLData 36 filename=%s", fileName.c_str());
    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string fullPath = files.fullPathForFilename(fileName);
    engine::log("FileManager::getXMLData 38 fullpath=%s", fullPath.c_str());
    std::vector<std::uint8_t> bytes;
    if (!fullPath.empty()) bytes = files.getFileData(fullPath, engine::FileUtils::ReadMode::Text);
    // Only the head of a big file, and only as text: a damaged file's control bytes come out escaped.
    const std::string shown =
        engine::printable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 256);
    engine::log("FileManager::getXMLData 40 data=%s", shown.c_str());
    return bytes;
}

std::vector<std::uint8_t> FileManager::getDataFromZip(const std::string& entryName, const std::string& archivePath,
                                                      bool absolute) {
    // An absolute path is taken as it is by the engine; a relative one is looked up in the asset
    // folders, so the flag only documents what the caller passes.
    (void)absolute;
    auto bytes = engine::FileUtils::getInstance().getFileDataFromZip(archivePath, entryName);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>();
}

engine::ByteBuffer* FileManager::getCCDataFromZip(const std::string& entryName, const std::string& archivePath,
                                                  bool absolute) {
    return new engine::ByteBuffer(getDataFromZip(entryName, archivePath, absolute));
}

engine::Texture2D* FileManager::getTextureFromZip(const std::string& entryName, const std::string& archivePath,
                                                 bool absolute, bool jpeg) {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    if (engine::Texture2D* cached = cache.textureForKey(entryName)) return cached;
    std::vector<std::uint8_t> bytes = getDataFromZip(entryName, archivePath, absolute);
    if (bytes.empty()) return nullptr;
    engine::Image* image = new engine::Image();
    engine::Texture2D* texture = nullptr;
    if (image->initWithImageData(bytes.data(), bytes.size(), jpeg ? engine::ImageFormat::Jpeg : engine::ImageFormat::Png)) {
        texture = cache.addImage(image, entryName);
    } else {
        engine::log("FileManager::getTextureFromZip: %s in %s is not a %s picture", entryName.c_str(),
                    archivePath.c_str(), jpeg ? "JPEG" : "PNG");
    }
    image->release();
    return texture;
}

void FileManager::setOffset(int offset) {
    g_offset = offset;
    g_overrun = false;
}

int FileManager::getOffset() { return g_offset; }

bool FileManager::isOverrun() { return g_overrun; }

std::uint8_t FileManager::getChar(const engine::ByteBuffer* data) {
    const std::uint8_t* p = take(data, 1);
    return p ? p[0] : 0;
}

std::int16_t FileManager::getShort(const engine::ByteBuffer* data) {
    const std::uint8_t* p = take(data, 2);
    return p ? static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8)) : 0;
}

std::int32_t FileManager::getInt(const engine::ByteBuffer* data) {
    const std::uint8_t* p = take(data, 4);
    if (!p) return 0;
    std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

engine::Rect FileManager::getRect(const engine::ByteBuffer* data) {
    const std::uint8_t* p = take(data, 8);
    if (!p) return engine::Rect();
    auto s16 = [p](int i) { return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(p[i] | p[i + 1] << 8))); };
    return engine::Rect(s16(0), s16(2), s16(4), s16(6));
}
