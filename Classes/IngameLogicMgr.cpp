// The battle registry's start-up step and singleton.
#include "IngameLogicMgr.h"

#include "SQLite3Manager.h"

IngameLogicMgr* IngameLogicMgr::getInstance() {
    static IngameLogicMgr instance;
    return &instance;
}

void IngameLogicMgr::initIngameLogicMgr() {
    SQLite3Manager* db = SQLite3Manager::getInstance();
    if (m_nGrpPerIdx == 0) {
        db->InsertInitOptionData();
    }
    db->LoadOptionData();
}
