// The evolution page's table reads and sums.
#include "growth/EvolutionRules.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "engine/base/Log.h"

// Turns the unit type and the balancing tables into the costs, the chance and the outcome of an
// evolution attempt. The type is held in range and picks a row, the row and the slot count give
// the costs and the chance, and the chance is then compared with a value made from a random
// number. No state is kept here; out-of-range types and bad table values are logged and replaced
// by 0 or the nearest limit.
int EvolutionRules::clampType(int type) {
    if (type >= kMinType && type <= kMaxType) return type;
    const int held = type < kMinType ? kMinType : kMaxType;
    engine::log("EvolutionRules: unit type %d is outside 1-45; %d is used", type, held);
    return held;
}

int EvolutionRules::currentType() { return clampType(static_cast<int>(GameInfoMgr::getInstance()->getTadpoleType())); }

EVOLUTION_INFO EvolutionRules::evolutionRow(int type) {
    type = clampType(type);
    // Tested before the sheet's size, so the top type gets its zero row without a log line.
    if (type >= kMaxType) return EVOLUTION_INFO();
    const std::vector<EVOLUTION_INFO>& rows = DefaultData::getInstance()->vecEvolutionInfo;
    // The type itself is the index here, so type 44 needs a sheet of at least 45 rows.
    if (static_cast<std::size_t>(type) >= rows.size()) {
        engine::log("EvolutionRules: the Evolution sheet has %zu rows, none for unit type %d; costs and chances are 0",
                    rows.size(), type);
        return EVOLUTION_INFO();
    }
    return rows[static_cast<std::size_t>(type)];
}

TADPOLE_STAT EvolutionRules::classRow(int type) {
    type = clampType(type);
    const std::vector<TADPOLE_STAT>& rows = DefaultData::getInstance()->vecTadpoleStat;
    // Unlike evolutionRow, this list starts at type 1: type 1 reads row 0 and type 45 reads row
    // 44.
    const std::size_t index = static_cast<std::size_t>(type - 1);
    if (index >= rows.size()) {
        engine::log("EvolutionRules: the SpermClass sheet has %zu rows, none for unit type %d; its stats are 0",
                    rows.size(), type);
        return TADPOLE_STAT();
    }
    return rows[index];
}

namespace {

int nonNegativeCost(int cost, const char* what) {
    if (cost >= 0) return cost;
    engine::log("EvolutionRules: %s cost %d is below 0; 0 is used", what, cost);
    return 0;
}

} // namespace

int EvolutionRules::broccoliPerSlot(const EVOLUTION_INFO& row) { return nonNegativeCost(row.nBroccoli, "broccoli"); }

int EvolutionRules::dnaCost(const EVOLUTION_INFO& row) { return nonNegativeCost(row.nDna, "DNA"); }

int EvolutionRules::broccoliCost(const EVOLUTION_INFO& row, int slots) {
    if (slots <= 0) return 0;
    // Widened before multiplying: 300000000 x 8 is 2400000000, which an int cannot hold, and the
    // result is then held at 2147483647.
    const std::int64_t cost = static_cast<std::int64_t>(broccoliPerSlot(row)) * slots;
    if (cost > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(cost);
}

float EvolutionRules::chance(const EVOLUTION_INFO& row, int slots) {
    if (slots < 1 || slots > kSlotCount) return 0.0f;
    const float value = row.fPercent[slots - 1];
    // NaN needs its own test, since it compares false with both limits and would pass the range
    // check below.
    if (std::isnan(value)) {
        engine::log("EvolutionRules: the chance for %d slots is not a number; 0 is used", slots);
        return 0.0f;
    }
    if (value < 0.0f || value > 1.0f) {
        const float held = value < 0.0f ? 0.0f : 1.0f;
        engine::log("EvolutionRules: the chance %f for %d slots is outside 0-1; %.0f is used", static_cast<double>(value),
                    slots, static_cast<double>(held));
        return held;
    }
    return value;
}

int EvolutionRules::rollValue(int randResult) {
    // rand() is never negative; a negative source is folded like its magnitude.
    const long long r = randResult < 0 ? -static_cast<long long>(randResult) : randResult;
    // 123456 leaves 23456 and gives 2345.
    return static_cast<int>((r % 100000) / 10);
}

bool EvolutionRules::succeeds(float chance, int rollValue) {
    // The product is rounded to float on purpose: 0.3 x 10000 is 3000 here, where a double would give
    // a hair more and let a roll of 3000 pass.
    const float threshold = chance * 10000.0f;
    // Strictly greater: chance 0 fails even on a roll of 0, and chance 1 gives 10000, which beats
    // the highest roll, 9999.
    return threshold > static_cast<float>(rollValue);
}

float EvolutionRules::statScale(int value, int top) {
    const float scale = static_cast<float>(value) / static_cast<float>(top);
    // A top of 0 gives infinity or NaN, both shown as 0; a value above top still scales past 1.
    return std::isfinite(scale) ? scale : 0.0f;
}

std::string EvolutionRules::chanceText(const std::string& caption, float chance) {
    char text[128];
    std::snprintf(text, sizeof text, "%s %3.1f%%", caption.c_str(), static_cast<double>(chance * 100.0f));
    return text;
}
