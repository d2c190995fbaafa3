// Campaign registry: stage index arithmetic at the continent borders, geometry and art lookups.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "core/CXmlData.h"
#include "DataSheetWriter.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/WorldMapMgr.h"

namespace {

// Pins down the campaign map's numbering: stages run from 0 to 247 through twelve continents, and
// index 12 marks the end. The cases check the conversion between stage and continent, the icon
// positions, the star totals, the art lookups and the leaderboard keys, mostly at the borders and
// beyond them. The manager is process-wide, so SetUp clears the stage records, selects the
// tutorial and runs the initialisation before each case. The last two cases also load a generated
// stage-cost sheet first.
class WorldMapMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        mgr->stageInfo.fill(STAGE_INFO());
        mgr->setCurWorldState(WORLD_STATE_TUTORIAL);
        mgr->initWorldMapMgr();
        savedStage = GameInfoMgr::getInstance()->getCurStage();
    }
    // The game's current stage is process-wide: a case that selects one puts it back, so the
    // cases hold in any order and in one process.
    void TearDown() override { GameInfoMgr::getInstance()->setStageInfo(savedStage); }
    WorldMapMgr* mgr = WorldMapMgr::getInstance();
    int savedStage = -1;
};

// Expected number of stages per continent, kept apart from the manager's own data. The running
// sums give the first stages: 5, then 5 + 16 = 21, then 41, up to 248 after the last continent.
const int kStageCounts[WORLD_CONTINENT_COUNT] = {5, 16, 20, 20, 20, 20, 24, 25, 24, 20, 24, 30};

// Stages below 0 count as continent 0, and stages from 248 on give 12, one past the last real
// continent. The other rows sit on both sides of a border, such as 20 and 21.
TEST_F(WorldMapMgrTest, ContinentOfStage) {
    const struct {
        int stage;
        int continent;
    } cases[] = {
        {INT_MIN, 0}, {-1, 0}, {0, 0}, {4, 0}, {5, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3},
        {217, 10}, {218, 11}, {247, 11}, {248, 12}, {1000, 12}, {INT_MAX, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mgr->getCurWorldArea(c.stage), c.continent) << "stage " << c.stage;
    }
}

// Continent 12 is accepted and gives the end of the campaign, 248; anything below 0 or above 12
// falls back to 0.
TEST_F(WorldMapMgrTest, FirstStageOfContinent) {
    const struct {
        int continent;
        int first;
    } cases[] = {
        {INT_MIN, 0}, {-3, 0}, {0, 0}, {1, 5}, {2, 21}, {7, 125}, {11, 218}, {12, 248}, {13, 0}, {INT_MAX, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mgr->getStartStageIdx(c.continent), c.first) << "continent " << c.continent;
    }
}

TEST_F(WorldMapMgrTest, BordersAgreeBothWays) {
    for (int w = 0; w < WORLD_CONTINENT_COUNT; ++w) {
        const int first = mgr->getStartStageIdx(w);
        // For the last continent this asks for index 12, which is why that end value must exist:
        // 218 + 30 = 248.
        EXPECT_EQ(mgr->getStartStageIdx(w + 1), first + kStageCounts[w]);
        EXPECT_EQ(mgr->getCurWorldArea(first), w);
        EXPECT_EQ(mgr->getCurWorldArea(first + kStageCounts[w] - 1), w);
    }
    // Despite the method's name, the expected value is the number of stages, not of continents.
    EXPECT_EQ(mgr->getTotalContinentCount(), WORLD_STAGE_COUNT);
}

TEST_F(WorldMapMgrTest, SecondInitKeepsTheStageCounts) {
    // SetUp has already initialised the manager once. If the point lists were appended to instead
    // of rebuilt, the tutorial would now hold 10 points instead of 5.
    mgr->initWorldMapMgr();
    for (int w = 0; w < WORLD_CONTINENT_COUNT; ++w) {
        EXPECT_EQ(mgr->continentPt[w].size(), static_cast<size_t>(kStageCounts[w])) << "continent " << w;
        EXPECT_EQ(mgr->getStageCount(w), kStageCounts[w]);
    }
    EXPECT_EQ(mgr->getStageCount(12), 0);
    EXPECT_EQ(mgr->getStageCount(-1), 0);
}

