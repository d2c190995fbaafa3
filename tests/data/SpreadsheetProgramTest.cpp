// The data sheet as a spreadsheet program saves it: every table and stage read from LibreOffice
// Calc's files equals what the writer's own file gives.
//
// The fixtures in tests/data/sheets/ were made with LibreOffice 7.4 (Debian's
// libreoffice-calc-nogui, installed by hand; the tests need no spreadsheet program):
//
//   build/dev/tools/datasheet/make_datasheet pack
//   soffice --headless --convert-to 'xml:MS Excel 2003 XML' --outdir direct pack/Data/QMD_Data.xml
//   soffice --headless --convert-to ods --outdir ods pack/Data/QMD_Data.xml
//   soffice --headless --convert-to 'xml:MS Excel 2003 XML' --outdir viaods ods/QMD_Data.ods
//   gzip -9n -c direct/QMD_Data.xml > QMD_Data.calc.xml.gz
//
// The file saved by way of .ods came out byte for byte the same as the direct one (cmp), so one
// file stands for both. merges.calc.xml is Calc's save of merges.fods, a small designer's sheet
// with a merged cell, gaps in rows and a run of empty rows:
//
//   soffice --headless --convert-to 'xml:MS Excel 2003 XML' merges.fods   (then renamed)
//
// Calc writes no cell comments in this format (neither reads nor saves them), so comments are
// covered by the hand-written cases of CXmlDataTest.
#include <gtest/gtest.h>

#include "SampleDataSheet.h"
#include "core/CXmlData.h"
#include "core/DefaultData.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

const std::string kSheets = QM_SHEETS_DIR;

// The CRC-32 of the writer's sample sheet the Calc fixture was made from: when the sample pack's
// sheet changes, the fixture must be made again with the commands above.
constexpr unsigned long kSampleCrcAtConversion = 0x55e80806UL;

std::string readPlain(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readGzip(const std::string& path) {
    std::string bytes;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return bytes;
    char buffer[1 << 16];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    gzclose(file);
    return bytes;
}

template <class... Values>
void line(std::ostream& out, const std::string& label, Values... values) {
    out << label;
    ((out << ' ' << values), ...);
    out << '\n';
}

template <class T, std::size_t N>
void array(std::ostream& out, const T (&values)[N]) {
    for (const T& value : values) out << ' ' << value;
}

// Every table the start-up reads and every stage's costs and objects, one line a record, with the
// log the reads wrote. The random source is the same fixed sequence for every decode.
struct Decoded {
    std::string tables;
    std::vector<std::string> log;
};

Decoded decodeEverything(const std::string& xml) {
    engine::LogCapture capture;
    int draws = 0;
    engine::sys::ScopedRandomSource source([&] { return draws++; });
    DefaultData* data = DefaultData::getInstance();
    data->initDefaultData(std::make_unique<CXmlData>(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
    std::ostringstream out;
    out.precision(9);
    for (std::size_t i = 0; i < data->vecTestisClass.size(); ++i) line(out, "TestisClass", i, data->vecTestisClass[i]);
    for (const TESTIS_STAT& s : data->vecTestisStat) {
        line(out, "TestisAbility", s.nGrowCnt, s.nShrinkCnt, s.nMaxLine, s.fProduceTime, s.fUnused, s.fDamageRate);
    }
    for (const ESTROGEN_STAT& s : data->vecEstrogenStat) line(out, "Estrogen", s.nLoseCnt, s.nPoisonSec, s.fSpeed, s.nTapCnt);
    for (const auto* list : {&data->vecTadpoleStat, &data->vecETadpoleStat}) {
        for (const TADPOLE_STAT& s : *list) {
            out << (list == &data->vecTadpoleStat ? "SpermClass" : "e_SpermClass");
            array(out, s.fStat);
            array(out, s.nStat);
            out << '\n';
        }
    }
    for (const EVOLUTION_INFO& e : data->vecEvolutionInfo) {
        out << "Evolution";
        array(out, e.fPercent);
        line(out, "", e.nBroccoli, e.nDna);
    }
    for (const TRIBUTE_INFO& t : data->vecTributeInfo) {
        out << "Tribute";
        array(out, t.nValue);
        out << '\n';
    }
    for (const SEARCH_AREA_INFO& a : data->vecSearchAreaInfo) {
        line(out, "SearchArea", a.nValue0, a.nStamina, a.nGold, a.fGoldPercent, a.fStaminaPercent, a.nDnaMin, a.nDnaMax,
             a.nValue7, a.nValue8, a.nBroccoliMin, a.nBroccoliMax);
    }
    for (int stage = 0; stage < DefaultData::kStageCount; ++stage) {
        const std::string name = "stage " + std::to_string(stage);
        out << name << " costs";
        array(out, data->readStageConsume(stage).nValue);
        out << '\n';
        data->readStageData(stage);
        for (int camp = TESTIS_TYPE_USER; camp <= TESTIS_TYPE_COM4; ++camp) {
            for (const TESTIS_INFO& b : *data->getStageTestisList(camp)) {
                line(out, name + " camp " + std::to_string(camp), b.nX, b.nY, b.nClass, b.nNeutralCnt, b.nCaptureCnt,
                     b.nNeutralDigit, b.nStartCnt, b.nTadpoleType, b.nAIMode, b.nAtkType, b.nTargetRule, b.nGrowCond,
                     b.nCutRule, b.nAIDelay);
            }
        }
        for (const WALL_INFO& w : data->vecWallInfo) line(out, name + " wall", w.nX, w.nY, w.nLook);
        for (const ESTROGEN_INFO& e : data->vecEstrogenInfo) {
            line(out, name + " hazard", e.nX, e.nY, e.nDelay, e.nCopies, e.nLevel);
        }
    }
    return Decoded{out.str(), capture.lines()};
}

// The first line where two dumps part, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int n = 1;; ++n) {
        const bool moreLeft = static_cast<bool>(std::getline(left, l));
        const bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight) return "none";
        if (l != r || moreLeft != moreRight) return "line " + std::to_string(n) + ": \"" + l + "\" vs \"" + r + "\"";
    }
}

