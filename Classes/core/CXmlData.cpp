// Parsing the workbook with libxml2 and the positional sheet, row and cell lookups.
#include "core/CXmlData.h"

#include "core/FileManager.h"
#include "engine/base/Log.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Appends the text of the node's descendants; elements named `skip` (when given) are left out.
void appendText(const xmlNode* node, std::string& out, const char* skip = nullptr) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (child->content) out.append(reinterpret_cast<const char*>(child->content));
            break;
        case XML_ELEMENT_NODE:
            if (!skip || !isElement(child, skip)) appendText(child, out, skip);
            break;
        default: // entity references, comments and processing instructions carry no cell text
            break;
        }
    }
}

// libxml2 prints some errors (bad encodings) through its generic handler rather than the parser
// context; the reader reports failures in its own log line, so those prints are dropped.
void dropGenericError(void*, const char*, ...) {}

const char* skipSpace(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    return p;
}

// A short printable excerpt of a cell text for log lines.
std::string excerpt(const std::string& text) {
    std::string shown = text.substr(0, 40);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return text.size() > 40 ? shown + "..." : shown;
}

// Runs a strto* conversion over a cell text: leading blanks skipped, the leading number read, the
// rest ignored. No number, or one that `fits` rejects, gives 0 and a log line; no text gives 0.
template <class Value, class Convert, class Fits>
Value convertChecked(const std::string& text, const char* where, Convert convert, Fits fits) {
    const char* start = skipSpace(text.c_str());
    if (*start == '\0') return Value();
    char* end = nullptr;
    errno = 0;
    auto value = convert(start, &end);
    const char* problem = end == start ? "is not a number" : !fits(value) ? "is out of range" : nullptr;
    if (problem) {
        engine::log("CXmlData: %s: \"%s\" %s", where, excerpt(text).c_str(), problem);
        return Value();
    }
    return static_cast<Value>(value);
}

// An attribute of the element by its name without prefix (ss:Index and a bare Index alike), or null.
const xmlAttr* findAttribute(const xmlNode* element, const char* name) {
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        if (std::strcmp(reinterpret_cast<const char*>(attribute->name), name) == 0) return attribute;
    }
    return nullptr;
}

std::string attributeText(const xmlAttr* attribute) {
    std::string text;
    appendText(reinterpret_cast<const xmlNode*>(attribute), text);
    return text;
}

// A whole attribute text as a whole number: an optional minus and decimal digits, nothing else.
// False when it is not one; a value beyond the format's sizes is clamped (it is refused anyway).
bool readWholeNumber(const std::string& text, long long& value) {
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (magnitude < (1LL << 40)) magnitude = magnitude * 10 + (text[i] - '0');
    }
    value = text[0] == '-' ? -magnitude : magnitude;
    return true;
}

} // namespace

// What went wrong with the positions of one sheet: counted, the first one kept for the log line.
struct CXmlData::PositionProblems {
    int count = 0;     // problems found
    std::string first; // the first, described
    void note(const std::string& what) {
        if (count++ == 0) first = what;
    }
};

template <class T>
void CXmlData::PositionTable<T>::place(int position, T value) {
    ++m_count;
    // The direct table stays within a few entries per element, however far an index jumps.
    const long long directLimit = 4LL * m_count + 64;
    if (m_vecFar.empty() && position < directLimit) {
        if (static_cast<std::size_t>(position) >= m_vecDirect.size()) m_vecDirect.resize(static_cast<std::size_t>(position) + 1);
        m_vecDirect[static_cast<std::size_t>(position)] = value;
    } else {
        m_vecFar.emplace_back(position, value);
    }
    m_size = position + 1;
}

template <class T>
T CXmlData::PositionTable<T>::at(int position) const {
    if (position < 0) return T();
    if (static_cast<std::size_t>(position) < m_vecDirect.size()) return m_vecDirect[static_cast<std::size_t>(position)];
    if (m_vecFar.empty() || position >= m_size) return T();
    auto it = std::lower_bound(m_vecFar.begin(), m_vecFar.end(), position,
                               [](const std::pair<int, T>& entry, int wanted) { return entry.first < wanted; });
    return it != m_vecFar.end() && it->first == position ? it->second : T();
}

