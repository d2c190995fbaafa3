// The local progress database: seven tables in the writable folder, the first-run rows, one load and one
// update per table between the tables and the managers, and the language side file.
#pragma once

#include <functional>
#include <string>

#include "core/WorldMapMgr.h"

struct sqlite3;

class SQLite3Manager {
public:
    static constexpr const char* kDatabaseFile = "QMV.Vexlo";
    static constexpr const char* kLangFile = "lang.dat";
    static constexpr const char* kAgreeFile = "agree.dat";

    static SQLite3Manager* getInstance();

    // Opens the database (once per process; a later call reuses the connection), creates the tables,
    // writes the first-run rows when the User table has none, and loads every table into the
    // managers. False when the database cannot be opened or a table cannot be created: the managers
    // keep their values and every load and update does nothing for the rest of the run.
    bool initSQLite3Manager();
    // Closes the connection and forgets a failed open, so that the next initSQLite3Manager starts
    // afresh (tests; a host that changes its data folder).
    void closeDatabase();
    bool isOpen() const { return m_pDatabase != nullptr; }

    // The database file's full path.
    std::string dataFilePath();
    // Runs one statement; false (with errorText in the log) when it fails.
    bool CreateTable(const char* sql, const char* errorText);

    // First-run rows (each an INSERT OR REPLACE of one row). The User row's UUID is new and also
    // becomes UserInfoMgr's UUID.
    int InsertInitUserData();
    int InsertInitGameData();
    int InsertInitOptionData();
    int InsertInitExploData();
    int InsertInitStageData(int row);
    int InsertTributeData(int row);

    // Loads: every row of the table applied in Row order. The result codes are informative only.
    int LoadUserData();
    int LoadGameData();
    int LoadOptionData();
    int LoadExploData();
    int LoadStageData();
    int LoadTributeData();

    // Updates: the one-row tables without a row condition; Stage and Tribute name their row.
    int UpdateUserData();
    int UpdateGameData();
    int UpdateOptionData();
    int UpdateExploData();
    int UpdateStageData(STAGE_INFO info);
    int UpdateTributeData(CONTINENT_TRIBUTE info);
    // Every table's update from the managers (User, GameData, Option, Explo, the 248 Stage rows and
    // the 12 Tribute rows) in one transaction: a process killed half-way leaves the old progress.
    // False, with nothing written, when a statement fails.
    bool saveAllProgress();
    // Writes that belong together, each pair in one transaction, so that a process killed between
    // them can neither grant a reward twice nor keep a reward that was never paid for: the GameData
    // row from the managers with the Stage row of a stage result, with the Tribute row of a
    // collection, or with the Explo row of a paid exploration. False, with nothing written, when a
    // statement fails.
    bool saveStageResult(const STAGE_INFO& info);
    bool saveTributeCollection(const CONTINENT_TRIBUTE& tribute);
    bool saveExploration();

    // The UUID table, which the game neither reads nor writes.
    std::string LoadUUIDData();
    int InsertUUIDData(const std::string& uuid);
    int UpdateUUIDData();
    // Deletes every row of every table, stopping at the first failure.
    int AllDropTable();

    // "lang.dat": the chosen language type as 4 little-endian bytes. A file shorter than 4 bytes, or
    // holding a type outside 0-19, leaves the language as it is.
    void saveLangOption();
    void loadLangOption();
    // "agree.dat", which nothing uses; 0 when missing.
    void saveAgreeData(int value);
    int loadAgreeData();
    // Replaces a file of the writable folder with `length` bytes; does nothing when it cannot be opened.
    void writeFile(const char* name, const char* data, int length);

    SQLite3Manager(const SQLite3Manager&) = delete;
    SQLite3Manager& operator=(const SQLite3Manager&) = delete;

private:
    SQLite3Manager() = default;
    ~SQLite3Manager();

    // "ok", or the first problem SQLite's quick check finds (or why it could not look).
    std::string quickCheck();
    // Whether the database file and its folder (where the journal goes) can be written.
    bool folderWritable();
    // 1 when the User table has a row, 0 when it has none, -1 when it cannot be read.
    int userRowState();
    // The first-run rows, all or nothing.
    bool writeFirstRunRows();
    // Rows that a first run cut short by an older build left out, put back with their first-run
    // values; rows that exist are not touched.
    void completeMissingRows();
    bool runInTransaction(bool (SQLite3Manager::*writer)());
    bool runInTransaction(const std::function<bool()>& writer);
    // One line with what the loads gave: reached stage, resources, unit type, stamina, the stages
    // cleared and their stars, and each collected tribute's time.
    void logLoadedProgress();
    bool writeAllFirstRunRows();
    bool writeMissingRows();
    bool writeAllProgress();
    int writeGameRow(bool replace);
    int writeOptionRow(bool replace);
    int writeExploRow(bool replace);
    int writeStageRows(int first, int count, bool replace);
    int writeTributeRows(int first, int count, bool replace);
    int readSideFile(const char* name, int& value);

    sqlite3* m_pDatabase = nullptr; // the one connection, open from start-up to process exit
    std::string m_strDBPath;        // full path of the database file
    bool m_bOpenFailed = false;     // the open or a CREATE failed: stay closed for the run
};
