// The game's raw file access: whole-file reads, zip-entry reads and a little-endian cursor over a
// byte buffer with fixed-width readers, used by the animation and data-sheet readers.
#pragma once

#include "engine/base/ByteBuffer.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

class FileManager {
public:
    FileManager() = delete;

    // The whole file (name relative to the asset folders) in a new buffer with one reference that
    // the caller releases; an empty buffer (never null) when the file cannot be read.
    static engine::ByteBuffer* getData(const std::string& fileName);
    // The whole file read in text mode; empty when it cannot be read. The bytes carry no terminator.
    static std::vector<std::uint8_t> getXMLData(const std::string& fileName);
    // One entry of a zip archive. The archive path is used as it is when `absolute` is set, else looked
    // up in the asset folders. Empty when the entry cannot be read.
    static std::vector<std::uint8_t> getDataFromZip(const std::string& entryName, const std::string& archivePath,
                                                    bool absolute);
    // The same entry in a new buffer with one reference that the caller releases (never null).
    static engine::ByteBuffer* getCCDataFromZip(const std::string& entryName, const std::string& archivePath,
                                                bool absolute);

    // The texture of a PNG (or, with `jpeg` set, JPEG) zip entry, cached under the entry name: a second
    // call with the same name returns the cached texture without reading the archive. Null when the
    // entry cannot be read or decoded. Needs a current GL context.
    static engine::Texture2D* getTextureFromZip(const std::string& entryName, const std::string& archivePath,
                                                bool absolute, bool jpeg);

    // The one process-wide read cursor, shared by every buffer. Setting it also clears the overrun
    // flag, so each parse starts clean.
    static void setOffset(int offset);
    static int getOffset();
    // True once a cursor read would have gone outside its buffer (or started at a negative offset)
    // since the last setOffset. Such a read returns 0 and leaves the cursor where it was.
    static bool isOverrun();

    // Fixed-width little-endian reads at the cursor; each advances it by its width.
    static std::uint8_t getChar(const engine::ByteBuffer* data);
    static std::int16_t getShort(const engine::ByteBuffer* data);
    static std::int32_t getInt(const engine::ByteBuffer* data);
    // Four signed 16-bit values x, y, width, height as floats (8 bytes); a zero rectangle on overrun.
    static engine::Rect getRect(const engine::ByteBuffer* data);
};
