// Whole-file reads for the drawing code, through the engine's file utilities.
#include "FileBytes.h"

#include "engine/platform/FileUtils.h"

namespace engine {

std::string resolveFilePath(const std::string& name) {
    if (name.empty()) return std::string();
    FileUtils& files = FileUtils::getInstance();
    // The quiet check first: callers log what they were loading when nothing is found.
    if (!files.isFileExist(name)) return std::string();
    return files.fullPathForFilename(name);
}

std::vector<std::uint8_t> readFileBytes(const std::string& name) {
    std::string path = resolveFilePath(name);
    if (path.empty()) return {};
    return FileUtils::getInstance().getFileData(path, FileUtils::ReadMode::Binary);
}

std::string readFileText(const std::string& name) {
    std::string path = resolveFilePath(name);
    if (path.empty()) return std::string();
    return FileUtils::getInstance().getStringFromFile(path);
}

} // namespace engine
