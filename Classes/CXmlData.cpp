// Parsing the workbook with libxml2 and the positional sheet, row and cell lookups.
#include "CXmlData.h"

#include "FileManager.h"
#include "engine/base/Log.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Loads a SpreadsheetML-style workbook into a libxml2 tree and answers lookups of sheets, rows and
// cells by position. A constructor feeds the bytes to parse, which keeps the tree and has
// mapWorkSheets index its sheets by name; a failed parse leaves that index empty, so lookups come
// back empty, null or zero. Values are read either directly by sheet name, or through the cached
// calls, which need setWorkSheetCashing first and then collect each row's cells on demand. The
// node pointers handed around belong to the tree and die with the object.
bool isElement(const xmlNode* node, const char* name) {
    // The type test goes first because other kinds of node may have no name for strcmp to read.
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Walks the subtree depth first in document order, so text split over nested elements is joined
// without separators: a cell holding "ab" and then a child element holding "cd" gives "abcd".
void appendText(const xmlNode* node, std::string& out) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (child->content) out.append(reinterpret_cast<const char*>(child->content));
            break;
        case XML_ELEMENT_NODE:
            appendText(child, out);
            break;
        default: // entity references, comments and processing instructions carry no cell text
            break;
        }
    }
}

const char* skipSpace(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    return p;
}

// A short printable excerpt of a cell text for log lines.
std::string excerpt(const std::string& text) {
    std::string shown = text.substr(0, 40);
    // Line breaks and other control bytes become spaces, to keep the log entry on one line. The
    // unsigned cast spares UTF-8 bytes of 0x80 and up, which a signed char would make negative.
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return text.size() > 40 ? shown + "..." : shown;
}

} // namespace

CXmlData::CXmlData(const std::string& fileName, bool fromZip, const std::string& zipName) {
    engine::log("CXmlData-fileName:%s", fileName.c_str());
    std::vector<std::uint8_t> bytes =
        fromZip ? FileManager::getDataFromZip(fileName, zipName, true) : FileManager::getXMLData(fileName);
    // The tree holds its own copies of the text, so the byte vector may go when the constructor
    // ends. An empty vector is turned away by parse.
    parse(bytes.data(), bytes.size());
    if (!m_pDoc) engine::log("CXmlData: %s gave no workbook; every sheet reads as empty", fileName.c_str());
}

CXmlData::CXmlData(const std::uint8_t* bytes, std::size_t size) { parse(bytes, size); }

CXmlData::~CXmlData() {
    // Frees every node as well, so pointers from getWorkSheet, getRows or getCells must not be
    // used after this.
    if (m_pDoc) xmlFreeDoc(m_pDoc);
}

void CXmlData::parse(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0) return;
    // libxml2 takes the length as an int, so a larger size has to be refused before the cast
    // below.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        engine::log("CXmlData: %zu bytes is too big to parse", size);
        return;
    }
    xmlInitParser();
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) return;
    // No network, no external DTD, no entity substitution; errors go to our log, not to stderr.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    m_pDoc = xmlCtxtReadMemory(context, reinterpret_cast<const char*>(bytes), static_cast<int>(size), nullptr,
                               nullptr, options);
    if (!m_pDoc) {
        // The error record belongs to the context and must be read before the context is freed.
        const xmlError* error = xmlCtxtGetLastError(context);
        engine::log("CXmlData: parse error at line %d: %s", error ? error->line : 0,
                    error && error->message ? error->message : "unknown");
    }
    // Freeing the context does not free the document, which stays with m_pDoc until the
    // destructor.
    xmlFreeParserCtxt(context);
    if (!m_pDoc) return;
    m_pRoot = xmlDocGetRootElement(m_pDoc);
    mapWorkSheets();
}

void CXmlData::mapWorkSheets() {
    m_mapSheet.clear();
    if (!m_pRoot) return;
    for (xmlNode* child = m_pRoot->children; child; child = child->next) {
        if (!isElement(child, "Worksheet") || !child->properties) continue;
        std::string name;
        // The sheet's name is the value of its first attribute, whatever that attribute is called.
        // The cast works because libxml2's attribute and node structures begin with the same
        // fields, children among them.
        appendText(reinterpret_cast<const xmlNode*>(child->properties), name);
        m_mapSheet[name] = child; // a later sheet of the same name replaces the earlier one
    }
}

// Selects the sheet that the getCached calls read. Rows are collected now, while cell lists start
// empty and unready; an unknown name leaves no rows, so later reads give empty text or zero.
void CXmlData::setWorkSheetCashing(const std::string& sheetName) {
    m_strCachedSheet = sheetName;
    auto it = m_mapSheet.find(sheetName);
    m_vecRows = it == m_mapSheet.end() ? std::vector<xmlNode*>() : getRows(it->second);
    m_vecRowCells.assign(m_vecRows.size(), {});
    m_vecRowCellsReady.assign(m_vecRows.size(), false);
}

const std::vector<xmlNode*>* CXmlData::cachedCells(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_vecRows.size()) return nullptr;
    // The separate flag tells a row not yet scanned from one that was scanned and has no cells.
    // The pointer returned below holds until the next setWorkSheetCashing.
    if (!m_vecRowCellsReady[row]) {
        m_vecRowCells[row] = getCells(m_vecRows[row]);
        m_vecRowCellsReady[row] = true;
    }
    return &m_vecRowCells[row];
}

std::string CXmlData::getCachedValue(int row, int cell) {
    const std::vector<xmlNode*>* cells = cachedCells(row);
    if (!cells || cell < 0 || static_cast<std::size_t>(cell) >= cells->size()) return std::string();
    return getNodeText((*cells)[cell]);
}

