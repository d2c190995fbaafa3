// The exploration screen's reading of the SearchArea sheet and its sums: the continent's row (costs
// and rates made safe), the success threshold and roll, the refill hour and the cave art.
#pragma once

#include <string>

#include "core/GameTypes.h"

class ExploRules {
public:
    // The SearchArea row of a continent with its costs floored at 0 and its rates in 0-1 (NaN is
    // 0); a zero row, logged, for a continent outside 0-11 or past a short sheet's end.
    static SEARCH_AREA_INFO row(int continent);
    // The row of WorldMapMgr's current continent.
    static SEARCH_AREA_INFO currentRow();

    // A rate as whole percent: the whole part of rate x 100 + 0.001 in double, so float error
    // cannot cost a percent (0.53 gives 53) while a fraction of a percent still drops (0.355 gives 35).
    static int thresholdPercent(float rate);
    // A run succeeds when (roll % 1000) / 10 is below the rate's whole percent.
    static bool succeeds(float rate, int roll);

    // The hour label and suffix image of the next refill for a language type and the hour now.
    struct RefillHour {
        int label;
        std::string suffix; // file under Source/Exploration/
    };
    static RefillHour refillHour(int languageType, int hour);

    // The cave art of a continent (state % 6) and whether that cave is a bright one.
    struct CaveArt {
        std::string file; // full path from the asset root
        bool bright;
    };
    static CaveArt caveArt(int continent);
};
