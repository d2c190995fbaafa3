// The data-sheet reader's positional rules, its conversions and its safety against hostile XML.
#include <gtest/gtest.h>

#include "core/CXmlData.h"
#include "DataSheetWriter.h"
#include "SampleDataSheet.h"
#include "TempFolder.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <zip.h>

namespace {

// The length goes in beside the pointer, so the reader is told where the text ends and an empty
// string arrives as a size of 0. The cast only views the characters as bytes.
CXmlData parseText(const std::string& xml) {
    return CXmlData(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size());
}

// Units holds rows 0, 4 and 5: the first Table gives row 0 and, through ss:Index="5", row 4, and
// the second Table carries on at row 5. After it come two sheets named Twice, the first written
// with the ss prefix, and one sheet with no name at all. Several tests below count on these exact
// positions, and one cuts this text at 400 characters, so an edit here can reach further than the
// first test.
const char* const kWorkbook = R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet ss:Name="Units">
  <Table>
   <Row>
    <Cell><Data ss:Type="Number">10</Data></Cell>
    <Cell><Data ss:Type="Number">11</Data></Cell>
    <Cell ss:Index="4"><Data ss:Type="Number">13</Data></Cell>
   </Row>
   <Row ss:Index="5">
    <Cell><Data ss:Type="String">  42 apples</Data></Cell>
    <Cell><Data ss:Type="Number">7</Data><Comment ss:Author="a"><ss:Data>note</ss:Data></Comment></Cell>
    <Cell/>
    <Cell><Data ss:Type="String">&amp;&lt;<![CDATA[x]]></Data></Cell>
   </Row>
  </Table>
  <Table>
   <Row><Cell><Data ss:Type="Number">2.5</Data></Cell></Row>
  </Table>
 </Worksheet>
 <ss:Worksheet ss:Name="Twice"><Table><Row><Cell><Data>first</Data></Cell></Row></Table></ss:Worksheet>
 <Worksheet><Table><Row><Cell><Data>nameless</Data></Cell></Row></Table></Worksheet>
 <Worksheet ss:Name="Twice"><Table><Row><Cell><Data>second</Data></Cell></Row></Table></Worksheet>
</Workbook>)";

TEST(CXmlData, CellsAndRowsAreReadAtTheirSpreadsheetPositions) {
    CXmlData xml = parseText(kWorkbook);
    ASSERT_TRUE(xml.isLoaded());
    xml.setWorkSheetCashing("Units");
    // Rows and cells count from 0 here, while ss:Index in the XML counts from 1, so an expected
    // position is one less than the attribute.
    struct Case {
        int row, cell;
        std::string text;
    };
    // An empty text is expected for gaps, for empty cells and for positions outside the sheet
    // alike. The text alone cannot tell these apart, which is why the row and cell counts are
    // checked separately below.
    const Case cases[] = {
        {0, 0, "10"}, {0, 1, "11"},
        {0, 2, ""},             // skipped by the next cell's ss:Index
        {0, 3, "13"},           // ss:Index="4" is the fourth column
        {0, 4, ""},             // past the row's cells
        {1, 0, ""}, {3, 0, ""}, // rows skipped by the Row's ss:Index
        {4, 0, "  42 apples"},  // ss:Index="5" on the Row
        {4, 1, "7"},            // the comment is not part of the value
        {4, 2, ""},             // an empty Cell element still takes its column
        {4, 3, "&<x"},          // entities and CDATA are text
        {5, 0, "2.5"},          // rows run on through the sheet's second Table
        {6, 0, ""}, {-1, 0, ""}, {0, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xml.getCachedValue(c.row, c.cell), c.text) << c.row << "," << c.cell;
        EXPECT_EQ(xml.getValue("Units", c.row, c.cell), c.text) << c.row << "," << c.cell << ": the uncached lookup agrees";
    }
    // Row 0, the three skipped rows 1 to 3, row 4, and row 5 from the second Table make six. Gaps
    // count towards the size.
    EXPECT_EQ(xml.getCachedRowSize(), 6);
    // Two cells, the gap at column 2 and the cell at column 3 make four.
    EXPECT_EQ(xml.getCachedValueSize(0), 4);
    EXPECT_EQ(xml.getCachedValueSize(2), 0) << "a skipped row has no cells";
    EXPECT_EQ(xml.getCachedValueSize(4), 4) << "whitespace between cells is not a cell";
    EXPECT_EQ(xml.getCachedInt(4, 0), 42) << "leading number read, trailing text ignored";
    EXPECT_FLOAT_EQ(xml.getCachedFloat(5, 0), 2.5f);
}

