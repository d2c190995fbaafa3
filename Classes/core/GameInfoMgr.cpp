// Stage selection, the lookups of the balancing tables and the stage-data converters.
#include "core/GameInfoMgr.h"

#include "core/DefaultData.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/SystemSeam.h"

#include <cmath>
#include <cstdint>

namespace {

// The game runs with an exact-fit design size, so the visible origin is (0, 0) on every screen.
constexpr float kVisibleOriginX = 0.0f;

// Codes are made of decimal digit fields: a negative code is not valid data.
bool checkCode(long long code, const char* what) {
    if (code >= 0) return true;
    engine::log("%s: negative code %lld read as 0", what, code);
    return false;
}

} // namespace

GameInfoMgr* GameInfoMgr::getInstance() {
    static GameInfoMgr instance;
    return &instance;
}

void GameInfoMgr::startStage(int, bool) { m_nSpendBroccoli = 0; }

void GameInfoMgr::setStageInfo(int stage) {
    DefaultData* data = DefaultData::getInstance();
    if (stage != m_nCurStage) {
        data->readStageData(stage);
        m_nCurStage = stage;
        return;
    }
    // A replay after an evolution must send the new unit type.
    for (TESTIS_INFO& info : data->vecUserTestis) info.nTadpoleType = m_eTadpoleType;
}

void GameInfoMgr::setIngameSpd(bool on, int index) {
    static const float kSpeed[3] = {1.5f, 2.25f, 3.0f};
    if (index != 3) m_nSpdIdx = index;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!on) {
        scheduler->setTimeScale(1.0f);
        return;
    }
    if (m_nSpdIdx >= 0 && m_nSpdIdx <= 2) m_fIngameSpd = kSpeed[m_nSpdIdx];
    scheduler->setTimeScale(m_fIngameSpd);
}

TESTIS_SHAPE GameInfoMgr::getTestisShape(int count) {
    const std::vector<TESTIS_STAT>& table = DefaultData::getInstance()->vecTestisStat;
    if (count < 0) return TESTIS_SHAPE_1;
    // Shape n starts at the grow threshold of row n - 1; the last threshold below the count wins.
    int shape = TESTIS_SHAPE_1;
    for (int n = 2; n <= 6 && static_cast<size_t>(n - 1) < table.size(); ++n) {
        if (count < table[n - 1].nGrowCnt) break;
        shape = n;
    }
    return static_cast<TESTIS_SHAPE>(shape);
}

TESTIS_STAT GameInfoMgr::getTestisStat(TESTIS_SHAPE shape) {
    const std::vector<TESTIS_STAT>& table = DefaultData::getInstance()->vecTestisStat;
    if (shape < TESTIS_SHAPE_1 || shape > TESTIS_SHAPE_6 || static_cast<size_t>(shape) > table.size()) {
        engine::log("getTestisStat: no base-ability row for shape %d", static_cast<int>(shape));
        return TESTIS_STAT();
    }
    return table[shape - 1];
}

int GameInfoMgr::getMaxTestis(TESTIS_CLASS cls) {
    const std::vector<int>& table = DefaultData::getInstance()->vecTestisClass;
    const int position = TESTIS_CLASS_MAX - static_cast<int>(cls);
    if (cls < TESTIS_CLASS_MIN || cls > TESTIS_CLASS_MAX || static_cast<size_t>(position) >= table.size()) {
        engine::log("getMaxTestis: no maximum for base class %d", static_cast<int>(cls));
        return 0;
    }
    return table[position];
}

TADPOLE_STAT GameInfoMgr::getTadpoleStat(TADPOLE_TYPE type) {
    const std::vector<TADPOLE_STAT>& table = DefaultData::getInstance()->vecTadpoleStat;
    // Production uses the first twenty unit classes only: higher types share the row of type 20.
    int row = std::min(std::max(static_cast<int>(type), 1), 20) - 1;
    if (static_cast<size_t>(row) >= table.size()) {
        engine::log("getTadpoleStat: no unit-class row for type %d", static_cast<int>(type));
        return TADPOLE_STAT();
    }
    return table[row];
}

engine::Point GameInfoMgr::getConvertPoint(int code) {
    if (code == 0) return engine::Point();
    const float gridX = static_cast<float>(code / 1000);
    const float gridY = static_cast<float>(code % 1000);
    const float x = std::trunc(((gridX / 800.0f) * (1136.0f - 2.0f * kVisibleOriginX) + kVisibleOriginX) / 10.0f) * 10.0f;
    const float y = std::trunc(((gridY / 480.0f) * 640.0f) / 10.0f) * 10.0f;
    return engine::Point(x, y);
}

void GameInfoMgr::convertUserInfo(TESTIS_INFO* info, int code) {
    if (!info) return;
    if (!checkCode(code, "convertUserInfo")) code = 0;
    info->nClass = code / 1000;
    info->nStartCnt = code % 1000;
    info->nTadpoleType = m_eTadpoleType;
}

void GameInfoMgr::convertNeutralInfo(TESTIS_INFO* info, int code) {
    if (!info) return;
    if (!checkCode(code, "convertNeutralInfo")) code = 0;
    info->nClass = code / 10000000;
    info->nNeutralCnt = (code / 10000) % 1000;
    info->nCaptureCnt = (code / 10) % 1000;
    info->nNeutralDigit = code % 10;
}

void GameInfoMgr::convertComInfo(TESTIS_INFO* info, double code) {
    if (!info) return;
    // Up to 14 digits: exact in a double below 2^53; split in 64-bit integers so no digit is lost.
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    std::int64_t value = 0;
    if (std::isfinite(code) && code >= 0.0 && code < kExactLimit) {
        value = static_cast<std::int64_t>(code);
    } else {
        engine::log("convertComInfo: code %g is out of range, read as 0", code);
    }
    const std::int64_t high = value / 1000000; // c sss tt m
    const std::int64_t low = value % 1000000;  // k r g u dd
    // The class field takes whatever digits are left on the left; keep it inside an int.
    const std::int64_t cls = high / 1000000;
    info->nClass = cls > 1000000 ? 0 : static_cast<int>(cls);
    info->nStartCnt = static_cast<int>((high / 1000) % 1000);
    info->nTadpoleType = static_cast<int>((high / 10) % 100);
    info->nAIMode = static_cast<int>(high % 10);
    info->nAtkType = static_cast<int>((low / 100000) % 10);
    info->nTargetRule = static_cast<int>((low / 10000) % 10);
    info->nGrowCond = static_cast<int>((low / 1000) % 10);
    info->nCutRule = static_cast<int>((low / 100) % 10);
    info->nAIDelay = static_cast<int>(low % 100);

    if (info->nAIMode == 3) info->nAIMode = (engine::sys::rand() % 20) / 10 + 1;
    if (info->nAIMode == 2 && info->nTargetRule == 2) {
        info->nTargetRule = 3;
    } else if (info->nAIMode == 1 && info->nTargetRule == 3) {
        info->nTargetRule = 4;
    }
}

void GameInfoMgr::convertWallInfo(WALL_INFO* info, int code) {
    if (info) info->nLook = code;
}

void GameInfoMgr::convertEstrogenInfo(ESTROGEN_INFO* info, int code) {
    if (!info) return;
    if (!checkCode(code, "convertEstrogenInfo")) code = 0;
    info->nDelay = code / 100;
    info->nCopies = (code / 10) % 10;
    info->nLevel = code % 10;
}