TEST_F(WorldMapMgrTest, StageIconsKeepTheFixedPoints) {
    const struct {
        int continent;
        engine::Point first;
        engine::Point last;
    } cases[] = {
        {0, {192, 383}, {957, 98}},   {1, {183, 360}, {1020, 75}},  {2, {195, 410}, {940, 375}},
        {3, {110, 300}, {995, 295}},  {4, {170, 175}, {980, 315}},  {5, {223, 415}, {914, 363}},
        {6, {110, 75}, {990, 30}},    {7, {150, 266}, {598, 465}},  {8, {105, 145}, {1055, 275}},
        {9, {290, 420}, {885, 418}},  {10, {180, 380}, {990, 115}}, {11, {195, 425}, {835, 408}},
    };
    for (const auto& c : cases) {
        const auto& list = mgr->continentPt[c.continent];
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front(), c.first) << "continent " << c.continent;
        EXPECT_EQ(list.back(), c.last) << "continent " << c.continent;
    }
    const std::vector<engine::Point> tutorial = {{192, 383}, {316, 216}, {532, 393}, {836, 272}, {957, 98}};
    EXPECT_EQ(mgr->continentPt[0], tutorial);
}

TEST_F(WorldMapMgrTest, StageIconsStayOnTheMapAndApart) {
    // The start values lie far outside the map, so the first point replaces all four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int w = 0; w < WORLD_CONTINENT_COUNT; ++w) {
        const auto& list = mgr->continentPt[w];
        for (size_t i = 0; i < list.size(); ++i) {
            minX = std::min(minX, list[i].x);
            maxX = std::max(maxX, list[i].x);
            minY = std::min(minY, list[i].y);
            maxY = std::max(maxY, list[i].y);
            // Starting at i + 1 visits each pair once and spares a point the comparison with
            // itself.
            for (size_t j = i + 1; j < list.size(); ++j) {
                EXPECT_GE(list[i].distance(list[j]), 100.0f) << "continent " << w << " stages " << i << ", " << j;
            }
        }
    }
    EXPECT_EQ(minX, 105.0f);
    EXPECT_EQ(maxX, 1055.0f);
    EXPECT_EQ(minY, 30.0f);
    EXPECT_EQ(maxY, 485.0f);
}

TEST_F(WorldMapMgrTest, StarsOfAContinent) {
    mgr->stageInfo[4].nStar = 3;   // last tutorial stage
    mgr->stageInfo[5].nStar = 2;   // first stage of west asia
    mgr->stageInfo[20].nStar = 1;  // last stage of west asia
    mgr->stageInfo[247].nStar = 3; // last stage of the campaign
    EXPECT_EQ(mgr->getStarCnt(0), 3);
    // Continent 1 covers stages 5 to 20, so its total is 2 + 1 = 3; the 3 stars on stage 4 belong
    // to the tutorial.
    EXPECT_EQ(mgr->getStarCnt(1), 3);
    EXPECT_EQ(mgr->getStarCnt(11), 3);
    EXPECT_EQ(mgr->getStarCnt(12), 0);
    EXPECT_EQ(mgr->getStarCnt(-2), 0);

    mgr->setCurWorldState(WORLD_STATE_WEST_ASIA);
    // An argument of -1 means the currently selected continent, while other negative values such
    // as -2 give 0.
    EXPECT_EQ(mgr->getStarCnt(-1), 3);
    mgr->setCurWorldState(WORLD_STATE_NONE);
    EXPECT_EQ(mgr->getStarCnt(-1), 0);

    // A damaged record counts as 0 to 3 stars: the totals neither overflow nor go negative.
    mgr->stageInfo[6].nStar = INT_MAX;
    mgr->stageInfo[7].nStar = INT_MIN;
    // The huge value counts as 3 and the negative one as 0, so the sum is 2 + 1 + 3 + 0 = 6.
    EXPECT_EQ(mgr->getStarCnt(1), 6);
}

TEST_F(WorldMapMgrTest, ArtNamesAtTheLimits) {
    // The tutorial has no name image and gives -1, the same answer as an index out of range.
    EXPECT_EQ(mgr->getWorldNameIdx(0), -1);
    EXPECT_EQ(mgr->getWorldNameIdx(1), 3);
    EXPECT_EQ(mgr->getWorldNameIdx(11), 10);
    EXPECT_EQ(mgr->getWorldNameIdx(12), -1);
    EXPECT_EQ(mgr->getWorldNameIdx(-1), -1);

    EXPECT_EQ(mgr->getWorldMapSelectIdx(0), 12);
    EXPECT_EQ(mgr->getWorldMapSelectIdx(7), 7);
    // Continents 7 and 8 share one selection image. Out of range the answer is 0, which is
    // distinct from the tutorial's 12.
    EXPECT_EQ(mgr->getWorldMapSelectIdx(8), 7);
    EXPECT_EQ(mgr->getWorldMapSelectIdx(12), 0);
    EXPECT_EQ(mgr->getWorldMapSelectIdx(-1), 0);

    EXPECT_EQ(mgr->getContinentRoadFileName(1), "2055_wast_asia_line.ap");
    EXPECT_EQ(mgr->getContinentRoadFileName(12), "");
    EXPECT_EQ(mgr->getContinentRoadFileName(-1), "");

    EXPECT_EQ(mgr->getContinentFileName(WORLD_STATE_EASTERN_EUROPE),
              "Source/WorldMap/eastern-europe-map-stage-name.png");
    // Without a matching continent only the folder prefix comes back, not an empty string as for
    // the road files.
    EXPECT_EQ(mgr->getContinentFileName(WORLD_STATE_NONE), "Source/WorldMap/");
    EXPECT_EQ(mgr->getContinentFileName(static_cast<WORLD_STATE>(-1)), "Source/WorldMap/");
}

