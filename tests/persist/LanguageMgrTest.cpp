// Interface texts: the language and column map, the bounded formatter, table reading and damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/DefaultData.h"
#include "core/LanguageMgr.h"
#include "core/StartupFaults.h"
#include "TempFolder.h"
#include "TextTableWriter.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

LanguageMgr* mgr() { return LanguageMgr::getInstance(); }

// A table whose text of id i in column c is "<i>:<c>", with a few formats in column 1.
std::vector<texttable::Row> sampleRows(int lastId) {
    std::vector<texttable::Row> rows;
    // Ids run without gaps from the first table id, which is 3, so id n sits at index n - 3 and
    // sampleRows(60) has 58 rows.
    for (int id = LanguageMgr::kFirstTableId; id <= lastId; ++id) {
        texttable::Row row;
        row.key = id;
        for (int c = 0; c < texttable::kColumnCount; ++c) {
            row.texts[c] = std::to_string(id) + ":" + std::to_string(c);
        }
        rows.push_back(row);
    }
    return rows;
}

// The encoded bytes are gone once this returns, so the tests that read texts afterwards also show
// that the manager does not depend on the caller's buffer.
bool loadRows(const std::vector<texttable::Row>& rows) {
    const std::vector<std::uint8_t> bytes = texttable::encode(rows);
    return mgr()->setUIStrData(bytes.data(), bytes.size());
}

TEST(LanguageMgrLanguage, DeviceCodeGivesTypeAndColumn) {
    // Codes are matched whole and case counts: "ZH" and "english" fall back to type 0, and "cn" is
    // not CN, so it gives 3. Type and column are separate numberings. Types 8, 12 and 14 have no
    // column of their own and share column 1 with English.
    const struct {
        const char* language;
        const char* country;
        int type;
        int column;
    } cases[] = {
        {"en", "US", 0, 1},  {"zh", "CN", 2, 3},  {"zh", "TW", 3, 4},  {"zh", "", 3, 4},   {"zh", "cn", 3, 4},
        {"fr", "FR", 4, 8},  {"it", "", 5, 6},    {"de", "", 6, 5},    {"es", "", 7, 7},   {"nl", "", 8, 1},
        {"ru", "", 9, 15},   {"ko", "KR", 10, 0}, {"ja", "JP", 11, 2}, {"hu", "", 12, 1},  {"pt", "BR", 13, 10},
        {"ar", "", 14, 1},   {"in", "", 15, 9},   {"vi", "", 16, 11},  {"tr", "", 17, 12}, {"th", "", 18, 13},
        {"hi", "", 19, 14},  {"xx", "", 0, 1},    {"", "", 0, 1},      {"ZH", "CN", 0, 1}, {"english", "", 0, 1},
    };
    for (const auto& c : cases) {
        int countryAsked = 0;
        // The country comes through a callback so that it is only fetched when needed; the counter
        // proves one call for "zh" and none for the rest.
        const int type = LanguageMgr::languageTypeFromDevice(c.language, [&] {
            ++countryAsked;
            return std::string(c.country);
        });
        EXPECT_EQ(type, c.type) << c.language << "-" << c.country;
        EXPECT_EQ(LanguageMgr::getColumnOfLanguage(type), c.column) << c.language;
        EXPECT_EQ(countryAsked, std::string(c.language) == "zh" ? 1 : 0) << c.language;
    }
    // A null callback counts as an unknown country and must not be called.
    EXPECT_EQ(LanguageMgr::languageTypeFromDevice("zh", nullptr), 3);
}

TEST(LanguageMgrLanguage, TypesOutsideTheTableReadEnglish) {
    // 1 lies inside the range of types but belongs to no language; the others lie outside it.
    for (int type : {-1, 1, 20, 1000}) {
        EXPECT_EQ(LanguageMgr::getColumnOfLanguage(type), 1) << type;
    }
}

