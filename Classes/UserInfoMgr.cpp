// The user singleton and its two saves.
#include "UserInfoMgr.h"

#include "SQLite3Manager.h"

UserInfoMgr* UserInfoMgr::getInstance() {
    static UserInfoMgr instance;
    return &instance;
}

void UserInfoMgr::endLoadUserData() { SQLite3Manager::getInstance()->UpdateUserData(); }

void UserInfoMgr::saveOptionData() { SQLite3Manager::getInstance()->UpdateOptionData(); }
