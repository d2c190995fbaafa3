// The evolution page's sums: the roll, the chance text, the costs, the held unit type and the rows
// of short or damaged sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "growth/EvolutionRules.h"
#include "engine/base/Log.h"

namespace {

// One row of the roll table: the chance and raw rand() number go in, and value and success are
// what rollValue and succeeds must make of them.
struct RollCase {
    float chance;
    int rand;
    int value;
    bool success;
};

// rollValue keeps the last five digits of rand() and drops the final one, so 35499 and 135499 both
// give 3549. An attempt succeeds while that value is strictly below chance x 10000: at 0.355 the
// value 3549 wins and 3550 loses. The product has to stay in float. There 0.3f x 10000 rounds to
// exactly 3000 and the value 3000 loses, while a double product lies slightly above 3000 and would
// let it win.
TEST(EvolutionRulesTest, TheRollComparesTheFloatProductWithTheRandTail) {
    const RollCase cases[] = {
        {0.355f, 35490, 3549, true},  {0.355f, 35500, 3550, false}, {0.355f, 135499, 3549, true},
        {0.3f, 29999, 2999, true},    {0.3f, 30000, 3000, false},   {1.0f, 99999, 9999, true},
        {0.0f, 0, 0, false},          {1.0f, 0, 0, true},           {0.0001f, 9, 0, true},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chance << " with rand() " << c.rand);
        const int v = EvolutionRules::rollValue(c.rand);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(EvolutionRules::succeeds(c.chance, v), c.success);
    }
    // The case a double product would get wrong.
    EXPECT_GT(static_cast<double>(0.3f) * 10000.0, 3000.0);
}

// The text is the caption, a space and the chance in percent. A whole percentage keeps its ".0",
// so 0.05 reads "5.0%".
TEST(EvolutionRulesTest, ChanceTextHasOneDecimal) {
    const struct {
        float chance;
        const char* text;
    } cases[] = {{0.355f, "evol per 35.5%"}, {1.0f, "evol per 100.0%"}, {0.0f, "evol per 0.0%"}, {0.05f, "evol per 5.0%"}};
    for (const auto& c : cases) EXPECT_EQ(EvolutionRules::chanceText("evol per", c.chance), c.text);
}

// Swaps the sheets inside the DefaultData singleton for 45 numbered rows and captures the log. The
// singletons outlive a test, so the sheets and the stored type are saved first and put back
// afterwards.
class EvolutionRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = data()->vecEvolutionInfo;
        savedStats = data()->vecTadpoleStat;
        savedType = GameInfoMgr::getInstance()->getTadpoleType();
        data()->vecEvolutionInfo.assign(45, EVOLUTION_INFO());
        data()->vecTadpoleStat.assign(45, TADPOLE_STAT());
        for (int i = 0; i < 45; ++i) {
            // The numbers tell which index was read: Evolution row i holds 100 + i, class row i
            // holds i + 1. A lookup that is off by one therefore shows up as a wrong value.
            data()->vecEvolutionInfo[static_cast<size_t>(i)].nBroccoli = 100 + i;
            data()->vecTadpoleStat[static_cast<size_t>(i)].nStat[0] = i + 1;
        }
    }
    void TearDown() override {
        data()->vecEvolutionInfo = saved;
        data()->vecTadpoleStat = savedStats;
        GameInfoMgr::getInstance()->setTadpoleType(savedType);
    }
    static DefaultData* data() { return DefaultData::getInstance(); }

    std::vector<EVOLUTION_INFO> saved;
    std::vector<TADPOLE_STAT> savedStats;
    TADPOLE_TYPE savedType = TADPOLE_TYPE_MIN;
    // Collects log lines for the whole test, so loops clear it before each case. Otherwise a line
    // from an earlier case would answer for a later one.
    engine::LogCapture log;
};

