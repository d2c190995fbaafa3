// Fuzz target: arbitrary bytes as a placeholder image list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "images/ImageWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> errors;
    const auto specs =
        imagewriter::parseImageList(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", errors);
    for (const auto& spec : specs) {
        // Whatever a list says, an accepted picture stays inside the pack and within size.
        if (spec.path.empty() || spec.path[0] == '/' || spec.path.find("..") != std::string::npos) std::abort();
        if (spec.width < 1 || spec.height < 1 || spec.width > imagewriter::kMaxSide || spec.height > imagewriter::kMaxSide)
            std::abort();
    }
    return 0;
}
