// The evolution page's reading of the balancing tables and its sums: the unit type held in 1-45,
// the Evolution and SpermClass rows of a type, the chance and the costs of a selection, and the roll.
#pragma once

#include <cstdint>
#include <string>

#include "core/GameTypes.h"

class EvolutionRules {
public:
    static constexpr int kMinType = 1;
    static constexpr int kMaxType = 45; // the highest unit type: it reads no Evolution row
    static constexpr int kSlotCount = 8;

    // The unit type in 1-45; a stored type outside it (restored data) is clamped, with a log line.
    static int clampType(int type);
    // The current unit type of GameInfoMgr, clamped.
    static int currentType();

    // The Evolution row of a type (clamped); a zero row for type 45 and, with a log line, for a
    // sheet that has no row there.
    static EVOLUTION_INFO evolutionRow(int type);
    // The SpermClass row of a type (row type - 1, clamped, read from the sheet's list itself: the
    // lookup of GameInfoMgr stops at type 20); a zero row, logged, past a short sheet's end.
    static TADPOLE_STAT classRow(int type);

    // The row's broccoli per slot and DNA per attempt, a negative cost counted as 0 (logged).
    static int broccoliPerSlot(const EVOLUTION_INFO& row);
    static int dnaCost(const EVOLUTION_INFO& row);
    // Broccoli per slot x slots in 64 bits, held at the int range.
    static int broccoliCost(const EVOLUTION_INFO& row, int slots);
    // The row's chance for 1-8 slots in 0-1: outside it is clamped and NaN is 0 (logged); 0 for a
    // slot count outside 1-8.
    static float chance(const EVOLUTION_INFO& row, int slots);

    // The roll's value for a rand() result: (r % 100000) / 10, 0 to 9999.
    static int rollValue(int randResult);
    // Success when chance x 10000, figured in float, is greater than the roll's value.
    static bool succeeds(float chance, int rollValue);

    // A stat bar's horizontal scale: value / top, 0 when that is not a finite number.
    static float statScale(int value, int top);

    // The chance as the page shows it: "%s %3.1f%%" of the caption and chance x 100.
    static std::string chanceText(const std::string& caption, float chance);
};
