// Parsing the workbook with libxml2 and the positional sheet, row and cell lookups.
#include "core/CXmlData.h"

#include "core/FileManager.h"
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

bool isElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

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

} // namespace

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
    for (const auto& entry : m_mapSheetText) names.push_back(entry.first);
    return names;
}

void CXmlData::keepTextsAndFreeTree() {
    if (!m_pDoc) return;
    for (const auto& entry : m_mapSheet) {
        SheetTexts& texts = m_mapSheetText[entry.first];
        for (xmlNode* row : getRows(entry.second)) {
            std::vector<std::string> cells;
            for (xmlNode* cell : getCells(row)) cells.push_back(getNodeText(cell));
            texts.push_back(std::move(cells));
        }
    }
    m_mapSheet.clear();
    m_vecRows.clear();
    m_vecRowCells.clear();
    m_vecRowCellsReady.clear();
    m_pRoot = nullptr;
    xmlFreeDoc(m_pDoc);
    m_pDoc = nullptr;
    // The sheet selected before goes on being selected.
    setWorkSheetCashing(m_strCachedSheet);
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
    if (!m_pDoc && !m_mapSheetText.empty()) {
        auto texts = m_mapSheetText.find(sheetName);
        m_pCachedTexts = texts == m_mapSheetText.end() ? nullptr : &texts->second;
        return;
    }
    auto it = m_mapSheet.find(sheetName);
    m_vecRows = it == m_mapSheet.end() ? std::vector<xmlNode*>() : getRows(it->second);
    m_vecRowCells.assign(m_vecRows.size(), {});
    m_vecRowCellsReady.assign(m_vecRows.size(), false);
}

const std::vector<xmlNode*>* CXmlData::cachedCells(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_vecRows.size()) return nullptr;
    if (!m_vecRowCellsReady[row]) {
        m_vecRowCells[row] = getCells(m_vecRows[row]);
        m_vecRowCellsReady[row] = true;
    }
    return &m_vecRowCells[row];
}

std::string CXmlData::getCachedValue(int row, int cell) {
    if (!m_pDoc) {
        if (!m_pCachedTexts || row < 0 || static_cast<std::size_t>(row) >= m_pCachedTexts->size()) return std::string();
        const std::vector<std::string>& texts = (*m_pCachedTexts)[static_cast<std::size_t>(row)];
        return cell >= 0 && static_cast<std::size_t>(cell) < texts.size() ? texts[static_cast<std::size_t>(cell)]
                                                                           : std::string();
    }
    const std::vector<xmlNode*>* cells = cachedCells(row);
    if (!cells || cell < 0 || static_cast<std::size_t>(cell) >= cells->size()) return std::string();
    return getNodeText((*cells)[cell]);
}

int CXmlData::getCachedValueSize(int row) {
    if (!m_pDoc) {
        if (!m_pCachedTexts || row < 0 || static_cast<std::size_t>(row) >= m_pCachedTexts->size()) return 0;
        return static_cast<int>((*m_pCachedTexts)[static_cast<std::size_t>(row)].size());
    }
    const std::vector<xmlNode*>* cells = cachedCells(row);
    return cells ? static_cast<int>(cells->size()) : 0;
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
    std::vector<xmlNode*> rows = getRows(sheet);
    return n >= 0 && static_cast<std::size_t>(n) < rows.size() ? rows[n] : nullptr;
}

std::vector<xmlNode*> CXmlData::getCells(xmlNode* row) {
    std::vector<xmlNode*> cells;
    if (!row) return cells;
    for (xmlNode* cell = row->children; cell; cell = cell->next) {
        if (isElement(cell, "Cell")) cells.push_back(cell);
    }
    return cells;
}

xmlNode* CXmlData::getCell(xmlNode* row, int n) {
    std::vector<xmlNode*> cells = getCells(row);
    return n >= 0 && static_cast<std::size_t>(n) < cells.size() ? cells[n] : nullptr;
}

std::string CXmlData::getValue(const std::string& sheetName, int row, int cell) const {
    if (!m_pDoc) {
        auto texts = m_mapSheetText.find(sheetName);
        if (texts == m_mapSheetText.end() || row < 0 || static_cast<std::size_t>(row) >= texts->second.size()) {
            return std::string();
        }
        const std::vector<std::string>& cells = texts->second[static_cast<std::size_t>(row)];
        return cell >= 0 && static_cast<std::size_t>(cell) < cells.size() ? cells[static_cast<std::size_t>(cell)]
                                                                           : std::string();
    }
    auto it = m_mapSheet.find(sheetName);
    if (it == m_mapSheet.end()) return std::string();
    xmlNode* node = getCell(getRow(it->second, row), cell);
    return node ? getNodeText(node) : std::string();
}

std::string CXmlData::getNodeText(const xmlNode* node) {
    std::string text;
    if (node) appendText(node, text);
    return text;
}