// A one-sheet workbook named "S" around the given rows.
std::string sheetOf(const std::string& rows) {
    // The ss prefix is declared here so that the rows can use ss:Index and ss:MergeAcross. The
    // rows are pasted in unescaped, so they must already be well-formed XML.
    return R"(<?xml version="1.0"?><Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" )"
           R"(xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet ss:Name="S"><Table>)" +
           rows + "</Table></Worksheet></Workbook>";
}

TEST(CXmlData, PositionAttributesCommentsAndTheirBadForms) {
    struct Read {
        int row, cell;
        const char* text;
    };
    // Each case is one sheet with the positions to read back from it. Only the listed positions
    // are checked, so a cell that must have moved needs an entry where it lands and, ideally, one
    // where it must not be.
    struct Case {
        const char* what;
        std::string rows;
        std::vector<Read> reads;
        const char* logged; // what the sheet's one log line says; null: nothing is logged
    };
    // In the merge case, MergeAcross="2" makes the first cell cover columns 0 to 2, the next lands
    // in column 3, and ss:Index="6" puts the last in column 5, leaving 4 empty. An index that
    // points back into covered columns is ignored and the cell goes to the next free column. In
    // the case with five bad indexes the first is quoted and the other four are only counted. The
    // greatest accepted indexes are 16384 for a cell and 1048576 for a row, read back as 16383 and
    // 1048575.
    const Case cases[] = {
        {"cell index gaps",
         R"(<Row><Cell><Data>1</Data></Cell><Cell ss:Index="4"><Data>4</Data></Cell><Cell><Data>5</Data></Cell></Row>)",
         {{0, 0, "1"}, {0, 1, ""}, {0, 2, ""}, {0, 3, "4"}, {0, 4, "5"}, {0, 5, ""}}, nullptr},
        {"row index gaps",
         R"(<Row><Cell><Data>a</Data></Cell></Row><Row ss:Index="4"><Cell><Data>d</Data></Cell></Row>)"
         R"(<Row><Cell><Data>e</Data></Cell></Row>)",
         {{0, 0, "a"}, {1, 0, ""}, {2, 0, ""}, {3, 0, "d"}, {4, 0, "e"}, {5, 0, ""}}, nullptr},
        {"merged cells cover the next columns",
         R"(<Row><Cell ss:MergeAcross="2"><Data>m</Data></Cell><Cell><Data>n</Data></Cell>)"
         R"(<Cell ss:Index="6"><Data>o</Data></Cell></Row>)",
         {{0, 0, "m"}, {0, 1, ""}, {0, 2, ""}, {0, 3, "n"}, {0, 4, ""}, {0, 5, "o"}}, nullptr},
        {"an index into a merged cell",
         R"(<Row><Cell ss:MergeAcross="2"><Data>m</Data></Cell><Cell ss:Index="2"><Data>x</Data></Cell></Row>)",
         {{0, 0, "m"}, {0, 1, ""}, {0, 3, "x"}}, "row 0 cell 3: ss:Index=\"2\" points backwards"},
        {"a comment on a number",
         R"(<Row><Cell><Data ss:Type="Number">30</Data><Comment ss:Author="d"><ss:Data>5 more</ss:Data></Comment></Cell>)"
         R"(<Cell><Comment><ss:Data>9</ss:Data></Comment><Data ss:Type="Number">2</Data></Cell></Row>)",
         {{0, 0, "30"}, {0, 1, "2"}}, nullptr},
        {"comments on cells without a Data element",
         R"(<Row><Cell>7<Comment><ss:Data>note</ss:Data></Comment></Cell><Cell><Comment><ss:Data>5</ss:Data></Comment></Cell></Row>)",
         {{0, 0, "7"}, {0, 1, ""}}, nullptr},
        {"a cell index pointing backwards",
         R"(<Row><Cell><Data>1</Data></Cell><Cell ss:Index="3"><Data>3</Data></Cell><Cell ss:Index="2"><Data>b</Data></Cell></Row>)",
         {{0, 1, ""}, {0, 2, "3"}, {0, 3, "b"}}, "row 0 cell 3: ss:Index=\"2\" points backwards; read at the next column"},
        {"a cell index equal to the column reached",
         R"(<Row><Cell ss:Index="1"><Data>a</Data></Cell><Cell ss:Index="1"><Data>b</Data></Cell></Row>)",
         {{0, 0, "a"}, {0, 1, "b"}}, "points backwards"},
        {"a row index pointing backwards",
         R"(<Row ss:Index="3"><Cell><Data>c</Data></Cell></Row><Row ss:Index="2"><Cell><Data>d</Data></Cell></Row>)",
         {{1, 0, ""}, {2, 0, "c"}, {3, 0, "d"}}, "row 3: ss:Index=\"2\" points backwards; read at the next row"},
        {"indexes that are no positions, logged once for the sheet",
         R"(<Row><Cell ss:Index="abc"><Data>a</Data></Cell><Cell ss:Index="0"><Data>b</Data></Cell>)"
         R"(<Cell ss:Index="-2"><Data>c</Data></Cell><Cell ss:Index=""><Data>d</Data></Cell>)"
         R"(<Cell ss:Index="3.0"><Data>e</Data></Cell></Row>)",
         {{0, 0, "a"}, {0, 1, "b"}, {0, 2, "c"}, {0, 3, "d"}, {0, 4, "e"}},
         "ss:Index=\"abc\" is not a number; read at the next column (4 more position problems in this sheet)"},
        {"the last column",
         R"(<Row><Cell ss:Index="16384"><Data>z</Data></Cell></Row>)",
         {{0, 16383, "z"}, {0, 16382, ""}, {0, 0, ""}}, nullptr},
        {"column indexes far out of range",
         R"(<Row><Cell ss:Index="16385"><Data>a</Data></Cell><Cell ss:Index="99999999999999999999"><Data>b</Data></Cell></Row>)",
         {{0, 0, "a"}, {0, 1, "b"}}, "lies past the last column"},
        {"a row longer than the format allows",
         R"(<Row><Cell ss:Index="16384"><Data>z</Data></Cell><Cell><Data>gone</Data></Cell></Row>)"
         R"(<Row><Cell ss:MergeAcross="1000000"><Data>m</Data></Cell><Cell><Data>gone</Data></Cell></Row>)"
         R"(<Row><Cell><Data>next</Data></Cell></Row>)",
         {{0, 16383, "z"}, {1, 0, "m"}, {1, 1, ""}, {2, 0, "next"}},
         "row 0 runs past column 16384; its cells from there read as empty"},
        {"merges that are no counts",
         R"(<Row><Cell ss:MergeAcross="x"><Data>a</Data></Cell><Cell ss:MergeAcross="-1"><Data>b</Data></Cell>)"
         R"(<Cell><Data>c</Data></Cell></Row>)",
         {{0, 0, "a"}, {0, 1, "b"}, {0, 2, "c"}}, "ss:MergeAcross=\"x\" is not a count; nothing merged"},
        {"the last row, and one past it",
         R"(<Row ss:Index="1048576"><Cell><Data>r</Data></Cell></Row><Row><Cell><Data>gone</Data></Cell></Row>)",
         {{1048575, 0, "r"}, {1048574, 0, ""}, {0, 0, ""}}, "the sheet runs past row 1048576"},
        {"a row index far out of range",
         R"(<Row ss:Index="1048577"><Cell><Data>r</Data></Cell></Row>)",
         {{0, 0, "r"}}, "row 0: ss:Index=\"1048577\" lies past the last row"},
        {"rows far apart",
         R"(<Row ss:Index="10"><Cell><Data>a</Data></Cell></Row><Row ss:Index="500000"><Cell><Data>b</Data></Cell></Row>)"
         R"(<Row><Cell><Data>c</Data></Cell></Row><Row ss:Index="900000"><Cell ss:Index="9000"><Data>d</Data></Cell></Row>)",
         {{9, 0, "a"}, {499999, 0, "b"}, {500000, 0, "c"}, {500001, 0, ""}, {899998, 0, ""}, {899999, 8999, "d"},
          {899999, 0, ""}, {900000, 0, ""}},
         nullptr},
    };
    for (const Case& c : cases) {
        // The capture starts before the parse, so a line logged while parsing is caught as well as
        // one logged when the sheet is selected.
        engine::LogCapture capture;
        CXmlData xml = parseText(sheetOf(c.rows));
        ASSERT_TRUE(xml.isLoaded()) << c.what;
        xml.setWorkSheetCashing("S");
        // These nodes belong to the reader's libxml2 tree, so they may be used only while xml is
        // alive and still has its tree. The at() call throws if the sheet was not found, which
        // fails the test at once.
        xmlNode* sheet = xml.getWorkSheets().at("S");
        for (const Read& r : c.reads) {
            EXPECT_EQ(xml.getCachedValue(r.row, r.cell), r.text) << c.what << " at " << r.row << "," << r.cell;
            EXPECT_EQ(xml.getValue("S", r.row, r.cell), r.text) << c.what << ": the uncached lookup agrees";
            // The row's cells by column agree with the cached reads and sizes.
            std::vector<xmlNode*> cells = CXmlData::getCells(CXmlData::getRow(sheet, r.row));
            // This must stop the test on a mismatch, because the lines below index cells on the
            // strength of the size. For a row outside the sheet both sides have to come to the
            // same count.
            ASSERT_EQ(static_cast<int>(cells.size()), xml.getCachedValueSize(r.row)) << c.what << " row " << r.row;
            // Reads past the end of the row have no entry in cells; for them the two text lookups
            // above are the whole check.
            if (r.cell < static_cast<int>(cells.size())) {
                EXPECT_EQ(CXmlData::getCellText(cells[r.cell]), r.text) << c.what;
                // Fetching one cell must give the very same pointer as listing the row, including
                // at gaps and merged columns.
                EXPECT_EQ(CXmlData::getCell(CXmlData::getRow(sheet, r.row), r.cell), cells[r.cell]) << c.what;
            }
        }
        // Only lines that begin with the sheet's own prefix count as position reports. They are
        // gathered after all the reads, so a cached or uncached lookup that reported the same
        // problem again would make more than one line.
        std::vector<std::string> lines;
        for (const std::string& line : capture.lines()) {
            if (line.find("CXmlData: S: ") == 0) lines.push_back(line);
        }
        if (!c.logged) {
            EXPECT_TRUE(lines.empty()) << c.what << ": " << (lines.empty() ? "" : lines[0]);
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.what << ": one line for the sheet";
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.what << ": " << lines[0];
        }
        xml.setWorkSheetCashing("S");
        // The left side counts every captured line, the right only the sheet's position reports.
        // Equality therefore also means that nothing else was logged during the whole case: 0
        // lines in total for a clean sheet, 1 for a faulty one.
        EXPECT_EQ(capture.lines().size(), lines.size()) << c.what << ": selecting the sheet again logs nothing";
    }
}

