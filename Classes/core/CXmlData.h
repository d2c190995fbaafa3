// The data-sheet reader: a SpreadsheetML workbook parsed once with libxml2, read by sheet name, row
// position and cell position.
//
// Positions are the spreadsheet's own: a Row or Cell with ss:Index (1-based) sits at that row or
// column and the ones it skipped read as empty, and a Cell with ss:MergeAcross="n" covers the next n
// columns, which read as empty too. A spreadsheet program writes no empty Cell between values, so
// without this a saved sheet would shift every value after a gap. An index that does not move
// forward, is no number or lies past the format's 16,384 columns or 1,048,576 rows is logged (once
// per sheet) and the element read at the next position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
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

    // Keeps the text of every cell of every sheet at its position and frees the document: the
    // cached lookups and getValue answer from the texts as they did from the tree, the element
    // lookups find nothing. The texts are a small part of the tree's size.
    void keepTextsAndFreeTree();
    bool hasTree() const { return m_pDoc != nullptr; }
    // Selects the sheet whose rows the getCached... lookups read; an unknown name selects no rows.
    // The sheet's row and cell positions are resolved the first time it is selected and kept, so
    // every later lookup is a direct index.
    void setWorkSheetCashing(const std::string& sheetName);

    // Text of a cell of the selected sheet: the text of the Cell's Data element, or when it has none
    // the text inside the Cell (a Comment's text is never part of it). Empty when the row or cell
    // does not exist, was skipped or is covered by a merged cell.
    std::string getCachedValue(int row, int cell);
    // The same cell converted like the standard conversions (leading number read, surrounding text
    // ignored), but checked: a cell holding no number, or one out of range, gives 0 and a log line.
    // An empty cell gives 0 quietly.
    int getCachedInt(int row, int cell);
    float getCachedFloat(int row, int cell);
    double getCachedDouble(int row, int cell);
    // Row positions of the selected sheet: one past the last position that holds a Row.
    int getCachedRowSize() const;
    // Cell positions of a row of the selected sheet: one past the last position that holds a Cell.
    int getCachedValueSize(int row);

    // Direct lookups without the cache, counting positions as the cached ones do.
    xmlNode* getWorkSheet(const std::string& name) const;
    // The Row elements of all Table children of the sheet, in document order.
    static std::vector<xmlNode*> getRows(xmlNode* sheet);
    // The Row at row position n, or null (none there, or skipped by an index).
    static xmlNode* getRow(xmlNode* sheet, int n);
    // The row's cells by column: entry n is the Cell at column n, null where none is.
    static std::vector<xmlNode*> getCells(xmlNode* row);
    // The Cell at column n, or null (none there, skipped, or covered by a merged cell).
    static xmlNode* getCell(xmlNode* row, int n);
    std::string getValue(const std::string& sheetName, int row, int cell) const;
    // A cell's value text: its Data element's text, or without one the Cell's text less comments.
    static std::string getCellText(const xmlNode* cell);
    // The text content of a node: its text and CDATA descendants in document order. Entity references
    // are not followed, so a document cannot make one short cell expand into a huge text.
    static std::string getNodeText(const xmlNode* node);

    // Checked conversions of a cell text, as getCachedInt and friends apply them. `where` names the
    // cell in the log line.
    static int textToInt(const std::string& text, const char* where);
    static double textToDouble(const std::string& text, const char* where);

    // The format's size of a sheet: positions at or past these read as empty.
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxRows = 1048576;

private:
    // Elements by 0-based position, placed in rising order. Positions from 0 are held in a direct
    // table as long as they stay within a few times the number of elements placed; a far jump goes
    // to a sorted list instead, so a claimed index never makes the table grow by its claim.
    template <class T>
    class PositionTable {
    public:
        void place(int position, T value);
        T at(int position) const;
        // One past the last position holding an element.
        int size() const { return m_size; }
        // Calls visit(position, element) for every placed element that is not T(), rising.
        template <class Visit>
        void forEach(Visit&& visit) const {
            for (std::size_t i = 0; i < m_vecDirect.size(); ++i) {
                if (m_vecDirect[i] != T()) visit(static_cast<int>(i), m_vecDirect[i]);
            }
            for (const auto& entry : m_vecFar) {
                if (entry.second != T()) visit(entry.first, entry.second);
            }
        }

    private:
        std::vector<T> m_vecDirect;                     // position -> element, T() where none
        std::vector<std::pair<int, T>> m_vecFar;        // elements past the direct table, by position
        int m_count = 0;                                // elements placed
        int m_size = 0;                                 // one past the last placed position
    };

    // The resolved positions of one sheet.
    struct SheetLayout {
        PositionTable<int> rows;                         // row position -> index into cells + 1
        std::vector<PositionTable<xmlNode*>> cells;      // each placed row's cells by column
    };
    // What is kept of a sheet once the tree is freed: the same positions, with texts for elements.
    struct SheetTexts {
        PositionTable<int> rows;                         // row position -> index into cells + 1
        std::vector<PositionTable<int>> cells;           // each placed row's cells: index into texts + 1
        std::vector<int> cellPositions;                  // each placed row's cell positions (its size)
        std::vector<std::string> texts;                  // every cell's text
    };
    // The text at a position of a kept sheet ("" where none is).
    static std::string textAt(const SheetTexts& sheet, int row, int cell);

    void parse(const std::uint8_t* bytes, std::size_t size);
    void mapWorkSheets();
    const PositionTable<xmlNode*>* cachedCells(int row) const;
    // Resolves every row and cell position of a sheet; problems are counted into one log line.
    static SheetLayout resolveSheet(xmlNode* sheet, const std::string& name);
    // The cells of one row by column; `problems` (may be null) collects what was misplaced.
    struct PositionProblems;
    static PositionTable<xmlNode*> resolveCells(xmlNode* row, int rowPosition, PositionProblems* problems);
    // Calls visit(position, row) for each Row of the sheet in document order, while it returns true.
    template <class Visit>
    static void placeRows(xmlNode* sheet, PositionProblems* problems, Visit&& visit);
    // "<sheet> row <n> cell <m>", naming a cell of the selected sheet in log lines.
    std::string cellName(int row, int cell) const;

    std::map<std::string, xmlNode*> m_mapSheet;     // sheet name -> Worksheet element
    std::map<std::string, SheetLayout> m_mapLayout;  // sheets resolved so far, by name
    std::string m_strCachedSheet;                    // name of the selected sheet, for log lines
    const SheetLayout* m_pCached = nullptr;          // the selected sheet's positions; null: no rows
    std::map<std::string, SheetTexts> m_mapTexts;    // every sheet's texts once the tree is freed
    const SheetTexts* m_pCachedTexts = nullptr;      // the selected sheet's texts then; null: no rows
    bool m_bLoaded = false;                          // the bytes parsed into a document
    xmlDoc* m_pDoc = nullptr;                        // the parsed document, owned
    xmlNode* m_pRoot = nullptr;                      // its root element
};
