// Fuzz target: arbitrary bytes through the JNI bridge's text conversion, both ways.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string once = engine::utf::utf16ToUtf8(engine::utf::utf8ToUtf16(bytes));
    // The result is valid UTF-8, so a second trip changes nothing; valid input comes back unchanged.
    if (engine::utf::utf16ToUtf8(engine::utf::utf8ToUtf16(once)) != once) std::abort();
    // Any UTF-16 units (lone surrogates included) give valid UTF-8 too.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::string fromUnits = engine::utf::utf16ToUtf8(units);
    if (engine::utf::utf16ToUtf8(engine::utf::utf8ToUtf16(fromUnits)) != fromUnits) std::abort();
    return 0;
}
