// The progress database on SQLite 3: schema, first-run rows, loads into and updates from the managers.
#include "core/SQLite3Manager.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "core/ExploMgr.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/SQLite3ManagerUUID.h"
#include "core/SoundManager.h"
#include "core/StartupFaults.h"
#include "core/UserInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Keeps the player's progress in a SQLite file and copies it between the tables and the in-memory
// managers. Starting up opens and checks the file, creates the tables, writes first-run or missing
// rows, then loads each progress table into its manager. Later saves go the other way: an update
// reads the manager or record and writes its row, and the grouped saves run several updates in one
// transaction. The connection and the open-failed flag are shared by all of it, so the start has
// to succeed before a save can. Language and agreement choices bypass the database and live in
// small four-byte files.
const struct {
    const char* sql;
    const char* errorText;
} kCreateTables[] = {
    {"CREATE TABLE IF NOT EXISTS User( Row INTEGER PRIMARY KEY, FirGame INTEGER, Review INTEGER, UserId TEXT );",
     "DB ERROR : Create User Table..."},
    {"CREATE TABLE IF NOT EXISTS GameData( Row INTEGER PRIMARY KEY, Bro INTEGER, Dna INTEGER, Gold INTEGER, Stage "
     "INTEGER, Lv INTEGER );",
     "DB ERROR : Create GameData Table..."},
    {"CREATE TABLE IF NOT EXISTS Option( Row INTEGER PRIMARY KEY, BgmOp INTEGER, EffOp INTEGER, PushOp INTEGER, VibOp "
     "INTEGER, GrpPerIdx INTEGER );",
     "DB ERROR : Create Option Table..."},
    {"CREATE TABLE IF NOT EXISTS Explo( Row INTEGER PRIMARY KEY, Stamina INTEGER, StaminaDateY INTEGER, StaminaDateM "
     "INTEGER, StaminaDateD INTEGER, StaminaDateH INTEGER );",
     "DB ERROR : Create Explo Table..."},
    {"CREATE TABLE IF NOT EXISTS Stage( Row INTEGER PRIMARY KEY, Time INTEGER, Star INTEGER, LastTime INTEGER, "
     "LastStar INTEGER );",
     "DB ERROR : Create Stage Table..."},
    {"CREATE TABLE IF NOT EXISTS Tribute( Row INTEGER PRIMARY KEY, Year INTEGER, Mon INTEGER, Day INTEGER, Hour "
     "INTEGER );",
     "DB ERROR : Create Tribute Table..."},
    {"CREATE TABLE IF NOT EXISTS UUID( Row INTEGER PRIMARY KEY, uuid TEXT );", "DB ERROR : Create UUID Table..."},
};

// The group-send levels a player can choose; 0 asks the battle registry to restore the Option row.
constexpr int kMaxGroupLevel = 4;
// The lowest type is also the fallback of LoadGameData and the Lv that writeGameRow stores, so
// these three places have to agree.
constexpr int kMinTadpoleType = 1;
constexpr int kMaxTadpoleType = 45;
// loadLangOption accepts types 0 to 19; a new language above that needs this limit raised, or its
// stored choice is ignored at the next load.
constexpr int kMaxLanguageType = 19;

// Every row a complete database holds besides the User row: GameData, Option and Explo row 0,
// Stage rows 0-247 and Tribute rows 0-11.
constexpr int kFirstRunRowsBesideUser = 3 + WORLD_STAGE_COUNT + WORLD_CONTINENT_COUNT;

