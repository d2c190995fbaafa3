// Reading the interface text table, the bounded text formatter and the language-to-column rules.
#include "core/LanguageMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/StartupFaults.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"

namespace {

// Device language codes and their language types; "zh" is decided by the country.
const struct {
    const char* code;
    int type;
} kDeviceLanguages[] = {
    {"en", 0},  {"fr", 4},  {"it", 5},  {"de", 6},  {"es", 7},  {"nl", 8},  {"ru", 9},  {"ko", 10}, {"ja", 11},
    {"hu", 12}, {"pt", 13}, {"ar", 14}, {"in", 15}, {"vi", 16}, {"tr", 17}, {"th", 18}, {"hi", 19},
};

// Text column of each language type 0-19.
const int kColumnOfType[] = {1, 1, 3, 4, 8, 6, 5, 7, 1, 15, 0, 2, 1, 10, 1, 9, 11, 12, 13, 14};

// These two numbers repeat the types that kDeviceLanguages gives "ko" and "ja";
// getResourceFileName chooses image names by them, so both places must change together.
constexpr int kKoreanType = 10;
constexpr int kJapaneseType = 11;

// Cuts a text to at most `limit` bytes without leaving half of a UTF-8 sequence at its end.
void cutUtf8(std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return;
    }
    // text[end] is the first byte to be dropped. If it is a continuation byte, the cut falls
    // inside a character, and the loop steps back to that character's lead byte, which then goes
    // too. With limit 511 and a three-byte character starting at byte 510, end moves from 511 to
    // 510.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

// Bounds for width and precision: nothing wider than the whole buffer can survive the cut anyway.
constexpr long kMaxFieldWidth = static_cast<long>(LanguageMgr::kTextBufferSize);

// Reads the decimal digits at p (advancing it), clamped to kMaxFieldWidth.
long readField(const char*& p) {
    long value = 0;
    while (*p >= '0' && *p <= '9') {
        // Clamping at every digit, not once at the end, keeps value * 10 + 9 at 5129 or less, so a
        // long run of digits cannot overflow. "600" gives 6, 60, then 512.
        value = std::min(kMaxFieldWidth, value * 10 + (*p - '0'));
        ++p;
    }
    return value;
}

// Little-endian reader over the table file's bytes that never reads past their end.
class TableCursor {
public:
    TableCursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool readInt(std::int32_t& value) {
        if (remaining() < 4) {
            return false;
        }
        const std::uint8_t* p = m_data + m_offset;
        // Building the number byte by byte works at unaligned offsets and on hosts of either byte
        // order. Each byte is widened to unsigned first, so shifting the top one by 24 cannot
        // overflow a signed int.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                          static_cast<std::uint32_t>(p[2]) << 16 |
                                          static_cast<std::uint32_t>(p[3]) << 24);
        m_offset += 4;
        return true;
    }
    // A text of `length` bytes that must hold its terminating zero; the text ends at the first zero.
    bool readText(std::int32_t length, std::string& text) {
        // The sign test has to come first: a negative length cast to size_t would become a huge
        // number.
        if (length < 1 || static_cast<std::size_t>(length) > remaining()) {
            return false;
        }
        const auto* start = reinterpret_cast<const char*>(m_data + m_offset);
        const void* zero = std::memchr(start, 0, static_cast<std::size_t>(length));
        if (zero == nullptr) {
            return false;
        }
        text.assign(start, static_cast<const char*>(zero));
        // The cursor moves by the stored length, not by the length of the text found, so bytes
        // after the first zero are skipped and the next read starts on the next field.
        m_offset += static_cast<std::size_t>(length);
        return true;
    }
    // Cannot wrap below zero, because the read methods check the space left before they advance
    // m_offset.
    std::size_t remaining() const { return m_size - m_offset; }
    std::size_t offset() const { return m_offset; }

private:
    const std::uint8_t* m_data; // the file's bytes
    std::size_t m_size;         // their count
    std::size_t m_offset = 0;   // next byte to read
};

// The smallest row: its key and sixteen empty texts (a length and a zero byte each).
constexpr std::size_t kMinRowBytes = 4 + LanguageMgr::kColumnCount * 5;

const char* helperOrEngine(const char* helperClass) {
    return helperClass ? helperClass : engine::JniHelper::kEngineHelperClass;
}

} // namespace

std::string getCurrentCountryJNI(const char* helperClass) {
    return engine::JniHelper::callStaticStringMethod(helperOrEngine(helperClass), "getCurrentCountry");
}

LanguageMgr* LanguageMgr::getInstance() {
    static LanguageMgr instance;
    return &instance;
}

int LanguageMgr::getLanguageType() { return m_nLanguageType; }

void LanguageMgr::setLanguageType(int type) { m_nLanguageType = type; }

bool LanguageMgr::getChangeLang() { return m_bChangeLang; }

