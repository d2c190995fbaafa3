// The stage result: record, stars and gold of a won battle.
#include "battle/StageResult.h"

#include "engine/base/Log.h"

#include <cmath>

namespace {

int clampStars(int stars, const char* what, int stage) {
    if (stars >= 0 && stars <= 3) return stars;
    const int clamped = stars < 0 ? 0 : 3;
    engine::log("StageResult stage %d: %s %d read as %d", stage, what, stars, clamped);
    return clamped;
}

int clampTime(int seconds, const char* what, int stage) {
    if (seconds >= 0) return seconds;
    engine::log("StageResult stage %d: %s %d read as 0", stage, what, seconds);
    return 0;
}

int reward(const STAGE_CONSUME& consume, int cell, int stage) {
    if (consume[cell] >= 0) return consume[cell];
    engine::log("StageResult stage %d: reward [%d] = %d pays 0", stage, cell, consume[cell]);
    return 0;
}

} // namespace

int StageResult::storedSeconds(float clock) {
    if (!(clock >= 1.0f)) return 1; // also NaN
    // From 2147483648 up a float does not fit an int and the cast would be undefined, so the last
    // float below that, 2147483520, and everything above it become the largest int.
    if (clock >= 2147483520.0f) return 2147483647;
    return static_cast<int>(clock);
}

STAGE_RESULT StageResult::compute(int stage, STAGE_INFO record, const STAGE_CONSUME& consume, float clock, int stars) {
    record.nTime = clampTime(record.nTime, "Time", stage);
    record.nLastTime = clampTime(record.nLastTime, "LastTime", stage);
    record.nStar = clampStars(record.nStar, "Star", stage);
    record.nLastStar = clampStars(record.nLastStar, "LastStar", stage);
    stars = clampStars(stars, "clear stars", stage);
    // NaN compares false with every number, so left alone it could not beat a best time; as 0 it
    // beats any stored time and is saved as 1.
    if (std::isnan(clock)) clock = 0.0f;

    STAGE_RESULT result;
    result.nStars = stars;
    result.bFirstClear = record.nTime == 0;
    // Base pay by whole-number division: a cell of 1004 pays 200. A record with more stars than
    // the last clear replaces it below with cell 7, 5 or 3 for 1, 2 or 3 stars.
    result.nGold = reward(consume, 7, stage) / 5;
    const int seconds = storedSeconds(clock);

    result.info.nStage = stage;
    // The raw clock meets the truncated best: with 62 stored, 62.4 is no record, while 61.9 is one
    // and is saved as 61.
    if (result.bFirstClear || clock < static_cast<float>(record.nTime)) {
        result.bNewRecord = true;
        result.bStageBonus = stage == kBonusStage && result.bFirstClear;
        result.info.nTime = seconds;
        result.info.nStar = stars;
        // A better star tier than the previous clear pays that tier in full.
        if (stars > record.nLastStar) result.nGold = reward(consume, 9 - 2 * stars, stage);
    } else {
        result.info.nTime = record.nTime;
        result.info.nStar = record.nStar;
    }
    result.info.nLastTime = seconds;
    result.info.nLastStar = stars;
    return result;
}