TEST(CXmlData, SheetsByFirstAttributeLaterOneWinsUnknownIsEmpty) {
    CXmlData xml = parseText(kWorkbook);
    // Of the four Worksheet elements one has no attributes and two share a name, which leaves
    // Units and Twice. The ss prefix on one of them makes no difference.
    EXPECT_EQ(xml.getWorkSheets().size(), 2u) << "a Worksheet without attributes is skipped";
    xml.setWorkSheetCashing("Twice");
    // In the table of sheets a later sheet replaces an earlier one of the same name, whereas
    // getWorkSheet walks the document and stops at the first match. The two lookups therefore
    // disagree on duplicate names, and both results are pinned here.
    EXPECT_EQ(xml.getCachedValue(0, 0), "second");
    EXPECT_EQ(xml.getNodeText(xml.getWorkSheet("Twice")).find("first"), 0u) << "the linear lookup finds the first";

    engine::LogCapture capture;
    // Twice is still selected at this point, so the zeros below also show that an unknown name
    // drops the earlier selection instead of keeping its rows.
    xml.setWorkSheetCashing("Missing");
    EXPECT_EQ(xml.getCachedRowSize(), 0);
    EXPECT_EQ(xml.getCachedInt(0, 0), 0);
    EXPECT_EQ(xml.getCachedFloat(5, 3), 0.0f);
    EXPECT_TRUE(capture.lines().empty()) << "missing sheets, rows and cells read as 0 quietly";
}