TEST_F(WorldMapMgrTest, LeaderBoardKeyNamesContinentAndStage) {
    mgr->setCurWorldState(WORLD_STATE_EAST_ASIA);
    // The stage number in the key is one higher than the argument, so 4 becomes 5; the tutorial's
    // keys start at cid1001.
    EXPECT_EQ(mgr->getLeaderBoardKey(4), "cid1004_5");
    mgr->setCurWorldState(WORLD_STATE_TUTORIAL);
    EXPECT_EQ(mgr->getLeaderBoardKey(0), "cid1001_1");
}

} // namespace

namespace {

// A data file with only the stage-cost sheet: stage s allows 60 + s, 90 + s and 120 + s seconds for
// three, two and one stars.
void loadStageConsume() {
    datasheet::Workbook book;
    datasheet::Sheet& sheet = book.addSheet("StageConsume");
    for (int s = 0; s < WORLD_STAGE_COUNT; ++s) {
        // The limits for three, two and one stars go in the fourth, sixth and eighth columns.
        // Making them depend on s exposes a lookup that reads the wrong row.
        sheet.addRow().num(s).num(10).num(5).num(60 + s).num(100).num(90 + s).num(50).num(120 + s).num(20).num(0).num(0);
    }
    const std::string xml = book.toXml(false);
    DefaultData::getInstance()->initDefaultData(
        std::make_unique<CXmlData>(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
}

// Limits are inclusive: stage 7 allows 67, 97 and 127 seconds, so 67.0 still earns three stars and
// 67.01 only two. A stage outside the campaign earns none, even at 0 seconds.
TEST_F(WorldMapMgrTest, ClearTimeGivesStarsAtTheLimits) {
    loadStageConsume();
    const struct {
        float seconds;
        int stage;
        int stars;
    } cases[] = {
        {0.0f, 7, 3},    {67.0f, 7, 3},  {67.01f, 7, 2}, {97.0f, 7, 2}, {97.01f, 7, 1},
        {127.0f, 7, 1},  {127.01f, 7, 0}, {1e9f, 7, 0},  {60.0f, 0, 3}, {307.0f, 247, 3},
        {0.0f, 248, 0},  {0.0f, -2, 0},  {0.0f, INT_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mgr->getClearStageStar(c.seconds, c.stage), c.stars) << c.seconds << "s on stage " << c.stage;
    }
    GameInfoMgr::getInstance()->setStageInfo(7);
    // Here -1 stands for the game's current stage, just set to 7, so the result matches the row
    // for 67.01 seconds above.
    EXPECT_EQ(mgr->getClearStageStar(67.01f, -1), 2);
}

TEST_F(WorldMapMgrTest, RankingScoreCountsUpToTheCurrentStage) {
    loadStageConsume();
    for (int s = 0; s < WORLD_STAGE_COUNT; ++s) mgr->stageInfo[s].nStar = 1;
    mgr->stageInfo[0].nStar = 3;
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Holds only while earlier cases put the current stage back, as TearDown does. With no stage
    // selected the total is 0, although the records hold stars.
    ASSERT_EQ(game->getCurStage(), -1); // nothing loaded yet in this process
    EXPECT_EQ(mgr->getAllStarCnt(), 0);
    const struct {
        int current;
        int stars;
    } cases[] = {{0, 3}, {6, 9}, {247, 250}, {300, 250}};
    // The current stage is included: at 6 the sum is 3 + 6 * 1 = 9. At 247 it is 3 + 247 = 250,
    // and 300 gives the same because the sum stops at the last stage.
    for (const auto& c : cases) {
        game->setStageInfo(c.current);
        EXPECT_EQ(mgr->getAllStarCnt(), c.stars) << "current stage " << c.current;
    }
}

} // namespace
