// Fuzz target: arbitrary bytes as a placeholder image list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "images/ImageWriter.h"

namespace {

// A "." or ".." part of a path (legal names such as "a..b.png" have neither).
bool climbs(const std::string& path) {
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part == "." || part == "..") return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> errors;
    const auto specs =
        imagewriter::parseImageList(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", errors);
    for (const auto& spec : specs) {
        // Whatever a list says, an accepted picture stays inside the pack and within size.
        if (spec.path.empty() || spec.path[0] == '/' || spec.path.find('\\') != std::string::npos || climbs(spec.path))
            std::abort();
        if (spec.width < 1 || spec.height < 1 || spec.width > imagewriter::kMaxSide || spec.height > imagewriter::kMaxSide)
            std::abort();
    }
    return 0;
}