// Every answer of the cached lookups and of getValue, cell by cell (one beyond each edge too).
std::vector<std::string> everyAnswer(CXmlData& xml, const std::vector<std::string>& sheets) {
    // The row and cell counts go into the list along with the values, so a change in a sheet's
    // shape shows up even if all the texts stay the same. The last sheet asked about is left
    // selected, and callers that care must select again.
    std::vector<std::string> answers;
    for (const std::string& sheet : sheets) {
        xml.setWorkSheetCashing(sheet);
        const int rows = xml.getCachedRowSize();
        answers.push_back(sheet + " rows " + std::to_string(rows));
        // Starting at -1 and ending at the count itself takes in one position before and one after
        // the valid range; the cell loop does the same. A sheet with no rows still gives answers
        // for rows -1 and 0.
        for (int row = -1; row <= rows; ++row) {
            const int cells = xml.getCachedValueSize(row);
            answers.push_back(std::to_string(row) + " cells " + std::to_string(cells));
            for (int cell = -1; cell <= cells; ++cell) {
                answers.push_back(xml.getCachedValue(row, cell) + "|" + std::to_string(xml.getCachedInt(row, cell)) + "|" +
                                  std::to_string(xml.getCachedDouble(row, cell)) + "|" + xml.getValue(sheet, row, cell));
            }
        }
    }
    return answers;
}