TEST(LanguageMgrLanguage, ImageNamesFollowTheLanguage) {
    // Only types 10 and 11 have images of their own: the plain name and "-jap". Every other type
    // here, a negative one included, gets "-eng".
    const struct {
        int type;
        const char* name;
    } cases[] = {
        {10, "Source/Button_OptionOk.png"},     {11, "Source/Button_OptionOk-jap.png"},
        {0, "Source/Button_OptionOk-eng.png"},  {2, "Source/Button_OptionOk-eng.png"},
        {3, "Source/Button_OptionOk-eng.png"},  {8, "Source/Button_OptionOk-eng.png"},
        {19, "Source/Button_OptionOk-eng.png"}, {-5, "Source/Button_OptionOk-eng.png"},
    };
    // The language type is shared through the singleton, so it is put back at the end.
    const int saved = mgr()->getLanguageType();
    for (const auto& c : cases) {
        mgr()->setLanguageType(c.type);
        EXPECT_EQ(mgr()->getResourceFileName("Source/Button_OptionOk"), c.name) << c.type;
    }
    mgr()->setLanguageType(saved);
}

TEST(LanguageMgrFormat, OnlyIntegerConversionsAreFormatted) {
    // A conversion that is not for integers stays as text and takes no number, so in "%s and %d"
    // the 7 goes to %d. "%*d" stays too, because its width would have to come from an argument.
    // Conversions beyond the last number are kept, surplus numbers are ignored, and a lone or
    // unfinished "%" is plain text. -1 under %u wraps to 4294967295.
    const struct {
        const char* format;
        std::vector<int> numbers;
        const char* expected;
    } cases[] = {
        {"%d Broccoli", {5}, "5 Broccoli"},
        {"Clear time : %d min %d sec", {0, 5}, "Clear time : 0 min 5 sec"},
        {"%i|%u|%x|%X|%o", {-3, 7, 255, 255, 8}, "-3|7|ff|FF|10"},
        {"%u", {-1}, "4294967295"},
        {"%5d|%-4d|%03d|%+d|% d", {1, 2, 3, 4, 5}, "    1|2   |003|+4| 5"},
        {"%.3d|%#x|%#d", {5, 255, 6}, "005|0xff|6"},
        {"%ld %lld %hd", {1, 2, 3}, "1 2 3"},
        {"100%% sure %d", {7}, "100% sure 7"},
        {"%s and %d", {7}, "%s and 7"},
        {"%n%p%f%c %d", {7}, "%n%p%f%c 7"},
        {"%*d", {3}, "%*d"},
        {"%d %d %d", {1, 2}, "1 2 %d"},
        {"no numbers", {1, 2}, "no numbers"},
        {"%d", {}, "%d"},
        {"ends with %", {1}, "ends with %"},
        {"%5", {1}, "%5"},
    };
    for (const auto& c : cases) {
        // The count travels with the pointer, so an empty list passes 0 and nothing is read from
        // it.
        EXPECT_EQ(LanguageMgr::formatText(c.format, c.numbers.data(), static_cast<int>(c.numbers.size())),
                  c.expected)
            << c.format;
    }
}

TEST(LanguageMgrFormat, ResultIsCutToTheBuffer) {
    const int one = 1;
    // One byte of the buffer is kept for the closing zero.
    const std::size_t limit = LanguageMgr::kTextBufferSize - 1;
    // The width asks for almost a billion characters, yet the result must stop at the limit. The
    // precision two lines below does the same with zeros.
    EXPECT_EQ(LanguageMgr::formatText("%999999999d", &one, 1).size(), limit);
    EXPECT_EQ(LanguageMgr::formatText(std::string(2000, 'x').c_str(), &one, 1), std::string(limit, 'x'));
    EXPECT_EQ(LanguageMgr::formatText("%.999999999d", &one, 1).size(), limit);

    // 300 two-byte characters: the cut falls inside one and drops it whole.
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
    const std::string cut = LanguageMgr::formatText(accents.c_str(), &one, 1);
    // Each character takes two bytes, so the odd limit would keep the first half of one. Dropping
    // that half leaves limit - 1 bytes of valid UTF-8.
    EXPECT_EQ(cut.size(), limit - 1);
    EXPECT_EQ(cut, accents.substr(0, limit - 1));
}

// These tests change the language and load tables into the shared manager. TearDown restores the
// type and empties the table by passing no data.
class LanguageMgrTableTest : public ::testing::Test {
protected:
    void SetUp() override { savedType = mgr()->getLanguageType(); }
    void TearDown() override {
        mgr()->setLanguageType(savedType);
        mgr()->setUIStrData(nullptr, 0);
    }
    int savedType = 0;
};