void LanguageMgr::setChangeLang(bool changed) { m_bChangeLang = changed; }

void LanguageMgr::initLanguageMgr() {
    m_nLanguageType = getDeviceLanguageType();
    // The load brings in all the language columns at once, so a later setLanguageType takes effect
    // without reading the file again.
    loadUIStr();
    m_bChangeLang = false;
}

int LanguageMgr::getDeviceLanguageType(const char* helperClass) {
    const char* helper = helperOrEngine(helperClass);
    const std::string language = engine::JniHelper::callStaticStringMethod(helper, "getCurrentLanguage");
    // The country lookup is passed as a function so that the second Java call is made only when
    // the language code needs it.
    return languageTypeFromDevice(language, [helper] { return getCurrentCountryJNI(helper); });
}

void LanguageMgr::loadUIStr() {
    const std::vector<std::uint8_t> bytes =
        engine::FileUtils::getInstance().getFileData(kTableFile, engine::FileUtils::ReadMode::Binary);
    if (bytes.empty()) {
        engine::log("LanguageMgr::loadUIStr: %s could not be read; every interface text is empty", kTableFile);
        StartupFaults::getInstance()->clear(StartupFaults::kTextTable);
        StartupFaults::getInstance()->report(StartupFaults::kTextTable, std::string(kTableFile) + " cannot be read");
        m_textTable.clear();
        return;
    }
    StartupFaults::getInstance()->clear(StartupFaults::kTextTable);
    if (!setUIStrData(bytes.data(), bytes.size())) {
        StartupFaults::getInstance()->report(StartupFaults::kTextTable, std::string(kTableFile) + " is damaged");
    }
}

bool LanguageMgr::setUIStrData(const std::uint8_t* data, std::size_t size) {
    // Emptied before any check, so every failure return below leaves no texts of an earlier table
    // behind.
    m_textTable.clear();
    TableCursor cursor(data, data ? size : 0);
    std::int32_t rows = 0;
    // The row count is checked before it sizes an allocation. A row takes at least 4 + 16 * 5 = 84
    // bytes, so 840 remaining bytes admit at most 10 rows. Dividing the bytes, rather than
    // multiplying the count, avoids overflow.
    if (!cursor.readInt(rows) || rows < 0 || cursor.remaining() / kMinRowBytes < static_cast<std::size_t>(rows)) {
        engine::log("LanguageMgr: %s is damaged (row count %d for %zu bytes); every interface text is empty",
                    kTableFile, rows, size);
        return false;
    }
    // Rows are collected in a local table and moved into the member only after the last one was
    // read, so a half-read table is never visible.
    std::vector<std::array<std::string, kColumnCount>> table(static_cast<std::size_t>(rows));
    for (std::int32_t r = 0; r < rows; ++r) {
        // The key is read only to step over it; a row's id follows from its position alone.
        std::int32_t key = 0;
        bool intact = cursor.readInt(key);
        for (int column = 0; intact && column < kColumnCount; ++column) {
            std::int32_t length = 0;
            intact = cursor.readInt(length) && cursor.readText(length, table[r][column]);
            if (!intact) {
                engine::log("LanguageMgr: %s is damaged at byte %zu (row %d, column %d); every interface text is "
                            "empty",
                            kTableFile, cursor.offset(), r, column);
            }
        }
        if (!intact) {
            return false;
        }
    }
    m_textTable = std::move(table);
    return true;
}

int LanguageMgr::getRowCount() const { return static_cast<int>(m_textTable.size()); }

std::string LanguageMgr::getUIStr(int column, int id, int a, int b, int c) {
    // Id 9 is row 6; ids 0 to 2 give a negative row and so an empty text.
    const long row = static_cast<long>(id) - kFirstTableId;
    if (column < 0 || column >= kColumnCount || row < 0 || row >= static_cast<long>(m_textTable.size())) {
        return std::string();
    }
    const std::string& stored = m_textTable[static_cast<std::size_t>(row)][column];
    const int numbers[2] = {a, b};
    // c = 2 is how a caller gets a zero printed: a = 0, b = 3, c = 0 returns the stored text with
    // its conversions and "%%" untouched, while c = 2 formats both numbers.
    if (c == 2 || (a != 0 && b != 0)) {
        return formatText(stored.c_str(), numbers, 2);
    }
    if (a != 0) {
        return formatText(stored.c_str(), numbers, 1);
    }
    return stored;
}

std::string LanguageMgr::getSystemString(QM_SYSTEM_STRING_STATE id, int a, int b, int c) {
    return getUIStr(getColumnOfLanguage(m_nLanguageType), id, a, b, c);
}

std::string LanguageMgr::getResourceFileName(const std::string& base) {
    switch (m_nLanguageType) {
    case kKoreanType: return base + ".png";
    case kJapaneseType: return base + "-jap.png";
    default: return base + "-eng.png";
    }
}

