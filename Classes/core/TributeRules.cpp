// Tribute rows and the gold of a star tier.
#include "core/TributeRules.h"

#include <vector>

#include "core/DefaultData.h"
#include "engine/base/Log.h"

// Turns a continent index and a star count into gold, with an all-zero row standing in for a bad
// index, which pays 0.
TRIBUTE_INFO TributeRules::row(int continent) {
    const std::vector<TRIBUTE_INFO>& rows = DefaultData::getInstance()->vecTributeInfo;
    if (continent < 0 || static_cast<std::size_t>(continent) >= rows.size()) {
        engine::log("WorldMapAreaLayer: no tribute row for continent %d; it reads as zeros", continent);
        return TRIBUTE_INFO();
    }
    return rows[static_cast<std::size_t>(continent)];
}

int TributeRules::tier(const TRIBUTE_INFO& row, int stars) {
    // The first threshold met wins, so a later tier is reachable only when its threshold is lower.
    if (stars >= row[3]) return 0;
    if (stars >= row[6]) return 1;
    if (stars >= row[9]) return 2;
    return 3;
}

// Tiers 0 to 3 read elements 5, 8, 11 and 14.
int TributeRules::gold(const TRIBUTE_INFO& row, int stars) { return row[5 + 3 * tier(row, stars)]; }
