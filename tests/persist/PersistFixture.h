// Shared fixture of the database suites: a fresh writable folder, managers at their initial values,
// and a second connection of our own to look at the database file.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "core/ExploMgr.h"
#include "core/GameInfoMgr.h"
#include "battle/IngameLogicMgr.h"
#include "core/SQLite3Manager.h"
#include "core/SoundManager.h"
#include "TempFolder.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/platform/FileUtils.h"

namespace qmtest {

// Puts every database-backed manager value back to what the managers hold before start-up.
inline void resetManagers() {
    UserInfoMgr* user = UserInfoMgr::getInstance();
    user->setFirGame(true);
    user->setReviewReward(false);
    user->setPushOp(true);
    user->setVibOp(true);
    user->setUserId("");
    user->setReview(false);
    user->setUUID("");
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setBroccoli(0);
    game->setDna(0);
    game->setGold(0);
    game->setDoStage(0);
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(1));
    SoundManager::getInstance()->setSound(false);
    SoundManager::getInstance()->setEffect(false);
    IngameLogicMgr::getInstance()->setGrpPerIdx(1);
    ExploMgr* explo = ExploMgr::getInstance();
    explo->setStamina(0);
    explo->setStaminaDateY(0);
    explo->setStaminaDateM(0);
    explo->setStaminaDateD(0);
    explo->setStaminaDateH(0);
    WorldMapMgr* world = WorldMapMgr::getInstance();
    world->stageInfo.fill(STAGE_INFO());
    for (int w = 0; w < WORLD_CONTINENT_COUNT; ++w) {
        world->continentTribute[w] = CONTINENT_TRIBUTE();
        world->continentTribute[w].nContinent = w;
    }
}

// Our own connection to the game's database file, for setting rows up and reading them back.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path;
        }
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (message ? message : "?");
        }
        sqlite3_free(message);
    }
    // Every row of a query, each as its columns joined by "|" (NULL as "NULL").
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> result;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return result;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (c) row += "|";
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row += text ? text : "NULL";
            }
            result.push_back(row);
        }
        sqlite3_finalize(stmt);
        return result;
    }
    std::string value(const std::string& sql) {
        std::vector<std::string> all = rows(sql);
        return all.empty() ? std::string("<none>") : all.front();
    }
    int count(const std::string& table) { return std::stoi(value("SELECT COUNT(*) FROM " + table + ";")); }
    // Every row of every table of the game, by table.
    std::map<std::string, std::vector<std::string>> dump() {
        std::map<std::string, std::vector<std::string>> all;
        for (const char* table : {"User", "GameData", "Option", "Explo", "Stage", "Tribute", "UUID"}) {
            all[table] = rows(std::string("SELECT * FROM ") + table + " ORDER BY Row;");
        }
        return all;
    }

private:
    sqlite3* m_db = nullptr; // our connection, separate from the game's
};

class PersistTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedWritable = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(folder.root());
        db()->closeDatabase();
        resetManagers();
    }
    void TearDown() override {
        db()->closeDatabase();
        engine::FileUtils::getInstance().setWritablePath(m_savedWritable);
    }

    static SQLite3Manager* db() { return SQLite3Manager::getInstance(); }
    std::string dbPath() const { return folder.path(SQLite3Manager::kDatabaseFile); }
    // Creates the game's seven tables in a database file of our own, as an earlier run would have.
    void createTables(RawDatabase& raw) {
        raw.exec("CREATE TABLE IF NOT EXISTS User( Row INTEGER PRIMARY KEY, FirGame INTEGER, Review INTEGER, UserId "
                 "TEXT );"
                 "CREATE TABLE IF NOT EXISTS GameData( Row INTEGER PRIMARY KEY, Bro INTEGER, Dna INTEGER, Gold "
                 "INTEGER, Stage INTEGER, Lv INTEGER );"
                 "CREATE TABLE IF NOT EXISTS Option( Row INTEGER PRIMARY KEY, BgmOp INTEGER, EffOp INTEGER, PushOp "
                 "INTEGER, VibOp INTEGER, GrpPerIdx INTEGER );"
                 "CREATE TABLE IF NOT EXISTS Explo( Row INTEGER PRIMARY KEY, Stamina INTEGER, StaminaDateY INTEGER, "
                 "StaminaDateM INTEGER, StaminaDateD INTEGER, StaminaDateH INTEGER );"
                 "CREATE TABLE IF NOT EXISTS Stage( Row INTEGER PRIMARY KEY, Time INTEGER, Star INTEGER, LastTime "
                 "INTEGER, LastStar INTEGER );"
                 "CREATE TABLE IF NOT EXISTS Tribute( Row INTEGER PRIMARY KEY, Year INTEGER, Mon INTEGER, Day "
                 "INTEGER, Hour INTEGER );"
                 "CREATE TABLE IF NOT EXISTS UUID( Row INTEGER PRIMARY KEY, uuid TEXT );");
    }

    qmtest::TempFolder folder;

private:
    std::string m_savedWritable; // the writable folder before the test
};

} // namespace qmtest