namespace {

// The position an element with an optional ss:Index takes, given the first free one `next`; a bad
// index is described into `problem` and the element takes `next`. `unit` is "row" or "column".
int indexedPosition(const xmlNode* element, int next, int limit, const char* unit, std::string& problem) {
    const xmlAttr* attribute = findAttribute(element, "Index");
    if (!attribute) return next;
    const std::string text = attributeText(attribute);
    long long index = 0;
    const char* why = nullptr;
    if (!readWholeNumber(text, index)) why = "is not a number";
    else if (index < 1) why = "is not a position (they count from 1)";
    else if (index > limit) why = std::strcmp(unit, "row") == 0 ? "lies past the last row" : "lies past the last column";
    else if (index - 1 < next) why = "points backwards";
    if (!why) return static_cast<int>(index - 1);
    problem = "ss:Index=\"" + excerpt(text) + "\" " + why + "; read at the next " + unit;
    return next;
}

} // namespace

CXmlData::PositionTable<xmlNode*> CXmlData::resolveCells(xmlNode* row, int rowPosition, PositionProblems* problems) {
    PositionTable<xmlNode*> cells;
    if (!row) return cells;
    int next = 0; // first column not yet taken
    for (xmlNode* cell = row->children; cell; cell = cell->next) {
        if (!isElement(cell, "Cell")) continue;
        std::string problem;
        const int position = indexedPosition(cell, next, kMaxColumns, "column", problem);
        if (problems && !problem.empty()) {
            problems->note("row " + std::to_string(rowPosition) + " cell " + std::to_string(position) + ": " + problem);
        }
        if (position >= kMaxColumns) {
            if (problems) {
                problems->note("row " + std::to_string(rowPosition) + " runs past column " +
                               std::to_string(kMaxColumns) + "; its cells from there read as empty");
            }
            break;
        }
        cells.place(position, cell);
        long long covered = 0;
        if (const xmlAttr* merge = findAttribute(cell, "MergeAcross")) {
            const std::string text = attributeText(merge);
            if (!readWholeNumber(text, covered) || covered < 0) {
                if (problems) {
                    problems->note("row " + std::to_string(rowPosition) + " cell " + std::to_string(position) +
                                   ": ss:MergeAcross=\"" + excerpt(text) + "\" is not a count; nothing merged");
                }
                covered = 0;
            }
        }
        next = static_cast<int>(std::min<long long>(position + 1 + covered, kMaxColumns));
    }
    return cells;
}

template <class Visit>
void CXmlData::placeRows(xmlNode* sheet, PositionProblems* problems, Visit&& visit) {
    if (!sheet) return;
    int next = 0; // first row position not yet taken
    for (xmlNode* table = sheet->children; table; table = table->next) {
        if (!isElement(table, "Table")) continue;
        for (xmlNode* row = table->children; row; row = row->next) {
            if (!isElement(row, "Row")) continue;
            std::string problem;
            const int position = indexedPosition(row, next, kMaxRows, "row", problem);
            if (problems && !problem.empty()) problems->note("row " + std::to_string(position) + ": " + problem);
            if (position >= kMaxRows) {
                if (problems) {
                    problems->note("the sheet runs past row " + std::to_string(kMaxRows) + "; its rows from there read as empty");
                }
                return;
            }
            next = position + 1;
            if (!visit(position, row)) return;
        }
    }
}

CXmlData::SheetLayout CXmlData::resolveSheet(xmlNode* sheet, const std::string& name) {
    SheetLayout layout;
    PositionProblems problems;
    placeRows(sheet, &problems, [&](int position, xmlNode* row) {
        layout.cells.push_back(resolveCells(row, position, &problems));
        layout.rows.place(position, static_cast<int>(layout.cells.size()));
        return true;
    });
    if (problems.count > 0) {
        engine::log("CXmlData: %s: %s%s", name.c_str(), problems.first.c_str(),
                    problems.count > 1 ? (" (" + std::to_string(problems.count - 1) + " more position problems in this sheet)").c_str() : "");
    }
    return layout;
}

CXmlData::CXmlData(const std::string& fileName, bool fromZip, const std::string& zipName) {
    engine::log("CXmlData-fileName:%s", fileName.c_str());
    std::vector<std::uint8_t> bytes =
        fromZip ? FileManager::getDataFromZip(fileName, zipName, true) : FileManager::getXMLData(fileName);
    parse(bytes.data(), bytes.size());
    if (!m_pDoc) engine::log("CXmlData: %s gave no workbook; every sheet reads as empty", fileName.c_str());
}

CXmlData::CXmlData(const std::uint8_t* bytes, std::size_t size) { parse(bytes, size); }

CXmlData::~CXmlData() {
    if (m_pDoc) xmlFreeDoc(m_pDoc);
}