std::string LanguageMgr::builtInText(BuiltInTable table, int id, int a, int b) {
    const char* format = getBuiltInFormat(table, id);
    if (format == nullptr) {
        return std::string();
    }
    // Both numbers are always handed over, so unlike in getUIStr a zero is printed without any
    // extra argument.
    const int numbers[2] = {a, b};
    return formatText(format, numbers, 2);
}

std::string LanguageMgr::getStringKorean(int id, int a, int b) { return builtInText(BUILT_IN_KOREAN, id, a, b); }

std::string LanguageMgr::getStringChinese_Hans(int id, int a, int b) {
    return builtInText(BUILT_IN_CHINESE_HANS, id, a, b);
}

std::string LanguageMgr::getStringChinese_Hant(int id, int a, int b) {
    return builtInText(BUILT_IN_CHINESE_HANT, id, a, b);
}

std::string LanguageMgr::getStringJapanese(int id, int a, int b) { return builtInText(BUILT_IN_JAPANESE, id, a, b); }

std::string LanguageMgr::getStringEnglish(int id, int a, int b) { return builtInText(BUILT_IN_ENGLISH, id, a, b); }

int LanguageMgr::languageTypeFromDevice(const std::string& language, const std::function<std::string()>& country) {
    if (language == "zh") {
        // Any country other than "CN", including an empty answer or no country function, gives
        // type 3.
        return (country ? country() : std::string()) == "CN" ? 2 : 3;
    }
    for (const auto& entry : kDeviceLanguages) {
        // The match is exact, so a code with a region suffix such as "en-US" matches no entry and
        // ends at type 0.
        if (language == entry.code) {
            return entry.type;
        }
    }
    return 0;
}

int LanguageMgr::getColumnOfLanguage(int type) {
    if (type < 0 || type >= static_cast<int>(std::size(kColumnOfType))) {
        return kColumnOfType[0];
    }
    // Types 8, 12 and 14 share column 1 with type 0.
    return kColumnOfType[type];
}

std::string LanguageMgr::formatText(const char* format, const int* numbers, int count) {
    const std::size_t limit = kTextBufferSize - 1;
    std::string out;
    int next = 0;
    const char* p = format ? format : "";
    // One byte past the limit tells cutUtf8 whether the cut falls inside a character.
    while (*p != '\0' && out.size() <= limit) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        // Only a complete integer conversion is formatted; the conversion handed to snprintf is
        // rebuilt from the parts checked here, never taken from the text.
        const char* q = p + 1;
        // Flags are taken before the width, so a leading zero counts as a flag: "%05d" yields flag
        // "0" and width 5.
        std::string flags;
        while (*q == '-' || *q == '+' || *q == ' ' || *q == '#' || *q == '0') {
            flags += *q++;
        }
        std::string spec;
        if (*q >= '0' && *q <= '9') {
            spec += std::to_string(readField(q));
        }
        if (*q == '.') {
            ++q;
            spec += '.';
            spec += std::to_string(readField(q));
        }
        while (*q == 'h' || *q == 'l' || *q == 'j' || *q == 'z' || *q == 't') {
            ++q; // every number is an int, so a length modifier changes nothing
        }
        const char conversion = *q;
        // The separate zero test is needed because strchr also finds the terminating zero of its
        // list; without it a text ending in "%" would pass as a conversion.
        if (std::strchr("diuxXo", conversion) == nullptr || conversion == '\0' || next >= count) {
            // Only the '%' is consumed, so the characters after it go through the loop again as
            // ordinary text.
            out += *p++; // not ours to format: the '%' stays, and so does what follows
            continue;
        }
        if (conversion != 'x' && conversion != 'X' && conversion != 'o') {
            // printf leaves '#' undefined for the decimal conversions.
            flags.erase(std::remove(flags.begin(), flags.end(), '#'), flags.end()); // '#' is for x, X, o only
        }
        // "%+05ld" with 7 is rebuilt as "%+05d" and prints "+0007".
        spec = "%" + flags + spec + conversion;
        // Width and precision are each at most 512, so the longest result fits with its sign or
        // prefix.
        char piece[2 * LanguageMgr::kTextBufferSize + 32];
        const int number = numbers[next++];
        if (conversion == 'd' || conversion == 'i') {
            std::snprintf(piece, sizeof piece, spec.c_str(), number);
        } else {
            // These conversions expect an unsigned argument; -1 with "%x" prints as ffffffff.
            std::snprintf(piece, sizeof piece, spec.c_str(), static_cast<unsigned int>(number));
        }
        out += piece;
        p = q + 1;
    }
    // The last piece may overshoot the limit by hundreds of bytes, since the loop tests the size
    // only between pieces.
    cutUtf8(out, limit);
    return out;
}
