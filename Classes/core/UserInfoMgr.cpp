// The user singleton and its two saves.
#include "core/UserInfoMgr.h"

#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "battle/IngameLogicMgr.h"
#include "ui/NetworkLoading.h"
#include "core/SQLite3Manager.h"
#include "core/SoundManager.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"

#include <algorithm>

// Keeps the player's state for the process, pushes it to the database on request, and runs the
// managers' start-up in a fixed order. The property setters change memory only, so a caller that
// wants a change kept must also call the matching save.
UserInfoMgr* UserInfoMgr::getInstance() {
    static UserInfoMgr instance;
    return &instance;
}

void UserInfoMgr::endLoadUserData() { SQLite3Manager::getInstance()->UpdateUserData(); }

void UserInfoMgr::saveOptionData() { SQLite3Manager::getInstance()->UpdateOptionData(); }

void UserInfoMgr::setGrpPerIdx(int level) {
    // Zero passes through unchanged, while 7 becomes 4 and -2 becomes 1.
    if (level != 0 && (level < kMinGrpPerIdx || level > kMaxGrpPerIdx)) {
        const int clamped = std::clamp(level, kMinGrpPerIdx, kMaxGrpPerIdx);
        engine::log("UserInfoMgr: group-send level %d is outside 1..4; using %d", level, clamped);
        level = clamped;
    }
    m_nGrpPerIdx = level;
}

void UserInfoMgr::initUserInfoMgr() {
    engine::log("initUserInfoMgr 1 DefaultData");
    DefaultData::getInstance()->initDefaultData();
    engine::log("initUserInfoMgr 2 SoundManager");
    SoundManager::getInstance()->initSoundManager();
    engine::log("initUserInfoMgr 3 NetworkLoading");
    NetworkLoading::getInstance()->initNetworkLoading();
    engine::log("initUserInfoMgr 4 SQLite3Manager");
    // Must follow initSoundManager, which turns both switches on and would overwrite the stored
    // ones. The result is ignored, so the chain goes on with the managers' current values when the
    // database fails to open.
    SQLite3Manager::getInstance()->initSQLite3Manager();
    engine::log("initUserInfoMgr 5 GameInfoMgr");
    GameInfoMgr::getInstance()->initGameInfoMgr();
    engine::log("initUserInfoMgr 6 WorldMapMgr");
    WorldMapMgr::getInstance()->initWorldMapMgr();
    engine::log("initUserInfoMgr 7 IngameLogicMgr");
    IngameLogicMgr::getInstance()->initIngameLogicMgr();
    engine::log("initUserInfoMgr 8 loadLangOption");
    SQLite3Manager::getInstance()->loadLangOption();
}
