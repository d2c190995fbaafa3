// The exploration screen's sums.
#include "growth/ExploRules.h"

#include <cmath>

#include "core/DefaultData.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"

namespace {

// Works out what exploring a continent costs, whether a roll succeeds, and which refill hour and
// cave picture to show. row copies the continent's sheet entry and corrects its costs and rates,
// and currentRow does the same for the current continent; a rate then goes through succeeds, which
// compares the roll with a whole percentage. The remaining functions depend only on their
// arguments.
float safeRate(float rate, int continent, const char* which) {
    if (std::isnan(rate)) {
        engine::log("ExploRules: continent %d's %s rate is no number; 0 is used", continent, which);
        return 0.0f;
    }
    if (rate < 0.0f || rate > 1.0f) {
        const float held = rate < 0.0f ? 0.0f : 1.0f;
        engine::log("ExploRules: continent %d's %s rate %g is outside 0-1; %g is used", continent, which,
                    static_cast<double>(rate), static_cast<double>(held));
        return held;
    }
    return rate;
}

int safeCost(int cost, int continent, const char* which) {
    if (cost >= 0) return cost;
    engine::log("ExploRules: continent %d's %s cost %d counts 0", continent, which, cost);
    return 0;
}

} // namespace

SEARCH_AREA_INFO ExploRules::row(int continent) {
    const std::vector<SEARCH_AREA_INFO>& rows = DefaultData::getInstance()->vecSearchAreaInfo;
    // The continent must fit both the fixed row limit and the loaded sheet; the negative test has
    // to precede the cast to an unsigned size.
    if (continent < 0 || continent >= DefaultData::kContinentRows || static_cast<size_t>(continent) >= rows.size()) {
        engine::log("ExploRules: no SearchArea row for continent %d (the sheet has %zu); costs and rates are 0",
                    continent, rows.size());
        return SEARCH_AREA_INFO();
    }
    // A copy, so the corrections below leave the shared table as loaded.
    SEARCH_AREA_INFO info = rows[static_cast<size_t>(continent)];
    info.nStamina = safeCost(info.nStamina, continent, "stamina");
    info.nGold = safeCost(info.nGold, continent, "gold");
    info.fGoldPercent = safeRate(info.fGoldPercent, continent, "gold");
    info.fStaminaPercent = safeRate(info.fStaminaPercent, continent, "stamina");
    return info;
}

SEARCH_AREA_INFO ExploRules::currentRow() { return row(static_cast<int>(WorldMapMgr::getInstance()->getCurWorldState())); }

int ExploRules::thresholdPercent(float rate) {
    if (std::isnan(rate) || rate <= 0.0f) return 0;
    if (rate >= 1.0f) return 100;
    // The small addition offsets float error before the cut: 0.29 is stored slightly low and would
    // give 28 instead of 29.
    return static_cast<int>(static_cast<double>(rate) * 100.0 + 0.001);
}

bool ExploRules::succeeds(float rate, int roll) {
    // A roll of 1457 leaves 457 and gives 45, which passes at a threshold of 46 but not at 45.
    const int value = (roll % 1000) / 10;
    return value < thresholdPercent(rate);
}

ExploRules::RefillHour ExploRules::refillHour(int languageType, int hour) {
    if (hour < 0 || hour > 23) {
        engine::log("ExploRules: hour %d is no hour; 0 is used", hour);
        hour = 0;
    }
    const int next = hour + 1;
    if (languageType == 10) return {next, "Serch_StaChargeFont_C.png"};
    if (languageType == 11) return {next, "Serch_StaChargeFont_C-jap.png"};
    const char* suffix = (next < 12 || next == 24) ? "Serch_StaChargeFont_C-eng.png" : "Serch_StaChargeFont_C-eng1.png";
    // Other languages count in twelves: hour 11 gives 12, hour 14 gives 3 and hour 23 gives 12
    // again, with the picture telling the halves of the day apart.
    return {hour > 11 ? hour - 11 : next, suffix};
}

ExploRules::CaveArt ExploRules::caveArt(int continent) {
    static const CaveArt kArts[6] = {
        {"Source/Exploration/SearchCave_DA_001.png", false}, {"Source/Exploration/SearchCave_BA_001.png", true},
        {"Source/Exploration/SearchCave_EA_001.png", true},  {"Source/Exploration/SearchCave_CA_001.png", false},
        {"Source/Exploration/SearchCave_AA_001.png", true},  {"Source/Exploration/SearchCave_EB_001.png", false},
    };
    // The second remainder keeps negative continents inside the table: -1 becomes 5, while 7
    // becomes 1.
    const int index = ((continent % 6) + 6) % 6;
    return kArts[index];
}