TEST_F(LanguageMgrTableTest, EveryColumnOfEveryRowReadsBack) {
    ASSERT_TRUE(loadRows(sampleRows(60)));
    // Ids 3 to 60 inclusive: 60 - 3 + 1 = 58.
    EXPECT_EQ(mgr()->getRowCount(), 58);
    for (int id = 3; id <= 60; ++id) {
        // The expected text names its own id and column, so a read that is off by one row or
        // column shows at once.
        for (int c = 0; c < LanguageMgr::kColumnCount; ++c) {
            EXPECT_EQ(mgr()->getUIStr(c, id, 0, 0, 0), std::to_string(id) + ":" + std::to_string(c));
        }
    }
}

TEST_F(LanguageMgrTableTest, IdsAndColumnsOutsideTheTableAreEmpty) {
    ASSERT_TRUE(loadRows(sampleRows(10)));
    // The table holds ids 3 to 10 and columns 0 to 15, so 2, 11, -1 and 16 lie just outside. The
    // last two ids are extreme: subtracting the first id from the smallest int would overflow.
    // That value is written as -2147483647 - 1 because 2147483648 does not fit an int.
    for (const auto& [column, id] : std::vector<std::pair<int, int>>{{1, 0}, {1, 2}, {1, 11}, {1, -1}, {-1, 5}, {16, 5},
                                                                     {1, 1 << 30}, {1, -2147483647 - 1}}) {
        EXPECT_EQ(mgr()->getUIStr(column, id, 0, 0, 0), "") << column << "/" << id;
    }
}

TEST_F(LanguageMgrTableTest, NumbersAreFormattedByTheCallersRule) {
    std::vector<texttable::Row> rows = sampleRows(23);
    // Rows start at id 3, hence the index 9 - 3.
    rows[9 - 3] = texttable::sameInEveryColumn(9, "T %d:%d");
    rows[23 - 3] = texttable::sameInEveryColumn(23, "N %d %%");
    ASSERT_TRUE(loadRows(rows));
    // Numbers are put in when a is not zero or c is 2. Without either, the stored text comes back
    // untouched, "%%" included, so a caller that wants to show a zero has to pass c = 2.
    const struct {
        int id, a, b, c;
        const char* expected;
    } cases[] = {
        {9, 0, 5, 2, "T 0:5"},      // the clear time passes c = 2: both numbers even with a = 0
        {9, 3, 4, 0, "T 3:4"},      // both numbers non-zero
        {9, 3, 0, 0, "T 3:%d"},     // a alone
        {9, 0, 5, 0, "T %d:%d"},    // a = 0 without c = 2: stored text, b ignored
        {23, 7, 0, 0, "N 7 %"},     // formatted: "%%" becomes "%"
        {23, 0, 0, 0, "N %d %%"},   // not formatted: stored as it is
        {23, 0, 0, 2, "N 0 %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mgr()->getUIStr(1, c.id, c.a, c.b, c.c), c.expected) << c.id << " " << c.a << " " << c.b;
    }
}

TEST_F(LanguageMgrTableTest, SystemStringReadsTheColumnOfTheCurrentLanguage) {
    ASSERT_TRUE(loadRows(sampleRows(60)));
    // The language type is turned into a column first: 11 reads column 2, 9 reads column 15, and
    // the unknown 25 reads column 1. The exit question is id 42.
    const struct {
        int type;
        const char* text;
    } cases[] = {{11, "42:2"}, {8, "42:1"}, {10, "42:0"}, {9, "42:15"}, {3, "42:4"}, {25, "42:1"}};
    for (const auto& c : cases) {
        mgr()->setLanguageType(c.type);
        EXPECT_EQ(mgr()->getSystemString(QM_SYSTEM_STRING_STATE_EXIT_QUESTION, 0, 0, 0), c.text) << c.type;
    }
}

TEST_F(LanguageMgrTableTest, TextEndsAtItsFirstZeroByte) {
    std::vector<std::uint8_t> bytes = texttable::encode(sampleRows(3));
    // Column 0 of the only row is "3:0" plus its zero (length 4): put a zero in the middle.
    bytes[4 + 4 + 4 + 1] = 0;
    // The stored length still covers the real closing zero, so the table is accepted in spite of
    // the early one.
    ASSERT_TRUE(mgr()->setUIStrData(bytes.data(), bytes.size()));
    EXPECT_EQ(mgr()->getUIStr(0, 3, 0, 0, 0), "3");
    // The next column is found by the stored length, not by the first zero byte, so it is not
    // shifted.
    EXPECT_EQ(mgr()->getUIStr(1, 3, 0, 0, 0), "3:1");
}

TEST_F(LanguageMgrTableTest, EveryTruncationIsRejected) {
    const std::vector<std::uint8_t> whole = texttable::encode(sampleRows(5));
    engine::LogCapture log;
    // Runs from no bytes to one byte short, so the cut falls in turn inside the row count, a key,
    // a length and a text. None may leave a partly filled table.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // Iterator offsets are signed, hence the cast.
        std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(size));
        EXPECT_FALSE(mgr()->setUIStrData(part.data(), part.size())) << size;
        EXPECT_EQ(mgr()->getRowCount(), 0);
        EXPECT_EQ(mgr()->getUIStr(1, 3, 0, 0, 0), "");
    }
    EXPECT_TRUE(log.contains("uistr_e2.dat is damaged"));
    std::vector<std::uint8_t> longer = whole;
    longer.insert(longer.end(), {1, 2, 3}); // bytes after the last row do no harm
    EXPECT_TRUE(mgr()->setUIStrData(longer.data(), longer.size()));
}

