// What the battle benchmarks share: the sample stage with the most bases, and the balancing that
// keeps a stress field still.
#pragma once

#include <cstddef>

#include "core/DefaultData.h"
#include "core/GameTypes.h"

// The sample stage with the most bases (the tables loaded); every stage is read on the way.
inline int largestStage() {
    DefaultData* data = DefaultData::getInstance();
    int largest = 0;
    std::size_t most = 0;
    for (int stage = 0; stage < DefaultData::kStageCount; ++stage) {
        data->readStageData(stage);
        std::size_t count = 0;
        for (int camp = 0; camp <= 4; ++camp) count += data->getStageTestisList(camp)->size();
        if (count > most) {
            most = count;
            largest = stage;
        }
    }
    return largest;
}

// No production, no damage, no reinforcement, big bases, four lines a base, and emission paced
// for the wished number of units in flight.
inline void setStressTables(float emissionInterval) {
    DefaultData* data = DefaultData::getInstance();
    data->vecTestisClass.assign(11, 100000);
    data->vecTestisStat.assign(6, TESTIS_STAT());
    for (int i = 0; i < 6; ++i) {
        data->vecTestisStat[i].nGrowCnt = i * 10;
        data->vecTestisStat[i].nShrinkCnt = i * 10 - 2;
        data->vecTestisStat[i].nMaxLine = 4;
        data->vecTestisStat[i].fProduceTime = 1.0e9f;
        data->vecTestisStat[i].fDamageRate = 1.0f;
    }
    data->vecTadpoleStat.assign(45, TADPOLE_STAT());
    for (TADPOLE_STAT& row : data->vecTadpoleStat) {
        row.fStat[1] = 10.0f;             // speed: 5.2 / 10 engine seconds per 20-point segment
        row.fStat[2] = emissionInterval;  // battle seconds between two units of a stream
    }
}
