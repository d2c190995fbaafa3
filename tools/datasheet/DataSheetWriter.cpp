// The XML spreadsheet writer.
#include "DataSheetWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace datasheet {
namespace {

// Quotes are escaped too, so the same function serves attribute values and element text. Other
// bytes are copied as they stand, which keeps UTF-8 intact.
void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
}

} // namespace

// Adds significant digits until the text parses back to the same value: 0.1 stops at one digit,
// 0.1 + 0.2 needs all 17, which is enough for every finite double. %g may choose the exponent
// form, so 100 gives "1e+02".
std::string formatNumber(double value) {
    char buffer[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

Cell Cell::number(double value) { return Cell{Type::Number, formatNumber(value), 0, {}}; }
Cell Cell::integer(long long value) { return Cell{Type::Number, std::to_string(value), 0, {}}; }
Cell Cell::string(std::string value) { return Cell{Type::String, std::move(value), 0, {}}; }
Cell Cell::empty() { return Cell{}; }

Row& Row::add(Cell cell) {
    cells.push_back(std::move(cell));
    return *this;
}

// The reference points into the vector, so it holds only until the next row is added.
Row& Sheet::addRow() {
    rows.emplace_back();
    return rows.back();
}

// As with rows, adding another sheet may move the existing ones and end the life of references
// returned earlier.
Sheet& Workbook::addSheet(std::string name) {
    sheets.push_back(Sheet{std::move(name), {}});
    return sheets.back();
}

std::string Workbook::toXml(bool pretty) const {
    std::string out;
    out.reserve(1 << 20);
    // Whitespace is added only around a whole line of markup. A cell is built as one string first,
    // so pretty output never puts blanks inside its text.
    auto line = [&](int depth, const std::string& text) {
        if (pretty) out.append(static_cast<size_t>(depth), ' ');
        out += text;
        if (pretty) out.push_back('\n');
    };
    line(0, "<?xml version=\"1.0\"?>");
    line(0, "<?mso-application progid=\"Excel.Sheet\"?>");
    line(0, "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""
            " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
            " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
            " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\""
            " xmlns:html=\"http://www.w3.org/TR/REC-html40\">");
    for (const Sheet& sheet : sheets) {
        std::string open = "<Worksheet ss:Name=\"";
        appendEscaped(open, sheet.name);
        line(1, open + "\">");
        line(2, "<Table>");
        for (const Row& row : sheet.rows) {
            line(3, "<Row>");
            for (const Cell& cell : row.cells) {
                std::string element = "<Cell";
                // Without the attribute a cell stands right after the previous one; the index is
                // what lets a row skip columns.
                if (cell.index > 0) element += " ss:Index=\"" + std::to_string(cell.index) + "\"";
                // An empty cell is still written, because it holds its column for the cells after
                // it. One with a comment needs the long form below.
                if (cell.type == Cell::Type::Empty && cell.comment.empty()) {
                    line(4, element + "/>");
                    continue;
                }
                element += ">";
                if (cell.type != Cell::Type::Empty) {
                    element += cell.type == Cell::Type::Number ? "<Data ss:Type=\"Number\">" : "<Data ss:Type=\"String\">";
                    appendEscaped(element, cell.text);
                    element += "</Data>";
                }
                if (!cell.comment.empty()) {
                    // The default namespace switches to HTML inside the comment, so the element
                    // itself needs the ss prefix to stay a spreadsheet element.
                    element += "<Comment ss:Author=\"design\"><ss:Data xmlns=\"http://www.w3.org/TR/REC-html40\">";
                    appendEscaped(element, cell.comment);
                    element += "</ss:Data></Comment>";
                }
                line(4, element + "</Cell>");
            }
            line(3, "</Row>");
        }
        line(2, "</Table>");
        line(1, "</Worksheet>");
    }
    line(0, "</Workbook>");
    return out;
}

bool Workbook::writeFile(const std::string& path, bool pretty) const {
    std::error_code error;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    const std::string xml = toXml(pretty);
    out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    // A failed open leaves the stream in a failed state that the write does not clear, so this
    // test catches both.
    if (!out) {
        std::fprintf(stderr, "datasheet: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace datasheet
