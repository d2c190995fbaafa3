// UTF-8 <-> UTF-16 conversion that never rejects input: each bad sequence turns into U+FFFD.
#include "platform/Utf16.h"

#include <cstdint>

namespace engine {
namespace utf {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes one to four bytes by size of the code point. U+00E9 takes the second branch: 0xC0 | 3
// gives C3 and 0x80 | 0x29 gives A9. Callers replace surrogates beforehand.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view in) {
    std::u16string out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto lead = static_cast<std::uint8_t>(in[i]);
        char32_t cp = kReplacement;
        size_t length = 1;
        size_t need = 0;
        char32_t minimum = 0;
        // Bytes 80 to C1 and F5 to FF match no branch: they cannot start a valid sequence, so need
        // stays 0 and one byte is replaced.
        if (lead < 0x80) {
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3, cp = lead & 0x07, minimum = 0x10000;
        }
        if (need > 0) {
            size_t got = 0;
            // With E2 82 41 the loop stops at 41 with got at 1, so two bytes become one U+FFFD and
            // 41 is then read as "A".
            while (got < need && i + 1 + got < in.size() &&
                   (static_cast<std::uint8_t>(in[i + 1 + got]) & 0xC0) == 0x80) {
                cp = (cp << 6) | (static_cast<std::uint8_t>(in[i + 1 + got]) & 0x3F);
                ++got;
            }
            // A cut sequence is replaced as one unit and the byte that stopped it is read again.
            length = 1 + got;
            // minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80
            // gives 0x110000, past the last code point, and ED A0 80 gives the surrogate D800.
            if (got < need || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                cp = kReplacement;
            }
        } else if (lead >= 0x80) {
            cp = kReplacement;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view in) {
    std::string out;
    // Only a starting size: a single unit can need three bytes, and the string grows as required.
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t unit = in[i];
        // A high half counts only with a low half right after it. D83D DE00 joins to 0x10000 +
        // 0xF400 + 0x200, which is U+1F600, and the extra increment skips the low half.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A lone half is no character and has no valid UTF-8 form. Only this unit is consumed,
            // so the next one is still read normally.
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace utf
} // namespace engine