TEST_F(LanguageMgrTableTest, DamagedCountsAndLengthsAreRejected) {
    const std::vector<std::uint8_t> good = texttable::encode(sampleRows(4));
    // Writes four bytes with the lowest first, as the table stores its integers: 100000 is
    // 0x000186A0 and becomes A0 86 01 00.
    auto putInt = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    const std::size_t firstLength = 8; // row count, key, then column 0's length
    // The table has two rows, ids 3 and 4, so a count of 3 asks for one more than the bytes hold.
    // The first text is "3:0" with its zero, length 4; a length of 3 would leave it without an
    // end. The values with the top bit set are negative when read as signed integers.
    const struct {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    } cases[] = {
        {"negative row count", 0, 0xFFFFFFFFu},
        {"row count beyond the file", 0, 3},
        {"huge row count", 0, 0x7FFFFFFFu},
        {"zero length", firstLength, 0},
        {"negative length", firstLength, 0x80000000u},
        {"length past the end", firstLength, 100000},
        {"length that skips the zero byte", firstLength, 3},
    };
    engine::LogCapture log;
    for (const auto& c : cases) {
        // A fresh copy for each case, so only one number is wrong at a time.
        std::vector<std::uint8_t> bytes = good;
        putInt(bytes, c.at, c.value);
        EXPECT_FALSE(mgr()->setUIStrData(bytes.data(), bytes.size())) << c.what;
        EXPECT_EQ(mgr()->getRowCount(), 0) << c.what;
    }
    // A null pointer is refused whatever size comes with it.
    EXPECT_FALSE(mgr()->setUIStrData(nullptr, 100));
}

TEST_F(LanguageMgrTableTest, LoadReadsTheFileThroughTheSearchRoots) {
    qmtest::TempFolder folder;
    const std::vector<std::string> savedRoots = engine::FileUtils::getInstance().getSearchRoots();
    // The temporary folder becomes the only search root, so no other copy of the table can be
    // found.
    engine::FileUtils::getInstance().setSearchRoots({folder.root()});
    ASSERT_TRUE(texttable::writeFile(folder.path(LanguageMgr::kTableFile), sampleRows(20)));
    mgr()->loadUIStr();
    // Ids 3 to 20 make 18 rows.
    EXPECT_EQ(mgr()->getRowCount(), 18);
    EXPECT_EQ(mgr()->getUIStr(5, 20, 0, 0, 0), "20:5");

    std::filesystem::remove(folder.path(LanguageMgr::kTableFile));
    {
        engine::LogCapture log;
        // A failed load must also drop the table read before: the count falls from 18 to 0 instead
        // of keeping the old texts.
        mgr()->loadUIStr();
        EXPECT_TRUE(log.contains("every interface text is empty"));
    }
    EXPECT_EQ(mgr()->getRowCount(), 0);
    engine::FileUtils::getInstance().setSearchRoots(savedRoots);
}

