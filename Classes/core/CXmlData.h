// The data-sheet reader: a SpreadsheetML workbook parsed once with libxml2, read by sheet name, row
// position and cell position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

class CXmlData {
public:
    // Reads and parses the file (a plain file of the asset folders, or an entry of the zip archive
    // `zipName` when fromZip is set) and maps its sheets. A file that cannot be read or parsed gives a
    // reader whose every sheet is empty.
    CXmlData(const std::string& fileName, bool fromZip, const std::string& zipName);
    // Parses bytes already in memory (tests, tools, fuzzing).
    CXmlData(const std::uint8_t* bytes, std::size_t size);
    ~CXmlData();
    CXmlData(const CXmlData&) = delete;
    CXmlData& operator=(const CXmlData&) = delete;

    // True when the bytes parsed into a document.
    bool isLoaded() const { return m_bLoaded; }

    // Every Worksheet child of the root by the value of its first attribute; of two sheets with one
    // name the later wins, a Worksheet without attributes is skipped. Empty once the tree is freed.
    const std::map<std::string, xmlNode*>& getWorkSheets() const { return m_mapSheet; }
    // The names of the sheets, while the tree is held and after it is freed.
    std::vector<std::string> getSheetNames() const;

    // Keeps the text of every cell of every sheet and frees the document: the cached lookups and
    // getValue read the same texts afterwards, the element lookups find nothing. The document is
    // about ten times the size of its texts.
    void keepTextsAndFreeTree();
    bool hasTree() const { return m_pDoc != nullptr; }
    // Selects the sheet whose rows the getCached... lookups read; an unknown name selects no rows.
    void setWorkSheetCashing(const std::string& sheetName);

    // Text of a cell of the selected sheet: the concatenated text inside the Cell element. Empty when
    // the row or cell does not exist.
    std::string getCachedValue(int row, int cell);
    // The same cell converted like the standard conversions (leading number read, surrounding text
    // ignored), but checked: a cell holding no number, or one out of range, gives 0 and a log line.
    // An empty cell gives 0 quietly.
    int getCachedInt(int row, int cell);
    float getCachedFloat(int row, int cell);
    double getCachedDouble(int row, int cell);
    int getCachedRowSize() const {
        if (!m_pDoc) return m_pCachedTexts ? static_cast<int>(m_pCachedTexts->size()) : 0;
        return static_cast<int>(m_vecRows.size());
    }
    int getCachedValueSize(int row);

    // Direct lookups without the cache.
    xmlNode* getWorkSheet(const std::string& name) const;
    static std::vector<xmlNode*> getRows(xmlNode* sheet);
    static xmlNode* getRow(xmlNode* sheet, int n);
    static std::vector<xmlNode*> getCells(xmlNode* row);
    static xmlNode* getCell(xmlNode* row, int n);
    std::string getValue(const std::string& sheetName, int row, int cell) const;
    // The text content of a node: its text and CDATA descendants in document order. Entity references
    // are not followed, so a document cannot make one short cell expand into a huge text.
    static std::string getNodeText(const xmlNode* node);

    // Checked conversions of a cell text, as getCachedInt and friends apply them. `where` names the
    // cell in the log line.
    static int textToInt(const std::string& text, const char* where);
    static double textToDouble(const std::string& text, const char* where);

private:
    void parse(const std::uint8_t* bytes, std::size_t size);
    void mapWorkSheets();
    const std::vector<xmlNode*>* cachedCells(int row);
    // "<sheet> row <n> cell <m>", naming a cell of the selected sheet in log lines.
    std::string cellName(int row, int cell) const;

    std::map<std::string, xmlNode*> m_mapSheet;     // sheet name -> Worksheet element
    std::string m_strCachedSheet;                    // name of the selected sheet, for log lines
    std::vector<xmlNode*> m_vecRows;                 // Row elements of the selected sheet
    std::vector<std::vector<xmlNode*>> m_vecRowCells; // Cell elements per cached row, filled on first use
    std::vector<bool> m_vecRowCellsReady;            // which rows of m_vecRowCells are filled
    using SheetTexts = std::vector<std::vector<std::string>>; // rows of cell texts
    std::map<std::string, SheetTexts> m_mapSheetText; // per sheet once the tree is freed
    const SheetTexts* m_pCachedTexts = nullptr;      // the selected sheet's texts then, or null
    bool m_bLoaded = false;                          // the bytes parsed into a document
    xmlDoc* m_pDoc = nullptr;                        // the parsed document, owned
    xmlNode* m_pRoot = nullptr;                      // its root element
};
