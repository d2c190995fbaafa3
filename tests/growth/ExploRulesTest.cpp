// The exploration screen's sums: the success threshold, the row of short or damaged sheets, the
// refill hour by language and the cave art by continent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/DefaultData.h"
#include "growth/ExploRules.h"
#include "engine/base/Log.h"

namespace {

// For every whole percent k, exactly k of the 100 roll classes must win: at 0.35 these are classes
// 0 to 34.
TEST(ExploRulesTest, ThresholdTakesTheRateInWholePercent) {
    for (int k = 0; k <= 100; ++k) {
        SCOPED_TRACE(testing::Message() << "rate " << k << "/100");
        const float rate = static_cast<float>(k) / 100.0f;
        EXPECT_EQ(ExploRules::thresholdPercent(rate), k);
        int wins = 0;
        // succeeds drops the last digit of the roll, so value x 10 gives one roll for each class.
        for (int value = 0; value < 100; ++value) wins += ExploRules::succeeds(rate, value * 10) ? 1 : 0;
        EXPECT_EQ(wins, k);
    }
    // A part of a percent does not count: 35.5 percent wins as often as 35.
    EXPECT_EQ(ExploRules::thresholdPercent(0.355f), 35);
    EXPECT_EQ(ExploRules::thresholdPercent(0.53f), 53); // float x 100 in float would give 52
    // The roll reads (roll % 1000) / 10: 349 is the 34th class, 350 the 35th.
    const struct {
        float rate;
        int roll;
        bool success;
    } cases[] = {{0.35f, 349, true},  {0.35f, 350, false}, {0.35f, 1349, true}, {0.35f, 999, false},
                 {1.0f, 999, true},   {0.0f, 0, false},    {0.01f, 9, true},    {0.01f, 10, false},
                 {std::numeric_limits<float>::quiet_NaN(), 0, false}};
    // 1349 wins like 349 because only the last three digits count. Roll 999 is class 99 and wins
    // only at rate 1, while at rate 0 even class 0 loses. A NaN rate never wins.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " with roll " << c.roll);
        EXPECT_EQ(ExploRules::succeeds(c.rate, c.roll), c.success);
    }
}

// row repairs what it reads: negative amounts become 0, rates are held between 0 and 1, a NaN rate
// becomes 0, and a continent without a row gets zeros.
TEST(ExploRulesTest, RowOfShortOrDamagedSheetsIsSafe) {
    DefaultData* data = DefaultData::getInstance();
    // The sheet belongs to a singleton shared with other tests, so it is copied here and put back
    // on the last line. The checks between are EXPECTs, which carry on after a failure; a failing
    // ASSERT would return early and leave the damaged rows in place.
    const std::vector<SEARCH_AREA_INFO> saved = data->vecSearchAreaInfo;
    std::vector<SEARCH_AREA_INFO> rows(3);
    rows[0].nStamina = 2;
    rows[0].nGold = 500;
    rows[0].fGoldPercent = 0.8f;
    rows[0].fStaminaPercent = 0.35f;
    // Row 1 is damaged in all four fields at once, so each repair has to work without the others.
    // Row 2 adds the rate below 0.
    rows[1].nStamina = -1;
    rows[1].nGold = -200;
    rows[1].fGoldPercent = std::numeric_limits<float>::quiet_NaN();
    rows[1].fStaminaPercent = 1.5f;
    rows[2].fStaminaPercent = -0.2f;
    data->vecSearchAreaInfo = rows;
    engine::LogCapture log;

    const SEARCH_AREA_INFO plain = ExploRules::row(0);
    EXPECT_EQ(plain.nStamina, 2);
    EXPECT_EQ(plain.nGold, 500);
    EXPECT_FLOAT_EQ(plain.fStaminaPercent, 0.35f);
    const SEARCH_AREA_INFO damaged = ExploRules::row(1);
    EXPECT_EQ(damaged.nStamina, 0);
    EXPECT_EQ(damaged.nGold, 0);
    EXPECT_EQ(damaged.fGoldPercent, 0.0f);
    EXPECT_EQ(damaged.fStaminaPercent, 1.0f);
    EXPECT_EQ(ExploRules::row(2).fStaminaPercent, 0.0f);
    // Index 3 is the first past the three rows, and -1 lies before them. Neither may read outside
    // the vector.
    for (int missing : {3, 11, 12, -1}) {
        SCOPED_TRACE(missing);
        const SEARCH_AREA_INFO zero = ExploRules::row(missing);
        EXPECT_EQ(zero.nStamina, 0);
        EXPECT_EQ(zero.nGold, 0);
        EXPECT_EQ(zero.fStaminaPercent, 0.0f);
    }
    EXPECT_TRUE(log.contains("no SearchArea row for continent 12"));
    EXPECT_TRUE(log.contains("gold rate is no number"));
    data->vecSearchAreaInfo = saved;
}

// The label is the coming full hour. Languages 1 and 3 count to 12: at 12 h the next hour is 13,
// shown as 1. Languages 10 and 11 count to 24, so 23 h shows 24 and not 0.
TEST(ExploRulesTest, RefillHourByLanguage) {
    const struct {
        int language, hour, label;
        const char* suffix;
    } cases[] = {
        {1, 0, 1, "Serch_StaChargeFont_C-eng.png"},    {1, 10, 11, "Serch_StaChargeFont_C-eng.png"},
        {1, 11, 12, "Serch_StaChargeFont_C-eng1.png"}, {1, 12, 1, "Serch_StaChargeFont_C-eng1.png"},
        {1, 22, 11, "Serch_StaChargeFont_C-eng1.png"}, {1, 23, 12, "Serch_StaChargeFont_C-eng.png"},
        {10, 23, 24, "Serch_StaChargeFont_C.png"},     {10, 0, 1, "Serch_StaChargeFont_C.png"},
        {11, 23, 24, "Serch_StaChargeFont_C-jap.png"}, {11, 12, 13, "Serch_StaChargeFont_C-jap.png"},
        {3, 13, 2, "Serch_StaChargeFont_C-eng1.png"},
    };
    // For languages 1 and 3 the suffix follows the coming hour, not the current one. The "eng1"
    // picture serves the next hours 12 to 23, so it starts at 11 h and ends after 22 h; at 23 h
    // the label is 12 with the "eng" picture again.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " at " << c.hour << " h");
        const ExploRules::RefillHour shown = ExploRules::refillHour(c.language, c.hour);
        EXPECT_EQ(shown.label, c.label);
        EXPECT_EQ(shown.suffix, c.suffix);
    }
}

// The art depends on the continent modulo 6: 6 looks like 0 and 11 like 5. Brightness belongs to
// the single picture, not to its letter: EA is bright and EB is not.
TEST(ExploRulesTest, CaveArtRepeatsEverySixContinents) {
    const struct {
        int continent;
        const char* file;
        bool bright;
    } cases[] = {
        {0, "SearchCave_DA_001.png", false}, {1, "SearchCave_BA_001.png", true},  {2, "SearchCave_EA_001.png", true},
        {3, "SearchCave_CA_001.png", false}, {4, "SearchCave_AA_001.png", true},  {5, "SearchCave_EB_001.png", false},
        {6, "SearchCave_DA_001.png", false}, {11, "SearchCave_EB_001.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.continent);
        const ExploRules::CaveArt art = ExploRules::caveArt(c.continent);
        EXPECT_EQ(art.file, std::string("Source/Exploration/") + c.file);
        EXPECT_EQ(art.bright, c.bright);
    }
}

} // namespace