int CXmlData::getCachedValueSize(int row) {
    const std::vector<xmlNode*>* cells = cachedCells(row);
    return cells ? static_cast<int>(cells->size()) : 0;
}

int CXmlData::getCachedInt(int row, int cell) {
    std::string text = getCachedValue(row, cell);
    // A missing or empty cell counts as 0 without a log line; only text that fails to convert is
    // reported.
    if (text.empty()) return 0;
    char where[160];
    // snprintf cuts the description to fit the buffer, so a long sheet name cannot overrun it.
    std::snprintf(where, sizeof where, "%s row %d cell %d", m_strCachedSheet.c_str(), row, cell);
    return textToInt(text, where);
}

double CXmlData::getCachedDouble(int row, int cell) {
    std::string text = getCachedValue(row, cell);
    if (text.empty()) return 0.0;
    char where[160];
    std::snprintf(where, sizeof where, "%s row %d cell %d", m_strCachedSheet.c_str(), row, cell);
    return textToDouble(text, where);
}

float CXmlData::getCachedFloat(int row, int cell) {
    double value = getCachedDouble(row, cell);
    // Converting a double beyond float's range is undefined in C++, so the check comes before the
    // cast.
    if (std::fabs(value) > FLT_MAX) {
        engine::log("CXmlData: %s row %d cell %d: %g is out of range", m_strCachedSheet.c_str(), row, cell, value);
        return 0.0f;
    }
    return static_cast<float>(value);
}

// Reads the leading decimal integer and ignores what follows: " 12.5" gives 12. Blank text gives 0
// silently, while text without a number or beyond int gives 0 and a log line.
int CXmlData::textToInt(const std::string& text, const char* where) {
    const char* start = skipSpace(text.c_str());
    if (*start == '\0') return 0;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    long value = std::strtol(start, &end, 10);
    if (end == start) {
        engine::log("CXmlData: %s: \"%s\" is not a number", where, excerpt(text).c_str());
        return 0;
    }
    // Where long is 32 bits, overflow shows only through errno; where it is 64 bits, the
    // comparisons catch values that fit long but not int.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) {
        engine::log("CXmlData: %s: \"%s\" is out of range", where, excerpt(text).c_str());
        return 0;
    }
    return static_cast<int>(value);
}

double CXmlData::textToDouble(const std::string& text, const char* where) {
    const char* start = skipSpace(text.c_str());
    if (*start == '\0') return 0.0;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(start, &end);
    if (end == start) {
        engine::log("CXmlData: %s: \"%s\" is not a number", where, excerpt(text).c_str());
        return 0.0;
    }
    // A result that underflows to zero is accepted as 0. The isfinite test also refuses the words
    // "inf" and "nan", which strtod parses.
    if ((errno == ERANGE && value != 0.0) || !std::isfinite(value)) {
        engine::log("CXmlData: %s: \"%s\" is out of range", where, excerpt(text).c_str());
        return 0.0;
    }
    return value;
}

// Searches the tree instead of the map, so for a repeated name it returns the first such sheet,
// while the map holds the last.
xmlNode* CXmlData::getWorkSheet(const std::string& name) const {
    if (!m_pRoot) return nullptr;
    for (xmlNode* child = m_pRoot->children; child; child = child->next) {
        if (!isElement(child, "Worksheet") || !child->properties) continue;
        std::string sheetName;
        appendText(reinterpret_cast<const xmlNode*>(child->properties), sheetName);
        if (sheetName == name) return child;
    }
    return nullptr;
}

// Rows of several Table elements form one list, numbered on from table to table.
std::vector<xmlNode*> CXmlData::getRows(xmlNode* sheet) {
    std::vector<xmlNode*> rows;
    if (!sheet) return rows;
    for (xmlNode* table = sheet->children; table; table = table->next) {
        if (!isElement(table, "Table")) continue;
        for (xmlNode* row = table->children; row; row = row->next) {
            if (isElement(row, "Row")) rows.push_back(row);
        }
    }
    return rows;
}

xmlNode* CXmlData::getRow(xmlNode* sheet, int n) {
    if (!sheet || n < 0) return nullptr;
    for (xmlNode* table = sheet->children; table; table = table->next) {
        if (!isElement(table, "Table")) continue;
        for (xmlNode* row = table->children; row; row = row->next) {
            // The && lowers n only at a Row element, so other nodes are not counted: with n = 2 it
            // meets rows at 2, 1 and 0 and returns the third.
            if (isElement(row, "Row") && n-- == 0) return row;
        }
    }
    return nullptr;
}

std::vector<xmlNode*> CXmlData::getCells(xmlNode* row) {
    std::vector<xmlNode*> cells;
    if (!row) return cells;
    for (xmlNode* cell = row->children; cell; cell = cell->next) {
        // A cell's position is its rank among the Cell elements present; no attribute is
        // consulted.
        if (isElement(cell, "Cell")) cells.push_back(cell);
    }
    return cells;
}

xmlNode* CXmlData::getCell(xmlNode* row, int n) {
    if (!row || n < 0) return nullptr;
    for (xmlNode* cell = row->children; cell; cell = cell->next) {
        if (isElement(cell, "Cell") && n-- == 0) return cell;
    }
    return nullptr;
}

std::string CXmlData::getValue(const std::string& sheetName, int row, int cell) const {
    auto it = m_mapSheet.find(sheetName);
    if (it == m_mapSheet.end()) return std::string();
    // A row out of range comes back null, which getCell accepts and passes on as null. Each call
    // walks the sheet from its first row, unlike the cached reads.
    xmlNode* node = getCell(getRow(it->second, row), cell);
    return node ? getNodeText(node) : std::string();
}

std::string CXmlData::getNodeText(const xmlNode* node) {
    std::string text;
    if (node) appendText(node, text);
    return text;
}
