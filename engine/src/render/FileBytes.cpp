// Whole-file reads for the drawing code.
#include "FileBytes.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace engine {

std::string resolveFilePath(const std::string& name) {
    struct stat info {};
    if (name.empty() || ::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::string();
    return name;
}

std::vector<std::uint8_t> readFileBytes(const std::string& name) {
    std::string path = resolveFilePath(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readFileText(const std::string& name) {
    std::vector<std::uint8_t> bytes = readFileBytes(name);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace engine