TEST(LanguageMgrBuiltIn, TablesFormatTheirNumbers) {
    LanguageMgr* m = mgr();
    // The built-in tables put zeros in as they are, with no third number. getUIStr with the same
    // zeros would return the stored "%d".
    EXPECT_EQ(m->getStringEnglish(9, 0, 5), "Clear time : 0 min 5 sec");
    EXPECT_EQ(m->getStringEnglish(3, 12, 0), "12 Broccoli");
    EXPECT_EQ(m->getStringEnglish(23, 0, 0), "Insufficient broccoli.\nNeeded broccoli : 0");
    EXPECT_EQ(m->getStringEnglish(42, 0, 0), "Are you sure you want to quit the game?");
    // For the Korean and Japanese texts only the number is looked for, which is enough to show
    // that it was filled in.
    EXPECT_NE(m->getStringKorean(35, 777, 0).find("777"), std::string::npos);
    EXPECT_NE(m->getStringJapanese(24, 31, 0).find("31"), std::string::npos);
    // Ids 44 and 45 have the same text in the Chinese tables as in the Korean one.
    EXPECT_EQ(m->getStringChinese_Hans(44, 0, 0), m->getStringKorean(44, 0, 0));
    EXPECT_EQ(m->getStringChinese_Hant(45, 0, 0), m->getStringKorean(45, 0, 0));
}

TEST(LanguageMgrBuiltIn, TablesCoverTheirIds) {
    // These four tables have a gap at ids 34 to 38, while the Korean one runs from 0 to 45 without
    // a gap. The loop starts at -1 and ends at 47 to test both outer edges.
    const LanguageMgr::BuiltInTable partial[] = {LanguageMgr::BUILT_IN_CHINESE_HANS, LanguageMgr::BUILT_IN_CHINESE_HANT,
                                                 LanguageMgr::BUILT_IN_JAPANESE, LanguageMgr::BUILT_IN_ENGLISH};
    for (int id = -1; id <= 47; ++id) {
        const bool inKorean = id >= 0 && id <= 45;
        EXPECT_EQ(LanguageMgr::getBuiltInFormat(LanguageMgr::BUILT_IN_KOREAN, id) != nullptr, inKorean) << id;
        for (auto table : partial) {
            const bool covered = (id >= 0 && id <= 33) || (id >= 39 && id <= 45);
            EXPECT_EQ(LanguageMgr::getBuiltInFormat(table, id) != nullptr, covered) << table << "/" << id;
        }
    }
    // An id without a built-in format gives an empty text, both in the gap (34) and past the end
    // (46).
    EXPECT_EQ(mgr()->getStringEnglish(34, 1, 2), "");
    EXPECT_EQ(mgr()->getStringKorean(46, 1, 2), "");
}

TEST(LanguageMgrSamplePack, EveryShownIdHasATextInEveryColumn) {
    // The folder comes from a macro set by the build, so the real sample file is read by its full
    // path.
    const std::string path = std::string(QM_SAMPLE_ASSETS_DIR) + "/" + LanguageMgr::kTableFile;
    const std::vector<std::uint8_t> bytes = engine::FileUtils::getInstance().getFileData(path);
    ASSERT_TRUE(mgr()->setUIStrData(bytes.data(), bytes.size())) << path;
    // Ids 3 to 60 need at least 58 rows; a longer pack is allowed.
    EXPECT_GE(mgr()->getRowCount(), 58);
    for (int id = 6; id <= 60; ++id) {
        for (int c = 0; c < LanguageMgr::kColumnCount; ++c) {
            EXPECT_FALSE(mgr()->getUIStr(c, id, 0, 0, 0).empty()) << id << "/" << c;
        }
    }
    // a is 0 here, so c = 2 is what makes both numbers appear.
    EXPECT_EQ(mgr()->getUIStr(7, 9, 0, 5, 2), "Clear time : 0 min 5 sec");
    EXPECT_EQ(mgr()->getUIStr(1, 42, 0, 0, 0), "Are you sure you want to quit the game?");
    // The Korean, Japanese and both Chinese columns hold those languages: the built-in tables'
    // texts, and the pack's own where the tables have none.
    EXPECT_EQ(mgr()->getUIStr(0, 42, 0, 0, 0), LanguageMgr::getBuiltInFormat(LanguageMgr::BUILT_IN_KOREAN, 42));
    EXPECT_EQ(mgr()->getUIStr(2, 42, 0, 0, 0), LanguageMgr::getBuiltInFormat(LanguageMgr::BUILT_IN_JAPANESE, 42));
    // The expected text is given as UTF-8 bytes, so the check does not depend on the encoding of
    // the source file.
    EXPECT_EQ(mgr()->getUIStr(3, 60, 0, 0, 0), "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87");
    // a is 70, so the number is filled in. The "70" stands in a literal of its own because a hex
    // escape would otherwise swallow the digits after it.
    EXPECT_EQ(mgr()->getUIStr(4, 35, 70, 0, 0), "\xe8\xab\x8b\xe6\xb1\x82\xe5\xb7\xb2\xe8\x99\x95\xe7\x90\x86\xef\xbc\x8c"
                                                "\xe5\xb7\xb2\xe7\x99\xbc\xe6\x94\xbe" "70" "\xe9\x87\x91\xe5\xb9\xa3\xe3\x80\x82");
    EXPECT_EQ(mgr()->getUIStr(8, 46, 0, 0, 0), "Vibration");
    EXPECT_EQ(mgr()->getUIStr(15, 24, 90, 0, 0), "Insufficient DNA.\nNeeded DNA : 90");
    // No fixture cleans up after this test, so it empties the shared table itself.
    mgr()->setUIStrData(nullptr, 0);
}

} // namespace

