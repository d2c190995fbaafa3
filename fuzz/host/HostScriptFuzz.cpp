// Fuzz target: arbitrary bytes as a host input script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> errors;
    const auto events = host::parseHostScript(std::string_view(reinterpret_cast<const char*>(data), size), errors);
    // Events come out in frame order, with no frame below 0.
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].frame < 0 || (i > 0 && events[i].frame < events[i - 1].frame)) std::abort();
    }
    return 0;
}