// One prepared statement: parameters bound in order, stepped, finalized when it goes out of scope.
// A statement that fails to prepare (or has no connection) does nothing and reports the error code.
class Statement {
public:
    // Preparing happens here, but failure shows up later: m_stmt stays null, the binds do nothing
    // and step() returns the code kept in m_rc. Callers can therefore chain bind and step without
    // checking the connection first.
    Statement(sqlite3* db, const std::string& sql) {
        if (db == nullptr) {
            m_rc = SQLITE_MISUSE;
            return;
        }
        m_rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr);
        if (m_rc != SQLITE_OK) {
            engine::log("SQLite3Manager: cannot prepare \"%s\": %s", sql.c_str(), sqlite3_errmsg(db));
        }
    }
    // Finalizing null does nothing, so a failed prepare needs no special case. sqlite3_close
    // refuses a connection that still has statements, which is why every Statement here is a local
    // that ends before its connection is closed.
    ~Statement() { sqlite3_finalize(m_stmt); }
    // A copy would hold the same sqlite3_stmt and finalize it a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLite numbers parameters from 1, hence the increment before use. The calls must follow the
    // order of the question marks in the SQL, since nothing ties a value to a column by name.
    Statement& bind(int value) {
        if (m_stmt) sqlite3_bind_int(m_stmt, ++m_nextParam, value);
        return *this;
    }
    Statement& bind(const std::string& text) {
        if (m_stmt) {
            // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the string passed in
            // need not outlive it.
            sqlite3_bind_text(m_stmt, ++m_nextParam, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    // Makes the statement ready for its next row: the same SQL, parameters bound again from the first.
    Statement& reset() {
        // A stepped statement refuses new bindings until it is reset, and a reset alone keeps the
        // old values, so both calls are needed. With the counter back at 0 the next bind fills
        // parameter 1 again. On a statement not yet stepped this changes nothing, which lets loops
        // call it before their first row too.
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
        m_nextParam = 0;
        return *this;
    }
    // SQLITE_ROW while rows come, SQLITE_DONE at the end, an error code otherwise.
    int step() {
        // Without a statement the code from the constructor comes back: the prepare error, or
        // SQLITE_MISUSE when there was no connection.
        if (m_stmt == nullptr) return m_rc;
        m_rc = sqlite3_step(m_stmt);
        if (m_rc != SQLITE_ROW && m_rc != SQLITE_DONE) {
            engine::log("SQLite3Manager: \"%s\" failed: %s", sqlite3_sql(m_stmt),
                        sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        }
        return m_rc;
    }
    // A column as int: NULL and text without a number read as 0, values beyond int are clamped.
    int columnInt(int column) const {
        // Read as 64 bits first, because sqlite3_column_int64 keeps what a plain int read would
        // cut off. A stored 3000000000 gives 2147483647 here instead of a negative number.
        const sqlite3_int64 value = sqlite3_column_int64(m_stmt, column);
        if (value < INT_MIN) return INT_MIN;
        if (value > INT_MAX) return INT_MAX;
        return static_cast<int>(value);
    }
    // A column as text: NULL reads as empty; the stored bytes are taken whole.
    std::string columnText(int column) const {
        // The text is fetched before its length: sqlite3_column_text may convert the value, and
        // sqlite3_column_bytes then counts the converted form. The result is a copy, as SQLite's
        // pointer lasts only until the next step, reset or finalize.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    // The code the whole statement ends with: SQLITE_OK for a complete read, else the error.
    int result() const { return m_rc == SQLITE_DONE ? SQLITE_OK : m_rc; }

private:
    sqlite3_stmt* m_stmt = nullptr; // the prepared statement; null when preparing failed
    int m_rc = SQLITE_OK;           // the last result code
    int m_nextParam = 0;            // parameters bound so far
};

// REPLACE overwrites a row with the same key, IGNORE leaves it as it is. Both end in SQLITE_DONE,
// so the callers test for success in the same way. The trailing space is needed because the table
// name is appended directly.
std::string insertVerb(bool replace) { return replace ? "INSERT OR REPLACE INTO " : "INSERT OR IGNORE INTO "; }

// A value loaded from a damaged row that the game could never have written: a log line, then the
// fallback.
int checked(int value, int min, int max, int fallback, const char* what) {
    // Both limits are allowed values. With limits 1 to 45 and fallback 1, a stored 45 passes while
    // 60 or 0 becomes 1; the value is replaced, not moved to the nearest limit.
    if (value < min || value > max) {
        engine::log("SQLite3Manager: %s %d is out of range %d-%d, %d used", what, value, min, max, fallback);
        return fallback;
    }
    return value;
}

// Counters that start at 0 have no upper limit here beyond int: -5 becomes 0, and any positive
// number passes.
int notNegative(int value, const char* what) { return checked(value, 0, INT_MAX, 0, what); }

// The name is appended with no separator, so the writable path has to end in one.
std::string writablePath(const char* name) { return engine::FileUtils::getInstance().getWritablePath() + name; }

} // namespace

SQLite3Manager* SQLite3Manager::getInstance() {
    static SQLite3Manager instance;
    return &instance;
}

SQLite3Manager::~SQLite3Manager() { closeDatabase(); }

// Clearing the flag as well lets initSQLite3Manager try again after a failed open. The file path
// is kept, so dataFilePath still answers after closing.
void SQLite3Manager::closeDatabase() {
    if (m_pDatabase) {
        sqlite3_close(m_pDatabase);
        m_pDatabase = nullptr;
    }
    m_bOpenFailed = false;
}

std::string SQLite3Manager::dataFilePath() { return m_strDBPath; }

// Returns true once the tables exist and the loads have run, even when the data folder is
// read-only or the first rows could not be written. After a failed open, check or table creation
// it returns false at once on each further call until closeDatabase clears the flag. Called with
// the database already open, it skips the opening and loads the managers again from the tables,
// replacing values not yet saved.
bool SQLite3Manager::initSQLite3Manager() {
    if (m_bOpenFailed) {
        return false;
    }
    StartupFaults* faults = StartupFaults::getInstance();
    if (m_pDatabase == nullptr) {
        // A new attempt starts without the report of an earlier one, so a fault still shown
        // afterwards belongs to this opening.
        faults->clear(StartupFaults::kDatabase);
        m_strDBPath = writablePath(kDatabaseFile);
        const int rc = sqlite3_open_v2(m_strDBPath.c_str(), &m_pDatabase, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually hands back a connection even when opening fails, and the detailed
            // message is read from it. It has to be copied before the close below; without a
            // connection only the general text of the code is left.
            const std::string why = m_pDatabase ? sqlite3_errmsg(m_pDatabase) : sqlite3_errstr(rc);
            engine::log("DB ERROR : cannot open %s: %s", m_strDBPath.c_str(), why.c_str());
            faults->report(StartupFaults::kDatabase, std::string("cannot open ") + kDatabaseFile + ": " + why);
            // A connection from a failed open still has to be closed to free it; closing null does
            // nothing.
            sqlite3_close(m_pDatabase);
            m_pDatabase = nullptr;
            m_bOpenFailed = true;
            return false;
        }
        // A damaged file is left exactly as it is: writing the first-run rows or any progress into it
        // would bury what can still be rescued from it.
        const std::string check = quickCheck();
        // Opening reads little or nothing of the content, so a file that is no database at all is
        // also found here rather than at the open.
        if (check != "ok") {
            engine::log("DB ERROR : %s is damaged (%s); it is left as it is and nothing is saved",
                        m_strDBPath.c_str(), check.c_str());
            faults->report(StartupFaults::kDatabase, std::string(kDatabaseFile) + " is damaged: " + check);
            sqlite3_close(m_pDatabase);
            m_pDatabase = nullptr;
            m_bOpenFailed = true;
            return false;
        }
        // Unlike the failures above, this keeps the connection: a player whose folder is read-only
        // still sees the stored progress.
        if (!folderWritable()) {
            engine::log("DB ERROR : %s cannot be written; the progress is read and nothing is saved",
                        m_strDBPath.c_str());
            faults->report(StartupFaults::kDatabase,
                           std::string("the data folder cannot be written: ") + kDatabaseFile + " is only read");
        }
    }
    // One transaction for the seven tables: a fresh install syncs the file once rather than seven
    // times, and an existing database is not written at all.
    const bool inTransaction = sqlite3_exec(m_pDatabase, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    bool created = true;
    // If the transaction could not begin, the tables are still tried one by one, which succeeds
    // without writing when they all exist. In that case neither COMMIT nor ROLLBACK is sent.
    for (const auto& table : kCreateTables) {
        if (!CreateTable(table.sql, table.errorText)) {
            created = false;
            break;
        }
    }
    // A failed table skips COMMIT and goes straight to ROLLBACK; a failed COMMIT is rolled back
    // too, so no transaction stays open on the connection.
    if (inTransaction && (!created || sqlite3_exec(m_pDatabase, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)) {
        sqlite3_exec(m_pDatabase, "ROLLBACK;", nullptr, nullptr, nullptr);
        created = false;
    }
    if (!created) {
        faults->report(StartupFaults::kDatabase, std::string("the tables of ") + kDatabaseFile + " cannot be made");
        sqlite3_close(m_pDatabase);
        m_pDatabase = nullptr;
        m_bOpenFailed = true;
        return false;
    }

    LoadUserData();
    // The User row decides a first run, not the FirGame flag, which a restored row can carry. When
    // the question cannot be answered nothing is written: the first-run rows would replace progress.
    const int userRow = userRowState();
    if (userRow == 0) {
        // The User row is written in the same transaction as the rest. After a failure it is
        // absent as well, and that absence is what makes the next start try again.
        if (!writeFirstRunRows()) {
            engine::log("DB ERROR : the first-run rows could not be written; the next start tries again");
            faults->report(StartupFaults::kDatabase, "the first-run rows cannot be written");
        }
    } else if (userRow > 0) {
        completeMissingRows();
    }
    // Loading follows the writes so that the managers take new rows and old ones by the same path,
    // with the same range checks.
    LoadUserData();
    LoadGameData();
    LoadOptionData();
    LoadExploData();
    LoadStageData();
    LoadTributeData();
    logLoadedProgress();
    return true;
}

void SQLite3Manager::logLoadedProgress() {
    const GameInfoMgr* game = GameInfoMgr::getInstance();
    const WorldMapMgr* world = WorldMapMgr::getInstance();
    int cleared = 0;
    int stars = 0;
    for (const STAGE_INFO& info : world->stageInfo) {
        // A time above 0 marks a stage as cleared; the first-run rows store 0.
        if (info.nTime > 0) ++cleared;
        stars += WorldMapMgr::countedStars(info);
    }
    std::string tributes;
    for (const CONTINENT_TRIBUTE& t : world->continentTribute) {
        // Records with all four parts at 0, the values of a first-run row, are left out of the log
        // line.
        if (t.nYear == 0 && t.nMon == 0 && t.nDay == 0 && t.nHour == 0) continue;
        char text[64];
        // Continent 3 with the parts 124, 5, 7 and 14 adds " 3:124/5/7/14". The longest possible
        // text is five numbers of 11 characters plus five signs, 60 in all, so 64 bytes hold it
        // with its terminator.
        std::snprintf(text, sizeof text, " %d:%d/%d/%d/%d", t.nContinent, t.nYear, t.nMon, t.nDay, t.nHour);
        tributes += text;
    }
    engine::log("SQLite3Manager: loaded stage %d, broccoli %d, dna %d, gold %d, type %d, stamina %d, %d stages "
                "cleared with %d stars, tributes%s",
                game->getDoStage(), game->getBroccoli(), game->getDna(), game->getGold(),
                static_cast<int>(game->getTadpoleType()), ExploMgr::getInstance()->getStamina(), cleared, stars,
                tributes.empty() ? " none" : tributes.c_str());
}

// Only the SQLite code decides the result. A table that already exists counts as success because
// the statements say IF NOT EXISTS, which also means that a changed column list here does not
// alter a table made earlier.
bool SQLite3Manager::CreateTable(const char* sql, const char* errorText) {
    if (m_pDatabase == nullptr) {
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(m_pDatabase, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        engine::log("%s %s", errorText, message ? message : sqlite3_errstr(rc));
    }
    // The message was allocated by SQLite and has to go back through its own free function; null,
    // the case without an error, is accepted.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Returns "ok" for a sound file, otherwise the first problem found. If the check itself cannot
// run, the connection's error message is returned, which the caller treats as damage because it
// differs from "ok".
std::string SQLite3Manager::quickCheck() {
    Statement check(m_pDatabase, "PRAGMA quick_check;");
    if (check.step() != SQLITE_ROW) {
        return sqlite3_errmsg(m_pDatabase);
    }
    return check.columnText(0);
}

bool SQLite3Manager::folderWritable() {
    // A file opened for reading and writing can still end up read-only when its permissions forbid
    // writing, so the connection is asked first.
    if (sqlite3_db_readonly(m_pDatabase, "main") == 1) {
        return false;
    }
    // The rollback journal is made beside the file at every write.
    const std::string::size_type slash = m_strDBPath.rfind('/');
    // The slash is kept, so "/data/app/x.db" gives "/data/app/" and a file directly under the root
    // gives "/" instead of an empty path. A path without a slash means the current folder.
    const std::string folder = slash == std::string::npos ? std::string(".") : m_strDBPath.substr(0, slash + 1);
    return ::access(folder.c_str(), W_OK) == 0;
}

// Gives 1 when a User row exists, 0 when the table is empty and -1 when the read failed. The third
// value must stay apart from 0, since 0 leads to writing the first-run rows.
int SQLite3Manager::userRowState() {
    Statement select(m_pDatabase, "SELECT 1 FROM User LIMIT 1;");
    const int rc = select.step();
    return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
}

// Adapts a member function without arguments to the overload below, which holds the actual rules.
bool SQLite3Manager::runInTransaction(bool (SQLite3Manager::*writer)()) {
    return runInTransaction([this, writer] { return (this->*writer)(); });
}

// Runs the writer and commits only if it returns true; a false result or a failed COMMIT undoes
// everything it wrote. SQLite does not nest BEGIN, so a writer must not call runInTransaction or
// one of the save methods built on it: the inner call would return false.
bool SQLite3Manager::runInTransaction(const std::function<bool()>& writer) {
    if (m_pDatabase == nullptr) {
        return false;
    }
    // IMMEDIATE takes the write lock at the start, so a database locked by another connection is
    // noticed before the writer has done any work.
    if (sqlite3_exec(m_pDatabase, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        engine::log("SQLite3Manager: cannot begin a transaction: %s", sqlite3_errmsg(m_pDatabase));
        return false;
    }
    if (writer() && sqlite3_exec(m_pDatabase, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    sqlite3_exec(m_pDatabase, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
}

// Uses the replacing inserts: without a User row, leftovers in the other tables do not count as
// progress and go back to their first values.
bool SQLite3Manager::writeFirstRunRows() {
    engine::log("SQLite3Manager: writing the first-run rows");
    return runInTransaction(&SQLite3Manager::writeAllFirstRunRows);
}

bool SQLite3Manager::writeAllFirstRunRows() {
    // The chain stops at the first insert that does not end in SQLITE_DONE, and the false result
    // makes runInTransaction undo the ones before it.
    if (InsertInitUserData() != SQLITE_DONE || InsertInitGameData() != SQLITE_DONE ||
        InsertInitOptionData() != SQLITE_DONE || InsertInitExploData() != SQLITE_DONE) {
        return false;
    }
    return writeStageRows(0, WORLD_STAGE_COUNT, true) == SQLITE_DONE &&
           writeTributeRows(0, WORLD_CONTINENT_COUNT, true) == SQLITE_DONE;
}

// Counts first and writes only when something is absent, so an ordinary start costs one read. The
// limits 247 and 11 are written into the SQL and have to change together with WORLD_STAGE_COUNT
// and WORLD_CONTINENT_COUNT. If the count cannot be read, nothing is written.
void SQLite3Manager::completeMissingRows() {
    Statement count(m_pDatabase,
                    "SELECT (SELECT COUNT(*) FROM GameData WHERE Row = 0) + (SELECT COUNT(*) FROM Option WHERE Row = "
                    "0) + (SELECT COUNT(*) FROM Explo WHERE Row = 0) + (SELECT COUNT(*) FROM Stage WHERE Row BETWEEN "
                    "0 AND 247) + (SELECT COUNT(*) FROM Tribute WHERE Row BETWEEN 0 AND 11);");
    if (count.step() != SQLITE_ROW) {
        return;
    }
    const int present = count.columnInt(0);
    // A complete database has 3 + 248 + 12 = 263 of these rows. With 261 present the log reports 2
    // missing.
    if (present >= kFirstRunRowsBesideUser) {
        return;
    }
    engine::log("SQLite3Manager: %d first-run rows are missing; they are written with their first values",
                kFirstRunRowsBesideUser - present);
    if (!runInTransaction(&SQLite3Manager::writeMissingRows)) {
        engine::log("DB ERROR : the missing rows could not be written");
    }
}

// Offers every row again with the ignoring insert: rows that exist keep their progress and only
// the gaps are filled. Passing true here would reset the player.
bool SQLite3Manager::writeMissingRows() {
    if (writeGameRow(false) != SQLITE_DONE || writeOptionRow(false) != SQLITE_DONE ||
        writeExploRow(false) != SQLITE_DONE) {
        return false;
    }
    return writeStageRows(0, WORLD_STAGE_COUNT, false) == SQLITE_DONE &&
           writeTributeRows(0, WORLD_CONTINENT_COUNT, false) == SQLITE_DONE;
}

// Creates the player's id and stores it in row 0 with both flags at 0. UserInfoMgr gets the id
// before the insert, so it holds the id even if the row cannot be written.
int SQLite3Manager::InsertInitUserData() {
    // Room for the 36 characters of a UUID's text form and a terminator; the zero fill provides
    // that terminator.
    char uuid[37] = {};
    M_Create_UUID(uuid);
    UserInfoMgr::getInstance()->setUUID(uuid);
    Statement insert(m_pDatabase, "INSERT OR REPLACE INTO User (Row, FirGame, Review, UserId) VALUES (?, ?, ?, ?);");
    return insert.bind(0).bind(0).bind(0).bind(std::string(uuid)).step();
}

int SQLite3Manager::InsertInitGameData() { return writeGameRow(true); }

int SQLite3Manager::InsertInitOptionData() { return writeOptionRow(true); }

int SQLite3Manager::InsertInitExploData() { return writeExploRow(true); }

// Replaces a single stage row with zeros, discarding its times and stars. Whole ranges go through
// writeStageRows directly, which prepares the statement only once.
int SQLite3Manager::InsertInitStageData(int row) { return writeStageRows(row, 1, true); }

int SQLite3Manager::InsertTributeData(int row) { return writeTributeRows(row, 1, true); }

int SQLite3Manager::writeGameRow(bool replace) {
    Statement insert(m_pDatabase,
                     insertVerb(replace) + "GameData (Row, Bro, Dna, Gold, Stage, Lv) VALUES (?, ?, ?, ?, ?, ?);");
    // The values follow the column list: row 0, then no broccoli, dna, gold or stage, and type 1.
    return insert.bind(0).bind(0).bind(0).bind(0).bind(0).bind(1).step();
}

int SQLite3Manager::writeOptionRow(bool replace) {
    Statement insert(m_pDatabase, insertVerb(replace) +
                                      "Option (Row, BgmOp, EffOp, PushOp, VibOp, GrpPerIdx) VALUES (?, ?, ?, ?, ?, ?);");
    // All four switches start on. The final 1 is the group level, the same value LoadOptionData
    // falls back to.
    return insert.bind(0).bind(1).bind(1).bind(1).bind(1).bind(1).step();
}

int SQLite3Manager::writeExploRow(bool replace) {
    Statement insert(m_pDatabase, insertVerb(replace) +
                                      "Explo (Row, Stamina, StaminaDateY, StaminaDateM, StaminaDateD, StaminaDateH) "
                                      "VALUES (?, ?, ?, ?, ?, ?);");
    // Row 0 starts with stamina 5 and all date parts at 0.
    return insert.bind(0).bind(5).bind(0).bind(0).bind(0).bind(0).step();
}

// The rows first .. first + count - 1 through one statement, prepared once and bound again per row;
// the first failing row's code ends it.
int SQLite3Manager::writeStageRows(int first, int count, bool replace) {
    Statement insert(m_pDatabase,
                     insertVerb(replace) + "Stage (Row, Time, Star, LastTime, LastStar) VALUES (?, ?, ?, ?, ?);");
    // Starting from SQLITE_DONE lets the loop run its first round and makes a count of 0 a
    // success.
    int rc = SQLITE_DONE;
    for (int row = first; row < first + count && rc == SQLITE_DONE; ++row) {
        rc = insert.reset().bind(row).bind(0).bind(0).bind(0).bind(0).step();
    }
    return rc;
}

int SQLite3Manager::writeTributeRows(int first, int count, bool replace) {
    // Same scheme as writeStageRows: one prepared statement, and the first failing row ends the
    // loop with its code.
    Statement insert(m_pDatabase, insertVerb(replace) + "Tribute (Row, Year, Mon, Day, Hour) VALUES (?, ?, ?, ?, ?);");
    int rc = SQLITE_DONE;
    for (int row = first; row < first + count && rc == SQLITE_DONE; ++row) {
        rc = insert.reset().bind(row).bind(0).bind(0).bind(0).bind(0).step();
    }
    return rc;
}

// Like the other loads, this returns SQLITE_OK after a complete read, whereas inserts and updates
// report success as SQLITE_DONE. An empty table leaves the manager untouched, and if there were
// several rows the one with the highest Row would win.
int SQLite3Manager::LoadUserData() {
    Statement select(m_pDatabase, "SELECT FirGame, Review, UserId FROM User ORDER BY Row;");
    UserInfoMgr* user = UserInfoMgr::getInstance();
    while (select.step() == SQLITE_ROW) {
        user->setFirGame(select.columnInt(0) != 0);
        user->setReviewReward(select.columnInt(1) != 0);
        user->setUUID(select.columnText(2));
    }
    return select.result();
}

int SQLite3Manager::LoadGameData() {
    Statement select(m_pDatabase, "SELECT Bro, Dna, Gold, Stage, Lv FROM GameData ORDER BY Row;");
    GameInfoMgr* game = GameInfoMgr::getInstance();
    while (select.step() == SQLITE_ROW) {
        // Each amount is checked on its own, so one damaged column falls back to 0 without costing
        // the player the rest of the row.
        game->setBroccoli(notNegative(select.columnInt(0), "GameData.Bro"));
        game->setDna(notNegative(select.columnInt(1), "GameData.Dna"));
        game->setGold(notNegative(select.columnInt(2), "GameData.Gold"));
        game->setDoStage(notNegative(select.columnInt(3), "GameData.Stage"));
        game->setTadpoleType(static_cast<TADPOLE_TYPE>(
            checked(select.columnInt(4), kMinTadpoleType, kMaxTadpoleType, kMinTadpoleType, "GameData.Lv")));
    }
    return select.result();
}

int SQLite3Manager::LoadOptionData() {
    Statement select(m_pDatabase, "SELECT BgmOp, EffOp, PushOp, VibOp, GrpPerIdx FROM Option ORDER BY Row;");
    SoundManager* sound = SoundManager::getInstance();
    UserInfoMgr* user = UserInfoMgr::getInstance();
    while (select.step() == SQLITE_ROW) {
        sound->setSound(select.columnInt(0) != 0);
        sound->setEffect(select.columnInt(1) != 0);
        user->setPushOp(select.columnInt(2) != 0);
        user->setVibOp(select.columnInt(3) != 0);
        // Level 0 is allowed although a player cannot choose it, because it has a meaning of its
        // own. A stored 7 becomes 1.
        user->setGrpPerIdx(
            checked(select.columnInt(4), 0, kMaxGroupLevel, 1, "Option.GrpPerIdx"));
    }
    return select.result();
}

int SQLite3Manager::LoadExploData() {
    Statement select(m_pDatabase, "SELECT Stamina, StaminaDateY, StaminaDateM, StaminaDateD, StaminaDateH FROM Explo "
                                  "ORDER BY Row;");
    ExploMgr* explo = ExploMgr::getInstance();
    while (select.step() == SQLITE_ROW) {
        // Stamina gets its limits from ExploMgr, so the rule is kept in one place; the date parts
        // are passed on as stored.
        explo->setStamina(ExploMgr::clampStamina(select.columnInt(0), "the Explo row"));
        explo->setStaminaDateY(select.columnInt(1));
        explo->setStaminaDateM(select.columnInt(2));
        explo->setStaminaDateD(select.columnInt(3));
        explo->setStaminaDateH(select.columnInt(4));
    }
    return select.result();
}

// Fills stageInfo by row number. Entries without a row keep what they held before, unlike the
// tribute records, which are cleared before their load.
int SQLite3Manager::LoadStageData() {
    Statement select(m_pDatabase, "SELECT Row, Time, Star, LastTime, LastStar FROM Stage ORDER BY Row;");
    WorldMapMgr* world = WorldMapMgr::getInstance();
    while (select.step() == SQLITE_ROW) {
        const int row = select.columnInt(0);
        engine::log("star count = %d", select.columnInt(2));
        // The row number is used as an array index below, so a number outside 0 to 247 must not
        // get past this test.
        if (row < 0 || row >= WORLD_STAGE_COUNT) {
            engine::log("SQLite3Manager: Stage row %d is not a stage; skipped", row);
            continue;
        }
        STAGE_INFO& info = world->stageInfo[row];
        info.nStage = row;
        info.nTime = select.columnInt(1);
        info.nStar = select.columnInt(2);
        info.nLastTime = select.columnInt(3);
        info.nLastStar = select.columnInt(4);
    }
    return select.result();
}

int SQLite3Manager::LoadTributeData() {
    Statement select(m_pDatabase, "SELECT Row, Year, Mon, Day, Hour FROM Tribute ORDER BY Row;");
    // Leaves before the records are cleared, so a call without a connection does not wipe the
    // tributes in memory.
    if (m_pDatabase == nullptr) {
        return select.result();
    }
    // Twelve records by continent: a continent without a row reads as a collection in 1900.
    WorldMapMgr* world = WorldMapMgr::getInstance();
    for (int w = 0; w < WORLD_CONTINENT_COUNT; ++w) {
        world->continentTribute[w] = CONTINENT_TRIBUTE();
        // The continent number is set even where no row follows, because UpdateTributeData finds
        // its row by this field.
        world->continentTribute[w].nContinent = w;
    }
    while (select.step() == SQLITE_ROW) {
        const int row = select.columnInt(0);
        if (row < 0 || row >= WORLD_CONTINENT_COUNT) {
            engine::log("SQLite3Manager: Tribute row %d is not a continent; ignored", row);
            continue;
        }
        CONTINENT_TRIBUTE& tribute = world->continentTribute[row];
        tribute.nYear = select.columnInt(1);
        tribute.nMon = select.columnInt(2);
        tribute.nDay = select.columnInt(3);
        tribute.nHour = select.columnInt(4);
    }
    return select.result();
}

// Without a WHERE clause the update reaches every User row, normally only row 0. An UPDATE that
// matches no row also ends in SQLITE_DONE, so the result shows that the statement ran, not that a
// row was there to change. The same holds for the other updates.
int SQLite3Manager::UpdateUserData() {
    const UserInfoMgr* user = UserInfoMgr::getInstance();
    Statement update(m_pDatabase, "UPDATE User SET FirGame = ?, Review = ?, UserId = ?;");
    return update.bind(user->getFirGame() ? 1 : 0).bind(user->getReviewReward() ? 1 : 0).bind(user->getUUID()).step();
}

int SQLite3Manager::UpdateGameData() {
    const GameInfoMgr* game = GameInfoMgr::getInstance();
    engine::log("SQLite3Manager: GameData broccoli %d, dna %d, gold %d, stage %d, type %d", game->getBroccoli(),
                game->getDna(), game->getGold(), game->getDoStage(), static_cast<int>(game->getTadpoleType()));
    Statement update(m_pDatabase, "UPDATE GameData SET Bro = ?, Dna = ?, Gold = ?, Stage = ?, Lv = ?;");
    return update.bind(game->getBroccoli())
        .bind(game->getDna())
        .bind(game->getGold())
        .bind(game->getDoStage())
        .bind(static_cast<int>(game->getTadpoleType()))
        .step();
}

// Gathers one row from two managers: the sound switches from SoundManager, the rest from
// UserInfoMgr. Flags are stored as 1 or 0, and LoadOptionData reads any other nonzero number as
// on.
int SQLite3Manager::UpdateOptionData() {
    SoundManager* sound = SoundManager::getInstance();
    const UserInfoMgr* user = UserInfoMgr::getInstance();
    Statement update(m_pDatabase, "UPDATE Option SET BgmOp = ?, EffOp = ?, PushOp = ?, VibOp = ?, GrpPerIdx = ?;");
    return update.bind(sound->getSound() ? 1 : 0)
        .bind(sound->getEffect() ? 1 : 0)
        .bind(user->getPushOp() ? 1 : 0)
        .bind(user->getVibOp() ? 1 : 0)
        .bind(user->getGrpPerIdx())
        .step();
}

int SQLite3Manager::UpdateExploData() {
    const ExploMgr* explo = ExploMgr::getInstance();
    engine::log("SQLite3Manager: Explo stamina %d at %d/%d/%d/%d", explo->getStamina(), explo->getStaminaDateY(),
                explo->getStaminaDateM(), explo->getStaminaDateD(), explo->getStaminaDateH());
    Statement update(m_pDatabase, "UPDATE Explo SET Stamina = ?, StaminaDateY = ?, StaminaDateM = ?, StaminaDateD = ?, "
                                  "StaminaDateH = ?;");
    return update.bind(explo->getStamina())
        .bind(explo->getStaminaDateY())
        .bind(explo->getStaminaDateM())
        .bind(explo->getStaminaDateD())
        .bind(explo->getStaminaDateH())
        .step();
}

// The record names its own row through nStage, bound last because the WHERE clause holds the fifth
// question mark. A number with no row changes nothing.
int SQLite3Manager::UpdateStageData(STAGE_INFO info) {
    engine::log("SQLite3Manager: Stage %d time %d, stars %d, last time %d, last stars %d", info.nStage, info.nTime,
                info.nStar, info.nLastTime, info.nLastStar);
    Statement update(m_pDatabase, "UPDATE Stage SET Time = ?, Star = ?, LastTime = ?, LastStar = ? WHERE Row = ?;");
    return update.bind(info.nTime).bind(info.nStar).bind(info.nLastTime).bind(info.nLastStar).bind(info.nStage).step();
}

int SQLite3Manager::UpdateTributeData(CONTINENT_TRIBUTE info) {
    engine::log("SQLite3Manager: Tribute %d at %d/%d/%d/%d", info.nContinent, info.nYear, info.nMon, info.nDay,
                info.nHour);
    Statement update(m_pDatabase, "UPDATE Tribute SET Year = ?, Mon = ?, Day = ?, Hour = ? WHERE Row = ?;");
    return update.bind(info.nYear).bind(info.nMon).bind(info.nDay).bind(info.nHour).bind(info.nContinent).step();
}

bool SQLite3Manager::saveAllProgress() {
    // Without a connection this ends before the log lines, which would otherwise speak of a save
    // that was never tried.
    if (!m_pDatabase) return false;
    engine::log("SQLite3Manager: saving all the progress");
    if (runInTransaction(&SQLite3Manager::writeAllProgress)) return true;
    engine::log("DB ERROR : the restored progress could not be saved; the stored progress is kept");
    return false;
}

// Meant to run inside runInTransaction. Its early returns rely on the rollback there; called
// alone, a failure half-way would leave new and old rows mixed.
bool SQLite3Manager::writeAllProgress() {
    if (UpdateUserData() != SQLITE_DONE || UpdateGameData() != SQLITE_DONE || UpdateOptionData() != SQLITE_DONE ||
        UpdateExploData() != SQLITE_DONE) {
        return false;
    }
    // The same rows as UpdateStageData and UpdateTributeData, each statement prepared once for all.
    const WorldMapMgr* world = WorldMapMgr::getInstance();
    Statement stage(m_pDatabase, "UPDATE Stage SET Time = ?, Star = ?, LastTime = ?, LastStar = ? WHERE Row = ?;");
    for (const STAGE_INFO& info : world->stageInfo) {
        if (stage.reset().bind(info.nTime).bind(info.nStar).bind(info.nLastTime).bind(info.nLastStar).bind(info.nStage)
                .step() != SQLITE_DONE) {
            return false;
        }
    }
    Statement tribute(m_pDatabase, "UPDATE Tribute SET Year = ?, Mon = ?, Day = ?, Hour = ? WHERE Row = ?;");
    for (const CONTINENT_TRIBUTE& t : world->continentTribute) {
        if (tribute.reset().bind(t.nYear).bind(t.nMon).bind(t.nDay).bind(t.nHour).bind(t.nContinent).step() !=
            SQLITE_DONE) {
            return false;
        }
    }
    return true;
}

// Stores the stage record and the game data together, so a failure between them cannot leave a new
// result beside old amounts. The stage comes from the argument, while the amounts are read from
// GameInfoMgr, which has to be up to date before the call.
bool SQLite3Manager::saveStageResult(const STAGE_INFO& info) {
    return runInTransaction([this, &info] { return UpdateStageData(info) == SQLITE_DONE && UpdateGameData() == SQLITE_DONE; });
}

bool SQLite3Manager::saveTributeCollection(const CONTINENT_TRIBUTE& tribute) {
    // The record is captured by reference, which works because runInTransaction calls the writer
    // before it returns.
    return runInTransaction(
        [this, &tribute] { return UpdateTributeData(tribute) == SQLITE_DONE && UpdateGameData() == SQLITE_DONE; });
}

// Both parts are read from their managers at the moment of the call, so stamina and amounts have
// to be changed there first; they are then stored together or not at all.
bool SQLite3Manager::saveExploration() {
    return runInTransaction([this] { return UpdateExploData() == SQLITE_DONE && UpdateGameData() == SQLITE_DONE; });
}

// An empty string can mean no row, an empty stored id or a failed read; the caller cannot tell
// these apart.
std::string SQLite3Manager::LoadUUIDData() {
    Statement select(m_pDatabase, "SELECT uuid FROM UUID ORDER BY Row LIMIT 1;");
    return select.step() == SQLITE_ROW ? select.columnText(0) : std::string();
}

// The row number is fixed at 0, so a second id replaces the first instead of adding a row. This
// table is separate from the UserId column of the User table.
int SQLite3Manager::InsertUUIDData(const std::string& uuid) {
    Statement insert(m_pDatabase, "INSERT OR REPLACE INTO UUID (Row, uuid) VALUES (0, ?);");
    return insert.bind(uuid).step();
}

int SQLite3Manager::UpdateUUIDData() { return SQLITE_OK; }

// Empties the tables but keeps them, so the connection can go on being used without creating them
// again. The first DELETE that fails ends the loop with its code. With the User table empty, the
// next initSQLite3Manager takes the database for a first run.
int SQLite3Manager::AllDropTable() {
    for (const char* table : {"User", "GameData", "Option", "Explo", "Stage", "Tribute", "UUID"}) {
        Statement erase(m_pDatabase, std::string("DELETE FROM ") + table + ";");
        const int rc = erase.step();
        if (rc != SQLITE_DONE) {
            return rc;
        }
    }
    return SQLITE_DONE;
}

void SQLite3Manager::writeFile(const char* name, const char* data, int length) {
    // A length of 0 is allowed even with null data and gives an empty file; the other odd
    // arguments are ignored without a log line.
    if (name == nullptr || length < 0 || (data == nullptr && length > 0)) {
        return;
    }
    // Written beside the file, then renamed over it: a process stopped half-way leaves the old file
    // whole rather than a short one.
    const std::string path = writablePath(name);
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    // A full disk may show only when buffered bytes are pushed out, so fflush is checked as well
    // as the count from fwrite.
    const bool written = std::fwrite(data, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length) &&
                         std::fflush(file) == 0;
    // Closed in a statement of its own, so the file is closed even after a failed write and before
    // it is renamed or removed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(part.c_str(), path.c_str()) != 0) {
        engine::log("SQLite3Manager: %s could not be written", name);
        std::remove(part.c_str());
    }
}

// Returns -1 when the file cannot be opened, otherwise the number of bytes read, 0 to 4. The value
// is set only when all four are there; with fewer it keeps what the caller put in. Bytes after the
// fourth are not looked at.
int SQLite3Manager::readSideFile(const char* name, int& value) {
    std::FILE* file = std::fopen(writablePath(name).c_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    unsigned char bytes[4] = {};
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got == sizeof bytes) {
        // The lowest byte comes first: 2C 01 00 00 gives 44 + 1 * 256 = 300. Each byte is widened
        // to 32 unsigned bits before the shift, since a top byte of 80 or more would otherwise be
        // shifted into the sign of an int.
        value = static_cast<int>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                 static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    }
    return static_cast<int>(got);
}

namespace {
// The counterpart of readSideFile: 300 becomes 2C 01 00 00 whatever the processor's own byte
// order. Shifting the unsigned form keeps negative numbers intact, so -1 is written as four FF
// bytes and reads back as -1.
void putLittleEndian(int value, char (&bytes)[4]) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(bits >> (8 * i));
    }
}
} // namespace

void SQLite3Manager::saveLangOption() {
    char bytes[4];
    putLittleEndian(LanguageMgr::getInstance()->getLanguageType(), bytes);
    writeFile(kLangFile, bytes, sizeof bytes);
}

void SQLite3Manager::loadLangOption() {
    int type = 0;
    const int got = readSideFile(kLangFile, type);
    if (got < 0) {
        return; // no choice stored: the device language stays
    }
    if (got < 4) {
        engine::log("SQLite3Manager: %s holds %d bytes; the language stays", kLangFile, got);
        return;
    }
    // The type is checked before it reaches LanguageMgr, so a damaged file cannot select a
    // language outside 0 to 19.
    if (type < 0 || type > kMaxLanguageType) {
        engine::log("SQLite3Manager: %s holds language type %d; the language stays", kLangFile, type);
        return;
    }
    LanguageMgr::getInstance()->setLanguageType(type);
}

// Takes any int, and no range is checked on the way back either, so the meaning of the number
// rests with the callers.
void SQLite3Manager::saveAgreeData(int value) {
    char bytes[4];
    putLittleEndian(value, bytes);
    writeFile(kAgreeFile, bytes, sizeof bytes);
}

int SQLite3Manager::loadAgreeData() {
    int value = 0;
    // A missing file, a short one and a stored 0 all give 0, so callers cannot tell an absent
    // answer from a saved 0.
    return readSideFile(kAgreeFile, value) == 4 ? value : 0;
}
