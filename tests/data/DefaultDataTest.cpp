// The balancing tables read at start-up, their lookups, the stage costs, and the sample pack's data
// sheet as a campaign.
#include <gtest/gtest.h>

#include "DataSheetWriter.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "SampleDataSheet.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <memory>

namespace {

// The reader is handed over as a unique_ptr because initDefaultData takes ownership of it; the
// singleton's m_pXmlData is read after loading by the tests below.
std::unique_ptr<CXmlData> readerOf(const std::string& xml) {
    return std::make_unique<CXmlData>(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size());
}

// Search roots are changed only for the duration of the load. The tables stay in the DefaultData
// singleton afterwards, so each later test sees them until it loads or sets its own.
void loadSamplePack() {
    auto saved = engine::FileUtils::getInstance().getSearchRoots();
    engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
    engine::LogCapture quiet;
    DefaultData::getInstance()->initDefaultData();
    engine::FileUtils::getInstance().setSearchRoots(saved);
}

// These sizes hold for a full workbook, a damaged one and none at all, because rows that cannot be
// read become zeros instead of being left out. Code that indexes the tables can rely on that.
void expectFixedCounts(const DefaultData* data) {
    EXPECT_EQ(data->vecTestisClass.size(), 11u);
    EXPECT_EQ(data->vecTestisStat.size(), 6u);
    EXPECT_EQ(data->vecEstrogenStat.size(), 6u);
    EXPECT_EQ(data->vecTadpoleStat.size(), 45u);
    EXPECT_EQ(data->vecETadpoleStat.size(), 45u);
    EXPECT_EQ(data->vecEvolutionInfo.size(), 45u);
    EXPECT_EQ(data->vecTributeInfo.size(), 12u);
    EXPECT_EQ(data->vecSearchAreaInfo.size(), 12u);
}

TEST(DefaultData, SamplePackLoadsWithEveryCountTwiceOver) {
    engine::LogCapture capture;
    loadSamplePack();
    DefaultData* data = DefaultData::getInstance();
    expectFixedCounts(data);
    EXPECT_EQ(data->m_pXmlData->getSheetNames().size(), 10u);
    EXPECT_FALSE(data->m_pXmlData->hasTree()) << "only the texts are kept once every table is read";
    data->m_pXmlData->setWorkSheetCashing("Stage_Data");
    EXPECT_EQ(data->m_pXmlData->getCachedRowSize(), 496);
    data->m_pXmlData->setWorkSheetCashing("StageConsume");
    EXPECT_EQ(data->m_pXmlData->getCachedRowSize(), 248);
    // Loading again into the same singleton must replace the rows. If a reader appended,
    // vecTestisClass would now hold 22 entries instead of 11.
    loadSamplePack();
    expectFixedCounts(data);
    // The table runs from the highest class down: index 0 is class 11 and index 10 is class 1.
    EXPECT_GT(data->vecTestisClass[0], data->vecTestisClass[10]) << "class 11 is the biggest";
}

TEST(DefaultData, StartUpLogsEachReaderInOrder) {
    engine::LogCapture capture;
    datasheet::Workbook book;
    datasheet::Sheet& tribute = book.addSheet("Tribute");
    // Columns 2 and 3 become nTime 0 and nTime 1, so this row logs 9 and 21. It is the only row of
    // the only sheet, and the other 11 of the 12 tribute entries are read as zeros.
    tribute.addRow().num(0).num(0).num(9).num(21);
    DefaultData::getInstance()->initDefaultData(readerOf(book.toXml()));
    std::vector<std::string> banners;
    for (const std::string& line : capture.lines()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It keeps the readers' banners and drops the lines with values.
        if (line.rfind("init", 0) == 0) banners.push_back(line);
    }
    // The numbers are part of the logged text and are compared exactly, as is the order. The
    // closing initDefaultData line comes after all the readers have finished.
    EXPECT_EQ(banners, std::vector<std::string>({
                           "initTestisClassData 341", "initTestisClassData 358", "initTestisAbilityData 363",
                           "initTestisAbilityData 385", "initEstrogen 390", "initEstrogen 410", "initSpermClass 415",
                           "initSpermClass 447", "initESpermClass 452", "initESpermClass 481",
                           "initEvolutionInfo 486", "initEvolutionInfo 509", "initTribute 514", "initTribute 541",
                           "initSearchAreaInfo 546", "initSearchAreaInfo 576", "initDefaultData 52"}));
    EXPECT_EQ(capture.count("nTime 0 = 9"), 1u);
    EXPECT_EQ(capture.count("nTime 1 = 21"), 1u);
    EXPECT_EQ(capture.count("nTime 0 = 0"), 11u) << "missing rows read as zeros";
}

TEST(DefaultData, DamagedOrMissingFilesGiveZeroedTablesAndALogLine) {
    const std::string good = datasheet::buildSampleWorkbook().toXml();
    // Four kinds of bad input: a workbook cut in half, 64 zero bytes, a root element never closed,
    // and nothing at all.
    const std::vector<std::string> damaged = {good.substr(0, good.size() / 2), std::string(64, '\0'), "<Workbook>",
                                              std::string()};
    for (const std::string& bytes : damaged) {
        engine::LogCapture capture;
        DefaultData* data = DefaultData::getInstance();
        data->initDefaultData(readerOf(bytes));
        expectFixedCounts(data);
        // The singleton may still hold values from an earlier load, so the zeros here show that a
        // failed load overwrites them too.
        EXPECT_EQ(data->vecTestisClass[3], 0);
        EXPECT_EQ(data->vecTadpoleStat[44].fStat[1], 0.0f);
        EXPECT_EQ(data->readStageConsume(10)[2], 0);
        data->readStageData(3);
        EXPECT_TRUE(data->vecUserTestis.empty());
        if (!bytes.empty() && bytes != "<Workbook>") {
            EXPECT_TRUE(capture.contains("CXmlData: parse error")) << bytes.size();
        }
    }
    auto saved = engine::FileUtils::getInstance().getSearchRoots();
    // No file can be found under this root, so the call without a reader has to cope with a
    // missing workbook and name the path it looked for.
    engine::FileUtils::getInstance().setSearchRoots({"/nonexistent-folder"});
    engine::LogCapture capture;
    DefaultData::getInstance()->initDefaultData();
    engine::FileUtils::getInstance().setSearchRoots(saved);
    expectFixedCounts(DefaultData::getInstance());
    EXPECT_TRUE(capture.contains("Data/QMD_Data.xml"));
}

// Lookups over tables set by hand, so each boundary is plain.
class Lookups : public ::testing::Test {
protected:
    // This runs before each test of the fixture and writes straight into the singleton, so a test
    // may empty a table, as ShapeFromCount does, without affecting the next. Each value gives away
    // its row: nMaxLine is the row plus 1, a class entry is 1000 plus its index, and nStat[0] is
    // the row itself.
    void SetUp() override {
        DefaultData* data = DefaultData::getInstance();
        data->vecTestisStat.assign(6, TESTIS_STAT());
        const int grow[6] = {0, 10, 25, 45, 70, 100};
        for (int i = 0; i < 6; ++i) {
            data->vecTestisStat[i].nGrowCnt = grow[i];
            data->vecTestisStat[i].nMaxLine = i + 1;
        }
        data->vecTestisClass.clear();
        for (int i = 0; i < 11; ++i) data->vecTestisClass.push_back(1000 + i);
        data->vecTadpoleStat.assign(45, TADPOLE_STAT());
        for (int i = 0; i < 45; ++i) data->vecTadpoleStat[i].nStat[0] = i;
    }
    GameInfoMgr* game = GameInfoMgr::getInstance();
};

TEST_F(Lookups, ShapeFromCount) {
    // The shape is that of the last row whose nGrowCnt does not exceed the count. A count of 24
    // has passed 10 but not 25, so it gives shape 2. Negative counts stay at 1 and anything from
    // 100 up stays at 6.
    const std::pair<int, int> cases[] = {{-3, 1}, {0, 1}, {9, 1}, {10, 2}, {24, 2}, {25, 3}, {44, 3}, {45, 4},
                                         {69, 4}, {70, 5}, {99, 5}, {100, 6}, {1 << 30, 6}};
    for (auto [count, shape] : cases) EXPECT_EQ(game->getTestisShape(count), shape) << count;
    DefaultData::getInstance()->vecTestisStat.clear();
    EXPECT_EQ(game->getTestisShape(500), 1) << "an empty table gives shape 1";
}

TEST_F(Lookups, RowsByShapeClassAndTypeOutOfRangeGiveZeroAndALogLine) {
    EXPECT_EQ(game->getTestisStat(TESTIS_SHAPE_1).nMaxLine, 1);
    EXPECT_EQ(game->getTestisStat(TESTIS_SHAPE_6).nMaxLine, 6);
    // A class is found at index 11 minus the class, so class 11 reads entry 0 and class 1 reads
    // entry 10.
    EXPECT_EQ(game->getMaxTestis(static_cast<TESTIS_CLASS>(11)), 1000);
    EXPECT_EQ(game->getMaxTestis(static_cast<TESTIS_CLASS>(1)), 1010);
    // Types 1 to 20 read the row one below their number. Anything higher reads row 19, although
    // the table has 45 rows, and zero or less reads row 0.
    const std::pair<int, int> types[] = {{1, 0}, {20, 19}, {21, 19}, {45, 19}, {0, 0}, {-7, 0}, {46, 19}};
    for (auto [type, row] : types) EXPECT_EQ(game->getTadpoleStat(static_cast<TADPOLE_TYPE>(type)).nStat[0], row) << type;

    // No row in the table has an nMaxLine of 0, so a 0 can only come from the out-of-range answer.
    // The same goes for the classes below, whose entries start at 1000.
    for (int bad : {0, 7, -1, static_cast<int>(TESTIS_SHAPE_NONE)}) {
        engine::LogCapture capture;
        EXPECT_EQ(game->getTestisStat(static_cast<TESTIS_SHAPE>(bad)).nMaxLine, 0) << bad;
        EXPECT_TRUE(capture.contains("getTestisStat")) << bad;
    }
    for (int bad : {0, 12, -5, 1 << 30}) {
        engine::LogCapture capture;
        EXPECT_EQ(game->getMaxTestis(static_cast<TESTIS_CLASS>(bad)), 0) << bad;
        EXPECT_TRUE(capture.contains("getMaxTestis")) << bad;
    }
}

TEST(DefaultData, StageConsumeRowsAndTheirCells) {
    datasheet::Workbook book;
    datasheet::Sheet& sheet = book.addSheet("StageConsume");
    // Column 0 is left out of the result, so entry i comes from column i + 1. The second row stops
    // after 12, and its remaining entries read as 0.
    sheet.addRow().num(0).num(1).num(2).num(3).num(4).num(5).num(6).num(7).num(8).num(9).num(10);
    sheet.addRow().num(1).num(11).num(12);
    DefaultData* data = DefaultData::getInstance();
    {
        engine::LogCapture quiet;
        data->initDefaultData(readerOf(book.toXml()));
    }
    // Capturing starts after the load, so the counts cover just the three calls below. The
    // negative stage logs both of its lines as well.
    engine::LogCapture capture;
    STAGE_CONSUME first = data->readStageConsume(0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(first[i], i + 1);
    STAGE_CONSUME second = data->readStageConsume(1);
    EXPECT_EQ(second[0], 11);
    EXPECT_EQ(second[9], 0);
    EXPECT_EQ(data->readStageConsume(-4)[0], 0);
    EXPECT_EQ(capture.count("readStageConsume 316"), 3u);
    EXPECT_EQ(capture.count("readStageConsume 332"), 3u);
}

// The sample campaign as a player meets it: every stage can be fought and won, and it grows harder.
TEST(SampleCampaign, EveryStageIsPlayableAndDifficultyGrows) {
    loadSamplePack();
    DefaultData* data = DefaultData::getInstance();
    // The camp tallies count stages that have such a camp, while neutrals, walls and hazards add
    // up single items.
    int neutralsEarly = 0, neutralsLate = 0, thirdCamps = 0, fourthCamps = 0, walls = 0, hazards = 0;
    int previousLimit = 0;
    for (int stage = 0; stage < DefaultData::kStageCount; ++stage) {
        // Each call replaces the lists of the stage read before, so it has to come ahead of every
        // check in the loop body.
        data->readStageData(stage);
        ASSERT_FALSE(data->vecUserTestis.empty()) << stage;
        ASSERT_FALSE(data->vecComTestis2.empty()) << stage;
        // The loop steps through the camps as plain ints, so it depends on the enum values from
        // TESTIS_TYPE_USER to TESTIS_TYPE_COM4 being consecutive.
        for (int camp = TESTIS_TYPE_USER; camp <= TESTIS_TYPE_COM4; ++camp) {
            for (const TESTIS_INFO& base : *data->getStageTestisList(camp)) {
                EXPECT_TRUE(base.nX > 0 && base.nX < 1136 && base.nY > 0 && base.nY < 640) << stage;
                // A class outside 1 to 11 makes getMaxTestis return 0, which would turn the count
                // check below into a misleading failure, so the test stops here.
                ASSERT_TRUE(base.nClass >= 1 && base.nClass <= 11) << stage;
                int count = camp == TESTIS_TYPE_NEUTRAL ? base.nNeutralCnt : base.nStartCnt;
                EXPECT_LE(count, GameInfoMgr::getInstance()->getMaxTestis(static_cast<TESTIS_CLASS>(base.nClass)));
                if (camp >= TESTIS_TYPE_COM2) {
                    EXPECT_TRUE(base.nAIMode == 1 || base.nAIMode == 2) << stage;
                    EXPECT_TRUE(base.nTadpoleType >= 1 && base.nTadpoleType <= 45) << stage;
                }
            }
        }
        for (const ESTROGEN_INFO& item : data->vecEstrogenInfo) {
            EXPECT_TRUE(item.nLevel >= 1 && item.nLevel <= 6 && item.nCopies >= 1) << stage;
        }
        (stage < 40 ? neutralsEarly : neutralsLate) += static_cast<int>(data->vecNeutralTestis.size());
        thirdCamps += !data->vecComTestis3.empty();
        fourthCamps += !data->vecComTestis4.empty();
        walls += static_cast<int>(data->vecWallInfo.size());
        hazards += static_cast<int>(data->vecEstrogenInfo.size());

        // Entries 2, 4 and 6 are rising time limits, with entry 1 as their upper bound; entries 3,
        // 5, 7 and 9 are the rewards, which must fall strictly.
        STAGE_CONSUME consume = data->readStageConsume(stage);
        EXPECT_TRUE(consume[2] < consume[4] && consume[4] < consume[6] && consume[6] <= consume[1]) << stage;
        EXPECT_TRUE(consume[3] > consume[5] && consume[5] > consume[7] && consume[7] > consume[9]) << stage;
        EXPECT_GE(consume[2], previousLimit) << "clear-time limits grow along the campaign";
        previousLimit = consume[2];
    }
    data->readStageData(0);
    EXPECT_EQ(data->vecComTestis2.size(), 1u) << "the first stage is one base against one";
    EXPECT_EQ(data->vecUserTestis.size(), 1u);
    // Averages per stage are compared, since the groups differ in size: stages 0 to 39 and the 208
    // from 40 to 247. The divisors are written out and must follow any change in the number of
    // stages.
    EXPECT_GT(neutralsLate / 208.0, neutralsEarly / 40.0);
    EXPECT_GT(thirdCamps, 50);
    EXPECT_GT(fourthCamps, 30);
    EXPECT_GT(walls, 100);
    EXPECT_GT(hazards, 100);
    EXPECT_LT(data->readStageConsume(0)[3], data->readStageConsume(247)[3]) << "rewards grow";
}

TEST(SampleCampaign, TheWorkbookIsTheSameOnEveryBuild) {
    // Both workbooks are built in the same run and compared as whole texts, so a builder that drew
    // on the clock or on leftover random state would show up here.
    EXPECT_EQ(datasheet::buildSampleWorkbook().toXml(), datasheet::buildSampleWorkbook().toXml());
}

} // namespace