TEST(CXmlData, TextsKeptAfterTheTreeIsFreedAnswerAsTheTreeDid) {
    engine::LogCapture quiet; // text cells read as numbers are logged
    const std::string sample = datasheet::buildSampleWorkbook().toXml();
    for (const std::string& text : {std::string(kWorkbook), sample}) {
        CXmlData xml = parseText(text);
        ASSERT_TRUE(xml.isLoaded());
        std::vector<std::string> sheets = xml.getSheetNames();
        // A name no sheet has is asked for too, so the empty answers are compared before and after
        // as well.
        sheets.push_back("Nowhere");
        xml.setWorkSheetCashing(sheets.front());
        const std::string selected = xml.getCachedValue(0, 0);
        const std::vector<std::string> before = everyAnswer(xml, sheets);
        // The call to everyAnswer left "Nowhere" selected. A real sheet has to be selected before
        // the tree is freed, or the check that the selection survives would compare nothing
        // useful.
        xml.setWorkSheetCashing(sheets.front());
        xml.keepTextsAndFreeTree();
        EXPECT_FALSE(xml.hasTree());
        EXPECT_TRUE(xml.isLoaded());
        EXPECT_TRUE(xml.getWorkSheets().empty()) << "no elements to hand out any more";
        EXPECT_EQ(xml.getCachedValue(0, 0), selected) << "the selected sheet stays selected";
        std::vector<std::string> names = xml.getSheetNames();
        names.push_back("Nowhere");
        // Names must come back in the same order as well as with the same spelling, since the
        // lists are compared element by element.
        EXPECT_EQ(names, sheets);
        EXPECT_EQ(everyAnswer(xml, sheets), before);
        xml.keepTextsAndFreeTree(); // a second time changes nothing
        EXPECT_EQ(everyAnswer(xml, sheets), before);
    }
}

TEST(CXmlData, CheckedConversions) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
        // One flag covers both conversions: it is true if at least one of them logs. For
        // 11050051213205 the int is out of range while the double is exact, and that is enough.
        bool logged;
    };
    // A leading number is accepted and the rest ignored, so " -7x" gives -7 without a line.
    // "1e999" splits the two: the int stops at the e and gives 1, while the double overflows and
    // gives 0. "nan" counts as no number, though the C library's strtod would accept it.
    const Case cases[] = {
        {"", 0, 0.0, false},
        {"123", 123, 123.0, false},
        {" -7x", -7, -7.0, false},
        {"11050051213205", 0, 11050051213205.0, true}, // too big for an int, exact as a double
        {"abc", 0, 0.0, true},
        {"99999999999", 0, 99999999999.0, true},
        {"1e999", 1, 0.0, true},
        {"nan", 0, 0.0, true},
    };
    for (const Case& c : cases) {
        engine::LogCapture capture;
        EXPECT_EQ(CXmlData::textToInt(c.text, "test"), c.asInt) << c.text;
        EXPECT_EQ(CXmlData::textToDouble(c.text, "test"), c.asDouble) << c.text;
        EXPECT_EQ(capture.contains("test"), c.logged) << c.text;
    }
}

TEST(CXmlData, DamagedOrHostileDocumentsReadAsEmpty) {
    // From b on, each entity repeats the one before it twenty times, so c stands for 400 copies of
    // a and e for 160,000.
    const std::string billionLaughs = R"(<?xml version="1.0"?>
<!DOCTYPE Workbook [
 <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
 <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
 <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
 <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
 <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
]>
<Workbook><Worksheet Name="S"><Table><Row><Cell>5&c;</Cell><Cell>6&e;</Cell></Row></Table></Worksheet></Workbook>)";
    // With a single level of nesting this document still parses, so the result shows what the
    // reader itself does with a reference: the digit before it is kept and the reference adds
    // nothing.
    const std::string modest = R"(<?xml version="1.0"?>
