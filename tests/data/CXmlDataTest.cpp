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

CXmlData parseText(const std::string& xml) {
    return CXmlData(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size());
}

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

TEST(CXmlData, CellsAndRowsArePositionsOfTheirElements) {
    CXmlData xml = parseText(kWorkbook);
    ASSERT_TRUE(xml.isLoaded());
    xml.setWorkSheetCashing("Units");
    struct Case {
        int row, cell;
        std::string text;
    };
    const Case cases[] = {
        {0, 0, "10"}, {0, 1, "11"},
        {0, 2, "13"},           // ss:Index is not honoured: the fourth column is read as the third
        {0, 3, ""},             // past the row's cells
        {1, 0, "  42 apples"},  // ss:Index on a Row does not skip rows
        {1, 1, "7note"},        // comment text follows the value
        {1, 2, ""},             // an empty Cell element still counts
        {1, 3, "&<x"},          // entities and CDATA are text
        {2, 0, "2.5"},          // rows run on through the sheet's second Table
        {3, 0, ""}, {-1, 0, ""}, {0, -1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(xml.getCachedValue(c.row, c.cell), c.text) << c.row << "," << c.cell;
    EXPECT_EQ(xml.getCachedRowSize(), 3);
    EXPECT_EQ(xml.getCachedValueSize(1), 4) << "whitespace between cells is not a cell";
    EXPECT_EQ(xml.getValue("Units", 1, 1), "7note") << "the uncached lookup agrees";
    EXPECT_EQ(xml.getCachedInt(1, 0), 42) << "leading number read, trailing text ignored";
    EXPECT_FLOAT_EQ(xml.getCachedFloat(2, 0), 2.5f);
}

TEST(CXmlData, SheetsByFirstAttributeLaterOneWinsUnknownIsEmpty) {
    CXmlData xml = parseText(kWorkbook);
    EXPECT_EQ(xml.getWorkSheets().size(), 2u) << "a Worksheet without attributes is skipped";
    xml.setWorkSheetCashing("Twice");
    EXPECT_EQ(xml.getCachedValue(0, 0), "second");
    EXPECT_EQ(xml.getNodeText(xml.getWorkSheet("Twice")).find("first"), 0u) << "the linear lookup finds the first";

    engine::LogCapture capture;
    xml.setWorkSheetCashing("Missing");
    EXPECT_EQ(xml.getCachedRowSize(), 0);
    EXPECT_EQ(xml.getCachedInt(0, 0), 0);
    EXPECT_EQ(xml.getCachedFloat(5, 3), 0.0f);
    EXPECT_TRUE(capture.lines().empty()) << "missing sheets, rows and cells read as 0 quietly";
}

// Every answer of the cached lookups and of getValue, cell by cell (one beyond each edge too).
std::vector<std::string> everyAnswer(CXmlData& xml, const std::vector<std::string>& sheets) {
    std::vector<std::string> answers;
    for (const std::string& sheet : sheets) {
        xml.setWorkSheetCashing(sheet);
        const int rows = xml.getCachedRowSize();
        answers.push_back(sheet + " rows " + std::to_string(rows));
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
        sheets.push_back("Nowhere");
        xml.setWorkSheetCashing(sheets.front());
        const std::string selected = xml.getCachedValue(0, 0);
        const std::vector<std::string> before = everyAnswer(xml, sheets);
        xml.setWorkSheetCashing(sheets.front());
        xml.keepTextsAndFreeTree();
        EXPECT_FALSE(xml.hasTree());
        EXPECT_TRUE(xml.isLoaded());
        EXPECT_TRUE(xml.getWorkSheets().empty()) << "no elements to hand out any more";
        EXPECT_EQ(xml.getCachedValue(0, 0), selected) << "the selected sheet stays selected";
        std::vector<std::string> names = xml.getSheetNames();
        names.push_back("Nowhere");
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
        bool logged;
    };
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
    const std::string billionLaughs = R"(<?xml version="1.0"?>
<!DOCTYPE Workbook [
 <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
 <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
 <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
 <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
 <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
]>
<Workbook><Worksheet Name="S"><Table><Row><Cell>5&c;</Cell><Cell>6&e;</Cell></Row></Table></Worksheet></Workbook>)";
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
    const std::string truncated = std::string(kWorkbook).substr(0, 400);
    for (const std::string& bad : {truncated, std::string("not xml"), std::string()}) {
        engine::LogCapture capture;
        CXmlData xml = parseText(bad);
        EXPECT_FALSE(xml.isLoaded());
        xml.setWorkSheetCashing("Units");
        EXPECT_EQ(xml.getCachedInt(0, 0), 0);
        if (!bad.empty()) {
            EXPECT_TRUE(capture.contains("CXmlData: parse error"));
        }
    }
}

TEST(CXmlData, ReadsTheWorkbookFromAFileOrAZipEntry) {
    qmtest::TempFolder temp;
    datasheet::Workbook book;
    book.addSheet("S").addRow().num(31).text("b");
    temp.writeFile("Data/book.xml", book.toXml(false));
    const std::string archive = temp.path("pack.zip");
    {
        const std::string xml = book.toXml(true);
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        zip_file_add(zip, "Data/book.xml", zip_source_buffer(zip, xml.data(), xml.size(), 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    auto saved = engine::FileUtils::getInstance().getSearchRoots();
    engine::FileUtils::getInstance().setSearchRoots({temp.root()});
    for (bool fromZip : {false, true}) {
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
