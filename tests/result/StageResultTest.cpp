// The stage result of a won battle: best time, stars, latest clear and gold, over one cost row.
#include "battle/StageResult.h"

#include "ResultFixture.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"

#include <cmath>

namespace {

// Checks what a won battle saves and pays. StageResult::compute takes the stage, the row saved
// before, the cost row, the battle clock and the stars, and returns the new row with the gold and
// the flags for record, first clear and bonus. The standard sheet is loaded once for the whole
// suite, and the tests change only their own copies of the cost row. Stars come from WorldMapMgr
// in the first test and are given by hand in the others, which lets them pass impossible counts.
class StageResultTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { resulttest::loadStandardSheet(); }
};

// The arguments follow the order of the expected columns in the tables below. Four zeros stand for
// a stage not cleared yet. The stage number is 7 even where a test computes another stage.
STAGE_INFO row(int time, int star, int lastTime, int lastStar) {
    STAGE_INFO info;
    info.nStage = 7;
    info.nTime = time;
    info.nStar = star;
    info.nLastTime = lastTime;
    info.nLastStar = lastStar;
    return info;
}

} // namespace

TEST_F(StageResultTest, RecordStarsAndGoldOverOneCostRow) {
    struct Case {
        const char* name;
        STAGE_INFO before;
        float clock;
        int time, star, lastTime, lastStar; // the row saved
        int gold;
        bool record;
    };
    // A record replaces best time and stars together, while the last time and stars change on
    // every win. Star gold needs both a record and more stars than the last clear, not than the
    // best: 20.0 after a last clear of one star pays 300, but 40.0 with two stars after none pays
    // 20, because 25 stays the best. The record test uses the uncut clock, so 25.5 does not beat
    // 25 although both would save as 25.
    const Case cases[] = {
        {"first clear", row(0, 0, 0, 0), 25.7f, 25, 3, 25, 3, 300, true},
        {"slower", row(25, 3, 25, 3), 70.2f, 25, 3, 70, 1, 20, false},
        {"faster after one star", row(25, 3, 70, 1), 20.0f, 20, 3, 20, 3, 300, true},
        {"faster after three stars", row(25, 3, 25, 3), 19.5f, 19, 3, 19, 3, 20, true},
        {"first clear without stars", row(0, 0, 0, 0), 95.0f, 95, 0, 95, 0, 20, true},
        {"truncates to the best but is slower", row(25, 3, 25, 3), 25.5f, 25, 3, 25, 3, 20, false},
        {"just under the best", row(25, 3, 25, 3), 24.9f, 24, 3, 24, 3, 20, true},
        {"at the three-star limit", row(0, 0, 0, 0), 30.0f, 30, 3, 30, 3, 300, true},
        {"just over it", row(0, 0, 0, 0), 30.01f, 30, 2, 30, 2, 200, true},
        {"slower two stars after none", row(25, 3, 95, 0), 40.0f, 25, 3, 40, 2, 20, false},
        {"faster, one star up", row(80, 1, 80, 1), 50.0f, 50, 2, 50, 2, 200, true},
        {"faster, same stars", row(80, 1, 80, 1), 70.0f, 70, 1, 70, 1, 20, true},
        {"under a second keeps one", row(0, 0, 0, 0), 0.4f, 1, 3, 1, 3, 300, true},
        {"replay under a second", row(5, 3, 5, 3), 0.0f, 1, 3, 1, 3, 20, true},
    };
    WorldMapMgr* world = WorldMapMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stars are judged on the uncut clock: 30.0 earns three and 30.01 only two, though
        // both save a time of 30.
        const int stars = world->getClearStageStar(c.clock, 7);
        const STAGE_RESULT r = StageResult::compute(7, c.before, resulttest::standardConsume(), c.clock, stars);
        EXPECT_EQ(r.info.nStage, 7);
        EXPECT_EQ(r.info.nTime, c.time);
        EXPECT_EQ(r.info.nStar, c.star);
        EXPECT_EQ(r.info.nLastTime, c.lastTime);
        EXPECT_EQ(r.info.nLastStar, c.lastStar);
        EXPECT_EQ(r.nGold, c.gold);
        EXPECT_EQ(r.bNewRecord, c.record);
        // A best time of 0 marks a stage as not cleared, which is why a win under a second is
        // saved as 1.
        EXPECT_EQ(r.bFirstClear, c.before.nTime == 0);
        EXPECT_FALSE(r.bStageBonus);
    }
}