<!DOCTYPE Workbook [
 <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
 <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
]>
<Workbook><Worksheet Name="S"><Table><Row><Cell>5&b;</Cell></Row></Table></Worksheet></Workbook>)";
    {
        CXmlData xml = parseText(modest);
        xml.setWorkSheetCashing("S");
        EXPECT_EQ(xml.getCachedValue(0, 0), "5") << "entity references are not expanded";
    }
    const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE Workbook [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<Workbook><Worksheet Name="S"><Table><Row><Cell>7&x;</Cell></Row></Table></Worksheet></Workbook>)";
    {
        // Two outcomes are accepted: the parse is refused and the cells read as empty, or it
        // succeeds and only the digit in front of the reference remains. A size of at most 1
        // covers both.
        CXmlData xml = parseText(billionLaughs);
        xml.setWorkSheetCashing("S");
        // libxml2 itself refuses the deep amplification; our reader never expands a reference either.
        EXPECT_LE(xml.getCachedValue(0, 0).size(), 1u);
        EXPECT_LE(xml.getCachedValue(0, 1).size(), 1u);
    }
    {
        CXmlData xml = parseText(external);
        xml.setWorkSheetCashing("S");
        EXPECT_EQ(xml.getCachedValue(0, 0), "7") << "no external entity is loaded";
    }
    // The cut falls after the complete first row but leaves elements open. Row 0 starts with 10,
    // so the 0 expected below means that a broken document is dropped as a whole and not read up
    // to the break.
    const std::string truncated = std::string(kWorkbook).substr(0, 400);
    for (const std::string& bad : {truncated, std::string("not xml"), std::string()}) {
        engine::LogCapture capture;
        CXmlData xml = parseText(bad);
        EXPECT_FALSE(xml.isLoaded());
        xml.setWorkSheetCashing("Units");
        EXPECT_EQ(xml.getCachedInt(0, 0), 0);
        // Empty input must read as not loaded, but no parse error line is asked of it.
        if (!bad.empty()) {
            EXPECT_TRUE(capture.contains("CXmlData: parse error"));
        }
    }
}

TEST(CXmlData, ReadsTheWorkbookFromAFileOrAZipEntry) {
    qmtest::TempFolder temp;
    datasheet::Workbook book;
    book.addSheet("S").addRow().num(31).text("b");
    // The plain file and the zip entry are written with different toXml arguments, so both forms
    // of the writer's output have to read the same.
    temp.writeFile("Data/book.xml", book.toXml(false));
    const std::string archive = temp.path("pack.zip");
    {
        // With a last argument of 0, zip_source_buffer neither copies nor frees the bytes, and
        // libzip reads them only in zip_close. This string must therefore live until the archive
        // is closed.
        const std::string xml = book.toXml(true);
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        zip_file_add(zip, "Data/book.xml", zip_source_buffer(zip, xml.data(), xml.size(), 0), 0);
        // The archive is written to disk here. Until this call succeeds there is nothing for the
        // reader to open.
        ASSERT_EQ(zip_close(zip), 0);
    }
    // The search roots belong to a singleton shared by all tests, so they are put back at the end.
    // The checks in between are EXPECTs, which carry on after a failure; an ASSERT there would
    // return before the roots are restored.
    auto saved = engine::FileUtils::getInstance().getSearchRoots();
    engine::FileUtils::getInstance().setSearchRoots({temp.root()});
    for (bool fromZip : {false, true}) {
        // The same relative name serves both ways: as a path under the search root, and as the
        // entry name inside the archive, which is given by its full path.
        CXmlData xml("Data/book.xml", fromZip, fromZip ? archive : "");
        xml.setWorkSheetCashing("S");
        EXPECT_EQ(xml.getCachedInt(0, 0), 31) << fromZip;
        EXPECT_EQ(xml.getCachedValue(0, 1), "b") << fromZip;
    }
    engine::LogCapture capture;
    CXmlData missing("Data/none.xml", false, "");
    EXPECT_TRUE(capture.contains("gave no workbook"));
    engine::FileUtils::getInstance().setSearchRoots(saved);
}

} // namespace
