// UTF-8 <-> UTF-16 conversion for the JNI bridge; invalid input becomes U+FFFD instead of failing.
#pragma once

#include <string>
#include <string_view>

namespace engine {
namespace utf {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

} // namespace utf
} // namespace engine
