// A battle scene of a sample stage with its real pause and result pop-ups installed, and a look
// at the rows the pop-ups write into its database.
#pragma once

#include <sqlite3.h>

#include <string>

#include "SceneFixture.h"
#include "battle/IngamePopups.h"
#include "battle/IngameScene.h"
#include "core/GameInfoMgr.h"
#include "core/WorldMapMgr.h"

namespace resulttest {

class PopupSceneFixture : public bstest::SceneFixture {
protected:
    void SetUp() override {
        bstest::SceneFixture::SetUp();
        IngameScene::setPopups(IngamePopups::getInstance());
    }
    void TearDown() override {
        IngameScene::setPopups(nullptr);
        bstest::SceneFixture::TearDown();
        GameInfoMgr::getInstance()->setSceneState(SCENE_STATE_PRE);
    }
    // One integer of the first row of a query on the database file; -1 when there is none.
    int queryInt(const std::string& sql) const {
        sqlite3* db = nullptr;
        int value = -1;
        if (sqlite3_open_v2(m_folder.path("QMV.Vexlo").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW) {
                value = sqlite3_column_int(statement, 0);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return value;
    }
    void exec(const std::string& sql) const {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_folder.path("QMV.Vexlo").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
    int storedGroupLevel() const { return queryInt("SELECT GrpPerIdx FROM Option"); }
    void setStoredGroupLevel(int level) const { exec("UPDATE Option SET GrpPerIdx = " + std::to_string(level)); }
    // The Stage row of a stage as "Time Star LastTime LastStar".
    std::string storedStageRow(int stage) const {
        std::string row;
        for (const char* column : {"Time", "Star", "LastTime", "LastStar"}) {
            if (!row.empty()) row += ' ';
            row += std::to_string(
                queryInt(std::string("SELECT ") + column + " FROM Stage WHERE Row = " + std::to_string(stage)));
        }
        return row;
    }
    int storedGold() const { return queryInt("SELECT Gold FROM GameData"); }
};

} // namespace resulttest
