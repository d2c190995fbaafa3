// The continents' tribute rows and the gold a tribute pays by star tier: shared by the world map's
// markers and the tribute pop-up.
#pragma once

#include "core/GameTypes.h"

class TributeRules {
public:
    // A continent's tribute row; a continent without a row (or outside 0-11) reads as zeros, logged.
    static TRIBUTE_INFO row(int continent);
    // Star tier 0-3: stars >= element 3, 6, 9, else 3.
    static int tier(const TRIBUTE_INFO& row, int stars);
    // Gold of a tier: element 5 + 3 x tier.
    static int gold(const TRIBUTE_INFO& row, int stars);
};
