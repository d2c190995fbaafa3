// What the battle benchmarks share: the sample stage with the most bases, and the balancing that
// keeps a stress field still.
#pragma once

#include <cstddef>
#include <vector>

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

// Stress field base i (0-14) of the player's side: 50,000 units, class 11, three rows of five; the
// computer's base i is its mirror through the screen's centre (`mirrored`).
inline TESTIS_INFO stressBase(int i) {
    TESTIS_INFO info;
    info.nClass = 11;
    info.nStartCnt = 50000;
    info.nTadpoleType = 1 + i;
    info.nCutRule = 4;
    info.nX = 80 + (i % 5) * 90;
    info.nY = 80 + (i / 5) * 200;
    return info;
}

inline TESTIS_INFO mirrored(TESTIS_INFO info) {
    info.nX = 1136 - info.nX;
    info.nY = 640 - info.nY;
    return info;
}

// The stress field's 60 lines through `request(from, to)`: 15 confrontations, 30 friendly lines
// and 15 unanswered attacks.
template <class Base, class Request>
void requestStressLines(const std::vector<Base*>& player, const std::vector<Base*>& computer, Request request) {
    for (int i = 0; i < 15; ++i) {
        request(player[i], computer[i]);
        request(player[i], player[(i + 1) % 15]);
        request(computer[i], computer[(i + 1) % 15]);
        request(computer[i], player[(i + 2) % 15]);
    }
}
