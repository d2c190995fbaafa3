// Writes workbooks in the XML spreadsheet format the game's data file uses: sheets of rows of cells,
// with the format's optional cell index attribute and cell comments, for the sample pack and fixtures.
#pragma once

#include <string>
#include <vector>

namespace datasheet {

struct Cell {
    enum class Type { Number, String, Empty };

    Type type = Type::Empty; // how the value is tagged (an empty cell has no Data child)
    std::string text;        // the value as written
    int index = 0;           // written as ss:Index when > 0: the 1-based column the cell stands in
    std::string comment;     // written as a Comment child when not empty

    static Cell number(double value);
    static Cell integer(long long value);
    static Cell string(std::string value);
    static Cell empty();
};

struct Row {
    std::vector<Cell> cells; // in column order

    Row& add(Cell cell);
    Row& num(long long value) { return add(Cell::integer(value)); }
    Row& real(double value) { return add(Cell::number(value)); }
    Row& text(std::string value) { return add(Cell::string(std::move(value))); }
    Row& empty() { return add(Cell::empty()); }
};

struct Sheet {
    std::string name;      // the Worksheet's ss:Name
    std::vector<Row> rows; // in row order

    Row& addRow();
};

struct Workbook {
    std::vector<Sheet> sheets; // in document order (a repeated name is written twice)

    Sheet& addSheet(std::string name);
    // The whole document. Pretty output puts each element on its own indented line, as spreadsheet
    // tools do; compact output has no whitespace between elements.
    std::string toXml(bool pretty = true) const;
    // Writes toXml() to the path, creating its folders; false (with a message on stderr) on failure.
    bool writeFile(const std::string& path, bool pretty = true) const;
};

// The shortest decimal text that reads back as the same double.
std::string formatNumber(double value);

} // namespace datasheet
