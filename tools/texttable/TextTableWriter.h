// Writer of the interface text table format ("Data/uistr_e2.dat"): rows of sixteen language columns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace texttable {

inline constexpr int kColumnCount = 16;

// One row of the table: the texts of one interface id in every language column. The row's key is
// stored in front of the texts; the game skips it.
struct Row {
    std::int32_t key = 0;
    std::array<std::string, kColumnCount> texts;
};

// A row with the same text in every column.
Row sameInEveryColumn(std::int32_t key, const std::string& text);

// The table as the game reads it: all integers 32-bit little-endian; the row count, then per row the
// key and per column the text's length (its terminating zero byte included) and the text with its zero.
std::vector<std::uint8_t> encode(const std::vector<Row>& rows);

// Writes encode(rows) to the path, creating its folder; false (with a message on stderr) on failure.
bool writeFile(const std::string& path, const std::vector<Row>& rows);

} // namespace texttable