void CXmlData::parse(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0) return;
    if (size > static_cast<std::size_t>(INT_MAX)) {
        engine::log("CXmlData: %zu bytes is too big to parse", size);
        return;
    }
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, &dropGenericError);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) return;
    // No network, no external DTD, no entity substitution; errors go to our log, not to stderr.
    // Blank text between elements is dropped and short texts are kept inside their nodes: the tree is
    // about half as big, faster to build, walk and free, and no cell text changes.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;
    m_pDoc = xmlCtxtReadMemory(context, reinterpret_cast<const char*>(bytes), static_cast<int>(size), nullptr,
                               nullptr, options);
    if (!m_pDoc) {
        const xmlError* error = xmlCtxtGetLastError(context);
        engine::log("CXmlData: parse error at line %d: %s", error ? error->line : 0,
                    error && error->message ? error->message : "unknown");
    }
    xmlFreeParserCtxt(context);
    if (!m_pDoc) return;
    m_bLoaded = true;
    m_pRoot = xmlDocGetRootElement(m_pDoc);
    mapWorkSheets();
}

std::vector<std::string> CXmlData::getSheetNames() const {
    std::vector<std::string> names;
    for (const auto& entry : m_mapSheet) names.push_back(entry.first);
    for (const auto& entry : m_mapTexts) names.push_back(entry.first);
    return names;
}

void CXmlData::keepTextsAndFreeTree() {
    if (!m_pDoc) return;
    for (const auto& sheet : m_mapSheet) {
        auto resolved = m_mapLayout.find(sheet.first);
        if (resolved == m_mapLayout.end()) {
            resolved = m_mapLayout.emplace(sheet.first, resolveSheet(sheet.second, sheet.first)).first;
        }
        const SheetLayout& layout = resolved->second;
        SheetTexts& texts = m_mapTexts[sheet.first];
        layout.rows.forEach([&](int row, int index) {
            PositionTable<int> cells;
            const PositionTable<xmlNode*>& elements = layout.cells[static_cast<std::size_t>(index - 1)];
            elements.forEach([&](int column, xmlNode* cell) {
                texts.texts.push_back(getCellText(cell));
                cells.place(column, static_cast<int>(texts.texts.size()));
            });
            texts.cells.push_back(std::move(cells));
            texts.cellPositions.push_back(elements.size());
            texts.rows.place(row, static_cast<int>(texts.cells.size()));
        });
    }
    m_mapLayout.clear();
    m_mapSheet.clear();
    m_pCached = nullptr;
    m_pRoot = nullptr;
    xmlFreeDoc(m_pDoc);
    m_pDoc = nullptr;
    // The sheet selected before goes on being selected.
    setWorkSheetCashing(m_strCachedSheet);
}

std::string CXmlData::textAt(const SheetTexts& sheet, int row, int cell) {
    const int rowIndex = sheet.rows.at(row);
    if (rowIndex <= 0) return std::string();
    const int textIndex = sheet.cells[static_cast<std::size_t>(rowIndex - 1)].at(cell);
    return textIndex > 0 ? sheet.texts[static_cast<std::size_t>(textIndex - 1)] : std::string();
}

void CXmlData::mapWorkSheets() {
    m_mapSheet.clear();
    if (!m_pRoot) return;
    for (xmlNode* child = m_pRoot->children; child; child = child->next) {
        if (!isElement(child, "Worksheet") || !child->properties) continue;
        std::string name;
        appendText(reinterpret_cast<const xmlNode*>(child->properties), name);
        m_mapSheet[name] = child; // a later sheet of the same name replaces the earlier one
    }
}

void CXmlData::setWorkSheetCashing(const std::string& sheetName) {
    m_strCachedSheet = sheetName;
    m_pCached = nullptr;
    m_pCachedTexts = nullptr;
    if (!m_mapTexts.empty()) {
        auto texts = m_mapTexts.find(sheetName);
        if (texts != m_mapTexts.end()) m_pCachedTexts = &texts->second;
        return;
    }
    auto sheet = m_mapSheet.find(sheetName);
    if (sheet == m_mapSheet.end()) return;
    // The document never changes, so a sheet's positions are resolved on its first selection only
    // (the stage data is selected again for every stage read).
    auto resolved = m_mapLayout.find(sheetName);
    if (resolved == m_mapLayout.end()) resolved = m_mapLayout.emplace(sheetName, resolveSheet(sheet->second, sheetName)).first;
    m_pCached = &resolved->second;
}