// A start-up file that is missing or damaged is listed among the start-up's faults, by the part it
// is about; a sound one clears its part again.
TEST(StartupFaultsTest, DamagedStartUpFilesAreListedByTheirPart) {
    qmtest::TempFolder folder;
    const std::vector<std::string> savedRoots = engine::FileUtils::getInstance().getSearchRoots();
    engine::FileUtils::getInstance().setSearchRoots({folder.root()});
    StartupFaults* faults = StartupFaults::getInstance();
    const std::vector<std::uint8_t> encoded = texttable::encode(sampleRows(20));
    // The encoded table as a string, so that binary tables and XML text fit the same field of the
    // cases.
    const std::string table(encoded.begin(), encoded.end());
    // Each case pairs a file with the call that reads it and the part that must be reported. Half
    // a table counts as damaged, and a well-formed workbook still counts as a fault when the
    // expected sheets are absent.
    const struct {
        const char* what;
        const char* file;
        std::string bytes; // "" removes the file
        std::function<void()> read;
        const char* area;  // nullptr: no fault
    } cases[] = {
        {"a sound text table", LanguageMgr::kTableFile, table, [] { LanguageMgr::getInstance()->loadUIStr(); }, nullptr},
        {"a text table cut short", LanguageMgr::kTableFile, table.substr(0, table.size() / 2),
         [] { LanguageMgr::getInstance()->loadUIStr(); }, StartupFaults::kTextTable},
        {"no text table", LanguageMgr::kTableFile, "", [] { LanguageMgr::getInstance()->loadUIStr(); },
         StartupFaults::kTextTable},
        {"a data sheet that is no workbook", DefaultData::kDataFileName, "<html></html>",
         [] { DefaultData::getInstance()->initDefaultData(); }, StartupFaults::kDataSheet},
        {"a workbook without the game's sheets", DefaultData::kDataFileName,
         "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
         "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"Tribute\"><Table/>"
         "</Worksheet></Workbook>",
         [] { DefaultData::getInstance()->initDefaultData(); }, StartupFaults::kDataSheet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case reported, so that the first fault in the list belongs to
        // this one.
        faults->clearAll();
        if (c.bytes.empty()) {
            // Removing a file that is not there is no error, so the case does not depend on what
            // ran before it.
            std::filesystem::remove(folder.path(c.file));
        } else {
            folder.writeFile(c.file, c.bytes);
        }
        c.read();
        if (c.area == nullptr) {
            EXPECT_FALSE(faults->any());
        } else {
            // Stops the test when the list is empty, because front() needs at least one entry.
            ASSERT_TRUE(faults->any());
            EXPECT_EQ(faults->faults().front().area, c.area);
        }
    }
    // The faults, the text table and the search roots are shared, so later tests get them back
    // empty or as they were.
    faults->clearAll();
    LanguageMgr::getInstance()->setUIStrData(nullptr, 0);
    engine::FileUtils::getInstance().setSearchRoots(savedRoots);
}