// currentType holds the stored type between 1 and 45: 0 and -7 become 1, 46 and 1000 become 45,
// each with a log line. The limits themselves pass silently.
TEST_F(EvolutionRowsTest, TypesOutsideTheRangeAreHeldWithALogLine) {
    const struct {
        int stored;
        int used;
        bool logged;
    } cases[] = {{1, 1, false}, {45, 45, false}, {0, 1, true}, {-7, 1, true}, {46, 45, true}, {1000, 45, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        log.clear();
        GameInfoMgr::getInstance()->setTadpoleType(static_cast<TADPOLE_TYPE>(c.stored));
        EXPECT_EQ(EvolutionRules::currentType(), c.used);
        EXPECT_EQ(log.contains("outside 1-45"), c.logged);
    }
    // Above 45 is the highest type: no row, nothing to pay.
    EXPECT_EQ(EvolutionRules::evolutionRow(1000).nBroccoli, 0);
    // The Evolution sheet is indexed by the type itself, so type 44 reads the last of the 45 rows
    // (100 + 44) and type 45 finds none.
    EXPECT_EQ(EvolutionRules::evolutionRow(44).nBroccoli, 144);
    // The class sheet is indexed by type - 1, unlike the Evolution sheet: 1000 is held at 45 and
    // reads index 44, -3 is held at 1 and reads index 0.
    EXPECT_EQ(EvolutionRules::classRow(1000).nStat[0], 45);
    EXPECT_EQ(EvolutionRules::classRow(-3).nStat[0], 1);
}

// The different indexing moves the edge. Ten Evolution rows serve types up to 9, since type 10
// would need index 10, while twenty class rows still serve type 20 at index 19.
TEST_F(EvolutionRowsTest, ShortSheetsGiveZeroRowsAndSayWhy) {
    data()->vecEvolutionInfo.resize(10);
    data()->vecTadpoleStat.resize(20);
    EXPECT_EQ(EvolutionRules::evolutionRow(9).nBroccoli, 109);
    EXPECT_EQ(EvolutionRules::evolutionRow(10).nBroccoli, 0);
    EXPECT_TRUE(log.contains("the Evolution sheet has 10 rows"));
    EXPECT_EQ(EvolutionRules::classRow(20).nStat[0], 20);
    EXPECT_EQ(EvolutionRules::classRow(21).nStat[0], 0);
    EXPECT_TRUE(log.contains("the SpermClass sheet has 20 rows"));
    data()->vecEvolutionInfo.clear();
    EXPECT_EQ(EvolutionRules::evolutionRow(1).nDna, 0);
}

// The Broccoli cost is the row's amount times the slots, limited to 0 up to the int maximum. Half
// the maximum times 8 would overflow, so it stops at the maximum. Only a negative amount logs the
// "is below 0" line; an amount or a slot count of zero simply costs nothing.
TEST_F(EvolutionRowsTest, CostsBelowZeroCountAsZeroAndLargeOnesSaturate) {
    EVOLUTION_INFO row;
    const struct {
        int perSlot;
        int slots;
        int cost;
        bool logged;
    } cases[] = {{10, 3, 30, false},
                 {0, 8, 0, false},
                 {-5, 4, 0, true},
                 {std::numeric_limits<int>::max() / 2, 8, std::numeric_limits<int>::max(), false},
                 {std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max(), false},
                 {std::numeric_limits<int>::min(), 8, 0, true},
                 {10, 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perSlot << " x " << c.slots);
        log.clear();
        row.nBroccoli = c.perSlot;
        EXPECT_EQ(EvolutionRules::broccoliCost(row, c.slots), c.cost);
        EXPECT_EQ(log.contains("is below 0"), c.logged);
    }
    // dnaCost takes no slot count, because the DNA price is per attempt.
    row.nDna = -30;
    EXPECT_EQ(EvolutionRules::dnaCost(row), 0);
}

// chance(row, n) reads fPercent[n - 1], so three slots use index 2. The columns are the stored
// chance, the chance used, and 1 where a log line is expected.
TEST_F(EvolutionRowsTest, ChancesOutsideZeroToOneAreClamped) {
    EVOLUTION_INFO row;
    const float cases[][3] = {{0.355f, 0.355f, 0}, {1.5f, 1.0f, 1}, {-0.2f, 0.0f, 1}, {1.0f, 1.0f, 0}};
    for (const auto& c : cases) {
        log.clear();
        row.fPercent[2] = c[0];
        EXPECT_EQ(EvolutionRules::chance(row, 3), c[1]) << c[0];
        EXPECT_EQ(log.contains("outside 0-1"), c[2] != 0.0f) << c[0];
    }
    // NaN fails every ordered comparison, so a clamp by comparisons alone could let it through. It
    // has to come out as chance 0 with a log line of its own.
    row.fPercent[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(EvolutionRules::chance(row, 1), 0.0f);
    EXPECT_TRUE(log.contains("not a number"));
    // Slot counts 0 and 9 have no chance to read and give 0.
    EXPECT_EQ(EvolutionRules::chance(row, 0), 0.0f);
    EXPECT_EQ(EvolutionRules::chance(row, 9), 0.0f);
}

// In floats 50 / 0 is infinite and 0 / 0 is NaN, and either would spoil a scale. A top of 0
// therefore gives exactly 0, whatever the value.
TEST(EvolutionRulesTest, StatScalesOfAZeroTopAreZero) {
    EXPECT_FLOAT_EQ(EvolutionRules::statScale(50, 100), 0.5f);
    EXPECT_FLOAT_EQ(EvolutionRules::statScale(0, 100), 0.0f);
    EXPECT_EQ(EvolutionRules::statScale(50, 0), 0.0f);
    EXPECT_EQ(EvolutionRules::statScale(0, 0), 0.0f);
    EXPECT_EQ(EvolutionRules::statScale(-5, 0), 0.0f);
}

} // namespace