const CXmlData::PositionTable<xmlNode*>* CXmlData::cachedCells(int row) const {
    if (!m_pCached) return nullptr;
    const int index = m_pCached->rows.at(row);
    return index > 0 ? &m_pCached->cells[static_cast<std::size_t>(index - 1)] : nullptr;
}

std::string CXmlData::getCachedValue(int row, int cell) {
    if (m_pCachedTexts) return textAt(*m_pCachedTexts, row, cell);
    const PositionTable<xmlNode*>* cells = cachedCells(row);
    return cells ? getCellText(cells->at(cell)) : std::string();
}

int CXmlData::getCachedRowSize() const {
    if (m_pCachedTexts) return m_pCachedTexts->rows.size();
    return m_pCached ? m_pCached->rows.size() : 0;
}

int CXmlData::getCachedValueSize(int row) {
    if (m_pCachedTexts) {
        const int index = m_pCachedTexts->rows.at(row);
        return index > 0 ? m_pCachedTexts->cellPositions[static_cast<std::size_t>(index - 1)] : 0;
    }
    const PositionTable<xmlNode*>* cells = cachedCells(row);
    return cells ? cells->size() : 0;
}

std::string CXmlData::cellName(int row, int cell) const {
    return m_strCachedSheet + " row " + std::to_string(row) + " cell " + std::to_string(cell);
}

int CXmlData::getCachedInt(int row, int cell) {
    std::string text = getCachedValue(row, cell);
    return text.empty() ? 0 : textToInt(text, cellName(row, cell).c_str());
}

double CXmlData::getCachedDouble(int row, int cell) {
    std::string text = getCachedValue(row, cell);
    return text.empty() ? 0.0 : textToDouble(text, cellName(row, cell).c_str());
}

float CXmlData::getCachedFloat(int row, int cell) {
    double value = getCachedDouble(row, cell);
    if (std::fabs(value) > FLT_MAX) {
        engine::log("CXmlData: %s: %g is out of range", cellName(row, cell).c_str(), value);
        return 0.0f;
    }
    return static_cast<float>(value);
}

int CXmlData::textToInt(const std::string& text, const char* where) {
    return convertChecked<int>(
        text, where, [](const char* start, char** end) { return std::strtol(start, end, 10); },
        [](long value) { return errno != ERANGE && value <= INT_MAX && value >= INT_MIN; });
}

double CXmlData::textToDouble(const std::string& text, const char* where) {
    return convertChecked<double>(
        text, where, [](const char* start, char** end) { return std::strtod(start, end); },
        [](double value) { return !(errno == ERANGE && value != 0.0) && std::isfinite(value); });
}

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
    xmlNode* found = nullptr;
    if (n < 0) return found;
    placeRows(sheet, nullptr, [&](int position, xmlNode* row) {
        if (position == n) found = row;
        return position < n;
    });
    return found;
}

std::vector<xmlNode*> CXmlData::getCells(xmlNode* row) {
    PositionTable<xmlNode*> cells = resolveCells(row, 0, nullptr);
    std::vector<xmlNode*> byColumn(static_cast<std::size_t>(cells.size()), nullptr);
    for (int column = 0; column < cells.size(); ++column) byColumn[static_cast<std::size_t>(column)] = cells.at(column);
    return byColumn;
}

xmlNode* CXmlData::getCell(xmlNode* row, int n) { return resolveCells(row, 0, nullptr).at(n); }

std::string CXmlData::getValue(const std::string& sheetName, int row, int cell) const {
    if (!m_mapTexts.empty()) {
        auto texts = m_mapTexts.find(sheetName);
        return texts == m_mapTexts.end() ? std::string() : textAt(texts->second, row, cell);
    }
    auto it = m_mapSheet.find(sheetName);
    if (it == m_mapSheet.end()) return std::string();
    return getCellText(getCell(getRow(it->second, row), cell));
}

std::string CXmlData::getCellText(const xmlNode* cell) {
    std::string text;
    if (!cell) return text;
    for (const xmlNode* child = cell->children; child; child = child->next) {
        if (isElement(child, "Data")) {
            appendText(child, text);
            return text;
        }
    }
    // No Data element (hand-written sheets put the value straight in the Cell): a note on the cell
    // still stays out of its value.
    appendText(cell, text, "Comment");
    return text;
}

std::string CXmlData::getNodeText(const xmlNode* node) {
    std::string text;
    if (node) appendText(node, text);
    return text;
}
