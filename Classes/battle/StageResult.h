// The outcome of a won battle for the stage's progress record: the best time and its stars, the
// latest clear, the gold the result pays and whether this was a record or the first clear.
#pragma once

#include "core/GameTypes.h"
#include "core/WorldMapMgr.h"

struct STAGE_RESULT {
    STAGE_INFO info;          // the row to save (Time, Star, LastTime, LastStar of the stage)
    int nGold = 0;            // gold the Done button credits (never below 0)
    int nStars = 0;           // stars of this clear, 0..3
    bool bNewRecord = false;  // first clear, or faster than the best time
    bool bFirstClear = false; // the stage had no best time before
    bool bStageBonus = false; // the one-time resources of the fourth stage's first clear are due
};

class StageResult {
public:
    // The stage whose first clear brings 20 broccoli, 100 DNA and 10000 gold.
    static constexpr int kBonusStage = 4;
    static constexpr int kBonusBroccoli = 20;
    static constexpr int kBonusDna = 100;
    static constexpr int kBonusGold = 10000;

    // From the stage's record before this clear, its cost row, the battle clock in seconds and the
    // stars of that clock. Damaged inputs are clamped with a log line first: times below 0 become
    // 0, stars are held in 0..3, negative rewards pay nothing. A saved time is at least 1 s, since
    // 0 means "never cleared".
    static STAGE_RESULT compute(int stage, STAGE_INFO record, const STAGE_CONSUME& consume, float clock, int stars);

    // The clock as the whole seconds a row stores: truncated, at least 1.
    static int storedSeconds(float clock);
};
