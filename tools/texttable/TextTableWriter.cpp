// Encodes interface text tables in the game's binary layout.
#include "TextTableWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace texttable {
namespace {
// Emits the lowest byte first whatever the host's byte order, so 258 becomes 02 01 00 00.
void putInt(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}
} // namespace

Row sameInEveryColumn(std::int32_t key, const std::string& text) {
    Row row;
    row.key = key;
    // Each column gets its own copy, so packRow can overwrite the Korean, Japanese and Chinese
    // ones while the rest keep this text.
    row.texts.fill(text);
    return row;
}

std::vector<std::uint8_t> encode(const std::vector<Row>& rows) {
    std::vector<std::uint8_t> out;
    putInt(out, static_cast<std::int32_t>(rows.size()));
    for (const Row& row : rows) {
        putInt(out, row.key);
        for (const std::string& text : row.texts) {
            // The count is in bytes, not characters, and includes the zero pushed below: "Push"
            // stores 5, an empty text stores 1.
            putInt(out, static_cast<std::int32_t>(text.size() + 1));
            out.insert(out.end(), text.begin(), text.end());
            out.push_back(0);
        }
    }
    return out;
}

bool writeFile(const std::string& path, const std::vector<Row>& rows) {
    std::error_code error;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        // The error code overload doesn't throw; a folder that couldn't be made shows up when the
        // stream fails to open.
        std::filesystem::create_directories(target.parent_path(), error);
    }
    const std::vector<std::uint8_t> bytes = encode(rows);
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the one test below catches failed opens, writes and
    // flushes.
    file.close();
    if (!file) {
        std::fprintf(stderr, "texttable: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace texttable