TEST_F(StageResultTest, OneFifthOfTheOneStarGoldRoundsDownAndTheBonusComesOnceOnStageFour) {
    STAGE_CONSUME consume = resulttest::standardConsume();
    // A fifth of 14 is 2.8, which pays 2. The run is slower than the best of 25, so it gets the
    // fifth and no star gold.
    consume[7] = 14;
    EXPECT_EQ(StageResult::compute(7, row(25, 3, 25, 3), consume, 70.0f, 1).nGold, 2);

    const STAGE_RESULT first = StageResult::compute(4, row(0, 0, 0, 0), consume, 25.0f, 3);
    EXPECT_TRUE(first.bStageBonus);
    // The first result goes back in as the saved row, as on a replay. The run of 20 beats 25 and
    // is a record, yet the bonus does not come again.
    const STAGE_RESULT second = StageResult::compute(4, first.info, consume, 20.0f, 3);
    EXPECT_FALSE(second.bStageBonus);
    EXPECT_TRUE(second.bNewRecord);
}

TEST_F(StageResultTest, DamagedRowsAndRewardsAreClampedWithALogLine) {
    struct Case {
        const char* name;
        STAGE_INFO before;
        STAGE_CONSUME consume;
        float clock;
        int stars;
        int time, star, lastTime, lastStar, gold;
        const char* logged;
    };
    // Cell 7 holds the one-star gold, from which the fifth is taken, and cell 3 the three-star
    // gold. One negative value in each covers both ways of paying.
    STAGE_CONSUME negativeOneStar = resulttest::standardConsume();
    negativeOneStar[7] = -50;
    STAGE_CONSUME negativeThree = resulttest::standardConsume();
    negativeThree[3] = -300;
    // The row is put right before it is compared. A best time of -5 becomes 0, so the run of 70
    // counts as a record and replaces three stars with one; its gold stays 20 because the last
    // clear had three stars. A clock that is not a number is saved as 1.
    const Case cases[] = {
        // A last star of -1 would pay cell 9 for a record without stars: held at 0.
        {"LastStar -1", row(100, 0, 100, -1), resulttest::standardConsume(), 95.0f, 0, 95, 0, 95, 0, 20,
         "LastStar -1 read as 0"},
        {"Star 7", row(25, 7, 25, 3), resulttest::standardConsume(), 70.0f, 1, 25, 3, 70, 1, 20, "Star 7 read as 3"},
        {"negative best time", row(-5, 3, 25, 3), resulttest::standardConsume(), 70.0f, 1, 70, 1, 70, 1, 20,
         "Time -5 read as 0"},
        {"negative last time", row(25, 3, -9, 3), resulttest::standardConsume(), 70.0f, 1, 25, 3, 70, 1, 20,
         "LastTime -9 read as 0"},
        {"clear stars 5", row(25, 3, 25, 3), resulttest::standardConsume(), 20.0f, 5, 20, 3, 20, 3, 20,
         "clear stars 5 read as 3"},
        {"negative fifth", row(25, 3, 25, 3), negativeOneStar, 70.0f, 1, 25, 3, 70, 1, 0, "reward [7] = -50 pays 0"},
        {"negative tier", row(0, 0, 0, 0), negativeThree, 20.0f, 3, 20, 3, 20, 3, 0, "reward [3] = -300 pays 0"},
        {"no clock", row(0, 0, 0, 0), resulttest::standardConsume(), std::nanf(""), 3, 1, 3, 1, 3, 300, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        const STAGE_RESULT r = StageResult::compute(7, c.before, c.consume, c.clock, c.stars);
        EXPECT_EQ(r.info.nTime, c.time);
        EXPECT_EQ(r.info.nStar, c.star);
        EXPECT_EQ(r.info.nLastTime, c.lastTime);
        EXPECT_EQ(r.info.nLastStar, c.lastStar);
        EXPECT_EQ(r.nGold, c.gold);
        // A null text means the case makes no claim about the log.
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}
