// Private: whole-file reads for the drawing code (images, shader texts, fonts) by name or path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The full path the name resolves to, "" when no such file exists.
std::string resolveFilePath(const std::string& name);
// The file's bytes, empty when it is missing or unreadable (the caller logs what it was loading).
std::vector<std::uint8_t> readFileBytes(const std::string& name);
std::string readFileText(const std::string& name);

} // namespace engine
