// The pause pop-up's unlocked send levels from the unit type's group fraction.
#include "battle/PopupIngameOption.h"

#include "ResultFixture.h"
#include "core/GameInfoMgr.h"
#include "engine/base/Log.h"

#include <cmath>

// Checks how many send levels a unit type's group fraction unlocks. Each test first loads its own
// sheet, then sets the unit type on the GameInfoMgr singleton and asks PopupIngameOption, which
// takes no arguments and so depends on that shared state. The expected count is ten times the
// fraction, cut to a whole number and held between 0 and 4: 0.35 gives 3, and 0.5 gives 4.
TEST(SendLevels, ComeFromTheGroupFractionOfTheUnitTypesRow) {
    struct Case {
        const char* name;
        double fraction;
        int levels;
    };
    const Case cases[] = {
        {"none", 0.0, 0},       {"one", 0.1, 1},         {"two", 0.2, 2},   {"three and a half", 0.35, 3},
        {"four", 0.4, 4},       {"five capped", 0.5, 4}, {"all", 1.0, 4},   {"negative", -0.2, 0},
        {"not a number", std::nan(""), 0},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fraction ignores the type, so the first, a middle and the last type must all give
        // the same count.
        resulttest::loadSheet(resulttest::standardConsume(), [&](int) { return c.fraction; });
        for (int type : {1, 20, 45}) {
            game->setTadpoleType(static_cast<TADPOLE_TYPE>(type));
            EXPECT_EQ(PopupIngameOption::unlockedSendLevels(), c.levels) << "type " << type;
        }
    }
    // The singleton outlives the test, so type 45 would otherwise carry over into the next one.
    game->setTadpoleType(TADPOLE_TYPE_MIN);
}

TEST(SendLevels, ReadTheRowOfTheUnitTypeAndClampRestoredTypes) {
    // Row k (type k + 1) unlocks k % 5 levels.
    resulttest::loadSheet(resulttest::standardConsume(), [](int type) { return ((type - 1) % 5) / 10.0; });
    GameInfoMgr* game = GameInfoMgr::getInstance();
    struct Case {
        int type;
        int levels;
        bool logged;
    };
    // Type 45 has 44 % 5 = 4, a fraction of 0.4 and so 4 levels. Types below 1 read row 0 and
    // types above 45 read the last row, each with a log line.
    const Case cases[] = {{1, 0, false}, {2, 1, false}, {4, 3, false}, {5, 4, false},  {21, 0, false},
                          {45, 4, false}, {0, 0, true},  {-3, 0, true},  {46, 4, true}, {900, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        engine::LogCapture log;
        game->setTadpoleType(static_cast<TADPOLE_TYPE>(c.type));
        EXPECT_EQ(PopupIngameOption::unlockedSendLevels(), c.levels);
        EXPECT_EQ(log.contains("out of 1-45"), c.logged);
    }
    // A sheet shorter than the unit type gives no level.
    DefaultData::getInstance()->vecTadpoleStat.resize(10);
    // Type 11 is within 1-45, but its index 10 is one past the ten rows left, so this is a
    // separate case from the clamp above.
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(11));
    engine::LogCapture log;
    EXPECT_EQ(PopupIngameOption::unlockedSendLevels(), 0);
    EXPECT_TRUE(log.contains("no SpermClass row for unit type 11"));
    // Values a damaged row may hold.
    game->setTadpoleType(TADPOLE_TYPE_MIN);
    // A reference into the sheet itself, so each write below is seen without loading again. It
    // holds only as long as the vector is not resized.
    TADPOLE_STAT& row = DefaultData::getInstance()->vecTadpoleStat[0];
    const struct {
        float fraction;
        // Ten times 3e38f is beyond the largest float, so the upper limit has to hold for overflow
        // too. 0.0999f comes to 0.999 and is cut to 0, not rounded to 1.
        int levels;
    } odd[] = {{std::nanf(""), 0}, {-INFINITY, 0}, {INFINITY, 4}, {3e38f, 4}, {0.0999f, 0}};
    for (const auto& c : odd) {
        row.fStat[4] = c.fraction;
        EXPECT_EQ(PopupIngameOption::unlockedSendLevels(), c.levels) << c.fraction;
    }
}