TEST(SpreadsheetProgram, CalcsSaveOfTheSampleSheetDecodesAsTheWritersOwnFile) {
    const std::string calc = readGzip(kSheets + "/QMD_Data.calc.xml.gz");
    ASSERT_GT(calc.size(), 100000u) << "fixture missing";
    ASSERT_NE(calc.find("ss:Index="), std::string::npos) << "the fixture carries the spreadsheet program's gaps";
    const std::string writer = datasheet::buildSampleWorkbook().toXml();
    const unsigned long crc =
        crc32(0L, reinterpret_cast<const Bytef*>(writer.data()), static_cast<uInt>(writer.size()));
    const std::string hint = crc == kSampleCrcAtConversion
                                 ? std::string()
                                 : " (the sample sheet changed since the fixture was saved: make it again as the "
                                   "comment at the top of this file says)";

    const Decoded expected = decodeEverything(writer);
    const Decoded saved = decodeEverything(calc);
    // The dump covers the campaign: a line per record, thousands of them.
    EXPECT_GT(std::count(expected.tables.begin(), expected.tables.end(), '\n'), 3000);
    // Compared whole, reported by the first line that differs (the dumps are long).
    EXPECT_TRUE(saved.tables == expected.tables) << "first difference at " << firstDifference(saved.tables, expected.tables) << hint;
    EXPECT_EQ(saved.log, expected.log) << "the spreadsheet program's file logs nothing the writer's does not" << hint;
}

TEST(SpreadsheetProgram, MergedCellsGapsAndEmptyRowsAsCalcSavesThem) {
    const std::string bytes = readPlain(kSheets + "/merges.calc.xml");
    ASSERT_FALSE(bytes.empty()) << "fixture missing";
    engine::LogCapture capture;
    CXmlData xml(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    xml.setWorkSheetCashing("Notes");
    // The designer's grid, row by row, as it shows in the spreadsheet program.
    const std::vector<std::vector<std::string>> grid = {
        {"Wave", "", "", "4", ""},
        {"10", "", "30", "40", ""},
        {"", "", "", "", ""},
        {"", "", "", "", ""},
        {"x", "", "", "", "50"},
    };
    EXPECT_EQ(xml.getCachedRowSize(), 5);
    for (std::size_t row = 0; row < grid.size(); ++row) {
        for (std::size_t cell = 0; cell < grid[row].size(); ++cell) {
            EXPECT_EQ(xml.getCachedValue(static_cast<int>(row), static_cast<int>(cell)), grid[row][cell])
                << row << "," << cell;
        }
    }
    EXPECT_EQ(xml.getCachedInt(1, 2), 30);
    EXPECT_FALSE(capture.contains("CXmlData")) << "nothing in Calc's file is misplaced";
}

} // namespace
