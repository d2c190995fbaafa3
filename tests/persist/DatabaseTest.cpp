// The local database on a real SQLite file: fresh install, later starts, updates, damage and a killed first run.
#include <gtest/gtest.h>

#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/LanguageMgr.h"
#include "PersistFixture.h"
#include "core/SQLite3ManagerUUID.h"
#include "core/StartupFaults.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"

namespace {

using qmtest::PersistTest;
using qmtest::RawDatabase;

// ^[0-9A-F]{8}-[0-9A-F]{4}-1[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$
bool isUuid(const std::string& text) {
    // H stands for an uppercase hex digit and V for the variant digit; other characters, the
    // dashes and the version digit 1, must match themselves. Lowercase letters therefore fail.
    const std::string shape = "HHHHHHHH-HHHH-1HHH-VHHH-HHHHHHHHHHHH";
    // Equal lengths are settled first so that text[i] stays in range in the loop.
    if (text.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        const bool ok = shape[i] == 'H'   ? hex
                        : shape[i] == 'V' ? (c == '8' || c == '9' || c == 'A' || c == 'B')
                                          : c == shape[i];
        if (!ok) return false;
    }
    return true;
}

// Reads in binary mode, so zero bytes and line ends arrive unchanged and two results can be
// compared byte for byte. A file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DatabaseTest : public PersistTest {};

// Starts from a folder without a database, then checks the outcome twice: in the file through a
// separate handle, and in the managers that the same call has to fill.
TEST_F(DatabaseTest, FreshInstallWritesEveryFirstRunRow) {
    ASSERT_FALSE(std::filesystem::exists(dbPath()));
    ASSERT_TRUE(db()->initSQLite3Manager());
    EXPECT_EQ(db()->dataFilePath(), dbPath());

    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"),
              (std::vector<std::string>{"Explo", "GameData", "Option", "Stage", "Tribute", "UUID", "User"}));
    const std::vector<std::string> user = raw.rows("SELECT Row, FirGame, Review, UserId FROM User;");
    ASSERT_EQ(user.size(), 1u);
    // The UUID differs from one install to the next, so it is cut out behind the last '|' and put
    // back into the expected row; only its shape can be checked.
    const std::string uuid = user[0].substr(user[0].rfind('|') + 1);
    EXPECT_EQ(user[0], "0|0|0|" + uuid);
    EXPECT_TRUE(isUuid(uuid)) << uuid;
    EXPECT_EQ(raw.rows("SELECT * FROM GameData;"), std::vector<std::string>{"0|0|0|0|0|1"});
    EXPECT_EQ(raw.rows("SELECT * FROM Option;"), std::vector<std::string>{"0|1|1|1|1|1"});
    EXPECT_EQ(raw.rows("SELECT * FROM Explo;"), std::vector<std::string>{"0|5|0|0|0|0"});
    // 248 rows running from 0 to 247 and a sum of 0 check the numbering and the zeroed columns
    // without listing the rows.
    EXPECT_EQ(raw.value("SELECT COUNT(*), MIN(Row), MAX(Row), SUM(Time + Star + LastTime + LastStar) FROM Stage;"),
              "248|0|247|0");
    EXPECT_EQ(raw.value("SELECT COUNT(*), MIN(Row), MAX(Row), SUM(Year + Mon + Day + Hour) FROM Tribute;"),
              "12|0|11|0");
    // The UUID table is created but stays empty; the generated text is stored in User.UserId.
    EXPECT_EQ(raw.count("UUID"), 0);

    // The managers must already hold the first-run values now, without a second start.
    UserInfoMgr* userMgr = UserInfoMgr::getInstance();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    EXPECT_FALSE(userMgr->getFirGame());
    EXPECT_FALSE(userMgr->getReviewReward());
    EXPECT_EQ(userMgr->getUUID(), uuid);
    EXPECT_TRUE(userMgr->getPushOp());
    EXPECT_TRUE(userMgr->getVibOp());
    EXPECT_EQ(game->getBroccoli(), 0);
    EXPECT_EQ(game->getDna(), 0);
    EXPECT_EQ(game->getGold(), 0);
    EXPECT_EQ(game->getDoStage(), 0);
    EXPECT_EQ(game->getTadpoleType(), 1);
    EXPECT_TRUE(SoundManager::getInstance()->getSound());
    EXPECT_TRUE(SoundManager::getInstance()->getEffect());
    EXPECT_EQ(IngameLogicMgr::getInstance()->getGrpPerIdx(), 1);
    EXPECT_EQ(ExploMgr::getInstance()->getStamina(), 5);
    // Index 11 is the last of the twelve continents, so this shows that the fill reached the end.
    EXPECT_EQ(WorldMapMgr::getInstance()->continentTribute[11].nContinent, 11);
}

TEST_F(DatabaseTest, LaterStartWritesNothingAndLoadsTheStoredValues) {
    ASSERT_TRUE(db()->initSQLite3Manager());
    db()->closeDatabase();
    {
        // The block ends this connection before the file is read as plain bytes below.
        RawDatabase raw(dbPath());
        raw.exec("UPDATE GameData SET Bro = 3, Dna = 4, Gold = 777, Stage = 18, Lv = 9;"
                 "UPDATE Stage SET Time = 61, Star = 3, LastTime = 70, LastStar = 2 WHERE Row = 17;"
                 "UPDATE Tribute SET Year = 124, Mon = 5, Day = 30, Hour = 13 WHERE Row = 4;"
                 "UPDATE Option SET BgmOp = 0, GrpPerIdx = 3;"
                 "UPDATE Explo SET Stamina = 2, StaminaDateH = 22;");
    }
    // The snapshot comes after the edits, so it holds the changed values. The managers are reset
    // next, so that the values checked later have to come from the file.
    const std::string before = fileBytes(dbPath());
    qmtest::resetManagers();

    ASSERT_TRUE(db()->initSQLite3Manager());
    // Comparing bytes also catches a rewrite with equal values, because a committed write moves
    // the change counter in the SQLite file header.
    EXPECT_EQ(fileBytes(dbPath()), before);
    EXPECT_FALSE(std::filesystem::exists(dbPath() + "-journal"));

    GameInfoMgr* game = GameInfoMgr::getInstance();
    EXPECT_EQ(game->getBroccoli(), 3);
    EXPECT_EQ(game->getDna(), 4);
    EXPECT_EQ(game->getGold(), 777);
    EXPECT_EQ(game->getDoStage(), 18);
    EXPECT_EQ(game->getTadpoleType(), 9);
    // Row 17 must land at index 17 with five different values, so a shifted index or two swapped
    // columns would show.
    const STAGE_INFO stage = WorldMapMgr::getInstance()->stageInfo[17];
    EXPECT_EQ((std::vector<int>{stage.nStage, stage.nTime, stage.nStar, stage.nLastTime, stage.nLastStar}),
              (std::vector<int>{17, 61, 3, 70, 2}));
    const CONTINENT_TRIBUTE tribute = WorldMapMgr::getInstance()->continentTribute[4];
    EXPECT_EQ((std::vector<int>{tribute.nContinent, tribute.nYear, tribute.nMon, tribute.nDay, tribute.nHour}),
              (std::vector<int>{4, 124, 5, 30, 13}));
    // BgmOp was set to 0 and EffOp left at 1; the two different answers show that the columns are
    // not mixed up.
    EXPECT_FALSE(SoundManager::getInstance()->getSound());
    EXPECT_TRUE(SoundManager::getInstance()->getEffect());
    EXPECT_EQ(IngameLogicMgr::getInstance()->getGrpPerIdx(), 3);
    EXPECT_EQ(ExploMgr::getInstance()->getStamina(), 2);
    EXPECT_EQ(ExploMgr::getInstance()->getStaminaDateH(), 22);
    EXPECT_FALSE(UserInfoMgr::getInstance()->getFirGame());
}

TEST_F(DatabaseTest, RunningTheChainAgainReusesTheConnection) {
    ASSERT_TRUE(db()->initSQLite3Manager());
    qmtest::TempFolder other;
    // The writable path moves to an empty folder before the second call. If that call opened the
    // database again, a new file would appear there and dataFilePath() would change.
    engine::FileUtils::getInstance().setWritablePath(other.root());
    ASSERT_TRUE(db()->initSQLite3Manager());
    EXPECT_EQ(db()->dataFilePath(), dbPath());
    EXPECT_FALSE(std::filesystem::exists(other.path(SQLite3Manager::kDatabaseFile)));
    RawDatabase raw(dbPath());
    // The second call must not insert the first-run rows again, so the counts stay at 1 and 248.
    EXPECT_EQ(raw.count("User"), 1);
    EXPECT_EQ(raw.count("Stage"), 248);
}

// For each update the whole database is dumped before and after: the other tables must be equal,
// and in the named table exactly one row may differ and must hold the expected text.
TEST_F(DatabaseTest, EachUpdateTouchesOnlyItsRow) {
    ASSERT_TRUE(db()->initSQLite3Manager());
    const struct {
        const char* what;
        std::function<void()> update;
        const char* table;
        std::vector<std::string> rows; // the table's rows afterwards
    } cases[] = {
        {"stage 17",
         [] { db()->UpdateStageData(STAGE_INFO{17, 95, 2, 88, 3}); }, "Stage", {"17|95|2|88|3"}},
        {"tribute 5",
         [] { db()->UpdateTributeData(CONTINENT_TRIBUTE{5, 125, 11, 31, 23}); }, "Tribute", {"5|125|11|31|23"}},
        {"game data",
         [] {
             // Five different numbers go in, so a value written to the wrong column would show in
             // 0|11|22|33|44|45.
             GameInfoMgr* game = GameInfoMgr::getInstance();
             game->setBroccoli(11);
             game->setDna(22);
             game->setGold(33);
             game->setDoStage(44);
             game->setTadpoleType(static_cast<TADPOLE_TYPE>(45));
             db()->UpdateGameData();
         },
         "GameData", {"0|11|22|33|44|45"}},
        {"options",
         [] {
             // Sound, vibration and group level are changed; the other two options must be written
             // back with their first-run 1, which gives 0|0|1|1|0|4.
             SoundManager::getInstance()->setSound(false);
             UserInfoMgr::getInstance()->setVibOp(false);
             IngameLogicMgr::getInstance()->setGrpPerIdx(4);
             db()->UpdateOptionData();
         },
         "Option", {"0|0|1|1|0|4"}},
        {"explo",
         [] {
             // 29 February of a leap year, with the year counted from 1900 and the month from 0:
             // 124 and 2 would be March 2024, and the numbers are stored as given.
             ExploMgr* explo = ExploMgr::getInstance();
             explo->setStamina(1);
             explo->setStaminaDateY(124);
             explo->setStaminaDateM(2);
             explo->setStaminaDateD(29);
             explo->setStaminaDateH(7);
             db()->UpdateExploData();
         },
         "Explo", {"0|1|124|2|29|7"}},
    };
    for (const auto& c : cases) {
        RawDatabase raw(dbPath());
        // The cases share one database, so the dump is taken anew for each; changes made by
        // earlier cases are then part of the starting point.
        std::map<std::string, std::vector<std::string>> before = raw.dump();
        c.update();
        std::map<std::string, std::vector<std::string>> after = raw.dump();
        for (const auto& [table, rows] : before) {
            if (table != c.table) {
                EXPECT_EQ(after[table], rows) << c.what << " changed " << table;
                continue;
            }
            int changed = 0;
            for (size_t i = 0; i < rows.size(); ++i) {
                // Rows are matched by position, which relies on the update keeping their number
                // and order.
                if (after[table][i] != rows[i]) {
                    ++changed;
                    EXPECT_EQ(after[table][i], c.rows[0]) << c.what;
                }
            }
            // A count of 0 would mean that the update hit no row, a higher one that it reached
            // beyond its own. The new values must differ from the first-run row to be counted.
            EXPECT_EQ(changed, 1) << c.what;
        }
    }
}

TEST_F(DatabaseTest, UserColumnsMapToTheRightFlags) {
    ASSERT_TRUE(db()->initSQLite3Manager());
    UserInfoMgr* user = UserInfoMgr::getInstance();
    // Review (the returned-from-background flag) and UserId (the cloud id) are not the columns of
    // the same names: those hold ReviewReward and the UUID.
    user->setReviewReward(true);
    // Each pair gets opposite or different values: ReviewReward is true while Review is false, and
    // the cloud id differs from the UUID. Saving the wrong member would then change the row
    // 0|1|0000-uuid.
    user->setReview(false);
    user->setUserId("cloud-id");
    user->setUUID("0000-uuid");
    db()->UpdateUserData();
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("SELECT FirGame, Review, UserId FROM User;"), "0|1|0000-uuid");

    raw.exec("UPDATE User SET FirGame = 0, Review = 0, UserId = 'stored-uuid';");
    // The flag in memory is set to true while the Review column holds 0. Loading must clear
    // ReviewReward and leave this flag and the cloud id alone.
    user->setReview(true);
    db()->LoadUserData();
    EXPECT_FALSE(user->getReviewReward());
    EXPECT_TRUE(user->getReview());
    EXPECT_EQ(user->getUUID(), "stored-uuid");
    EXPECT_EQ(user->getUserId(), "cloud-id");

    // A NULL must replace the UUID loaded before with an empty text, not leave "stored-uuid" in
    // place.
    raw.exec("UPDATE User SET UserId = NULL;");
    db()->LoadUserData();
    EXPECT_EQ(user->getUUID(), "");
}

// Registered on every new connection in the child of the killed-run test: the trigger below calls
// it half-way through the first-run rows, and the process dies there.
void dieNow(sqlite3_context*, int, sqlite3_value**) { _exit(7); }
// The parameters are those of a SQLite extension entry point, because sqlite3_auto_extension calls
// it for each connection that opens. The name and the count of 0 arguments must match the call in
// the triggers, and the result code is passed on so that a failed registration is seen.
int registerDie(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "qm_test_die", 0, SQLITE_UTF8, nullptr, &dieNow, nullptr, nullptr);
}

// The tables and a trigger are laid out beforehand without rows, so the start in the child process
// has to insert them and dies on the way. The parent then checks that nothing was kept and that a
// normal start completes the job.
TEST_F(DatabaseTest, FirstRunKilledHalfWayLeavesNothingThenCompletes) {
    {
        RawDatabase raw(dbPath());
        createTables(raw);
        // SQLite looks up the function when the trigger runs, not when it is created, so this
        // connection can store the trigger without knowing qm_test_die.
        raw.exec("CREATE TRIGGER die_half_way BEFORE INSERT ON Stage WHEN NEW.Row = 120 BEGIN SELECT qm_test_die(); "
                 "END;");
    }
    // The statement runs in a child process, so the registration stays out of the parent. _exit
    // skips destructors and exit handlers, which leaves SQLite no chance to roll back; code 7
    // tells this death from any other ending.
    EXPECT_EXIT(
        {
            sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&registerDie));
            db()->initSQLite3Manager();
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_TRUE(std::filesystem::exists(dbPath() + "-journal")); // the kill left a hot journal

    {
        // The first read through this connection makes SQLite roll the hot journal back. The zero
        // counts hold only if the first-run rows were written in one transaction.
        RawDatabase raw(dbPath());
        EXPECT_EQ(raw.count("User"), 0);
        EXPECT_EQ(raw.count("GameData"), 0);
        EXPECT_EQ(raw.count("Stage"), 0);
        // The parent has no qm_test_die, so with the trigger still there the insert of Stage row
        // 120 would fail in the next start.
        raw.exec("DROP TRIGGER die_half_way;");
    }
    ASSERT_TRUE(db()->initSQLite3Manager());
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.count("User"), 1);
    EXPECT_EQ(raw.count("Stage"), 248);
    EXPECT_EQ(raw.count("Tribute"), 12);
    EXPECT_FALSE(UserInfoMgr::getInstance()->getFirGame());
    EXPECT_EQ(ExploMgr::getInstance()->getStamina(), 5);
}

TEST_F(DatabaseTest, RowsMissingBesideTheUserRowAreWrittenWithoutTouchingTheOthers) {
    {
        RawDatabase raw(dbPath());
        createTables(raw);
        // User and GameData are complete, Stage has only rows 3 and 4, and Option, Explo and
        // Tribute are empty. The stored values differ from the first-run ones, so overwriting them
        // would show.
        raw.exec("INSERT INTO User VALUES (0, 0, 1, 'OLD-UUID');"
                 "INSERT INTO GameData VALUES (0, 7, 8, 50, 12, 3);"
                 "INSERT INTO Stage VALUES (3, 40, 3, 40, 3);"
                 "INSERT INTO Stage VALUES (4, 41, 2, 45, 1);");
    }
    engine::LogCapture log;
    ASSERT_TRUE(db()->initSQLite3Manager());
    EXPECT_TRUE(log.contains("first-run rows are missing"));
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.rows("SELECT * FROM User;"), std::vector<std::string>{"0|0|1|OLD-UUID"});
    EXPECT_EQ(raw.rows("SELECT * FROM GameData;"), std::vector<std::string>{"0|7|8|50|12|3"});
    EXPECT_EQ(raw.rows("SELECT * FROM Option;"), std::vector<std::string>{"0|1|1|1|1|1"});
    // Two rows were there, so 246 were added; row 3 is checked below for its old values.
    EXPECT_EQ(raw.count("Stage"), 248);
    EXPECT_EQ(raw.value("SELECT * FROM Stage WHERE Row = 3;"), "3|40|3|40|3");
    EXPECT_EQ(raw.count("Tribute"), 12);
    EXPECT_EQ(GameInfoMgr::getInstance()->getGold(), 50);
    // Row 4 was stored as 4|41|2|45|1, so 45 shows that the kept rows were loaded along with the
    // added ones.
    EXPECT_EQ(WorldMapMgr::getInstance()->stageInfo[4].nLastTime, 45);
    EXPECT_TRUE(UserInfoMgr::getInstance()->getReviewReward());
    EXPECT_EQ(UserInfoMgr::getInstance()->getUUID(), "OLD-UUID");
}

// Each case puts something unusable at the database path. The start must fail with a log entry and
// a recorded fault, leave the managers' values alone and not change a byte of the file.
TEST_F(DatabaseTest, UnusableFileKeepsTheManagersAndLosesNothing) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a folder in its place", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"not a database",
         [](const std::string& path) { std::ofstream(path, std::ios::binary) << std::string(4096, 'x'); }},
        {"a damaged page",
         [](const std::string& path) {
             {
                 RawDatabase raw(path);
                 // The page size has to be set before the first table is written. It fixes page 1
                 // at bytes 0 to 4095, so the only table has its root on page 2, from byte 4096.
                 raw.exec("PRAGMA page_size = 4096;");
                 raw.exec("CREATE TABLE IF NOT EXISTS GameData( Row INTEGER PRIMARY KEY, Bro INTEGER, Dna INTEGER, "
                          "Gold INTEGER, Stage INTEGER, Lv INTEGER );"
                          "INSERT INTO GameData VALUES (0, 1, 2, 3, 4, 5);");
             }
             // The header and the schema stay; the GameData table's page is overwritten.
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             // Opening for both reading and writing keeps the old contents, so only the 4096 bytes
             // from here on are replaced.
             file.seekp(4096);
             file << std::string(4096, '\x5a');
         }},
    };
    for (const auto& c : cases) {
        qmtest::TempFolder place;
        engine::FileUtils::getInstance().setWritablePath(place.root());
        const std::string path = place.path(SQLite3Manager::kDatabaseFile);
        c.make(path);
        // A folder has no bytes to read; the empty text makes the comparison at the end skip that
        // case.
        const std::string before = std::filesystem::is_regular_file(path) ? fileBytes(path) : "";
        // 123 is neither the first-run gold nor the 3 stored in the damaged file, so it survives
        // only if the failed start assigns nothing.
        GameInfoMgr::getInstance()->setGold(123);

        engine::LogCapture log;
        EXPECT_FALSE(db()->initSQLite3Manager()) << c.what;
        EXPECT_TRUE(log.contains("DB ERROR")) << c.what;
        EXPECT_FALSE(db()->isOpen());
        EXPECT_EQ(GameInfoMgr::getInstance()->getGold(), 123) << c.what;
        db()->UpdateGameData(); // does nothing
        // Loading and saving on the closed database must return quietly; the byte comparison below
        // also covers the save.
        db()->LoadTributeData();
        EXPECT_FALSE(db()->initSQLite3Manager()) << c.what << ": stays closed for the run";
        const auto& faults = StartupFaults::getInstance()->faults();
        ASSERT_FALSE(faults.empty()) << c.what;
        EXPECT_EQ(faults.front().area, StartupFaults::kDatabase) << c.what;
        if (!before.empty()) {
            EXPECT_EQ(fileBytes(path), before) << c.what;
        }
        db()->closeDatabase();
    }
}

TEST_F(DatabaseTest, OddRowValuesLoadSafely) {
    ASSERT_TRUE(db()->initSQLite3Manager());
    RawDatabase raw(dbPath());
    // Odd values are written past the manager: row numbers outside 0 to 247, text, NULL, a
    // fraction, a blob and numbers beyond 32 bits. The loads below must bring each into range or
    // skip the row.
    raw.exec("INSERT INTO Stage VALUES (300, 1, 1, 1, 1);"
             "INSERT INTO Stage VALUES (-1, 1, 1, 1, 1);"
             "UPDATE Stage SET Time = 'abc', Star = NULL, LastTime = 99.7, LastStar = X'0102' WHERE Row = 5;"
             "UPDATE Stage SET Time = 9000000000, Star = -9000000000 WHERE Row = 6;"
             "INSERT INTO Tribute VALUES (20, 1, 1, 1, 1);"
             "DELETE FROM Tribute WHERE Row = 3;"
             "UPDATE Tribute SET Year = 99 WHERE Row = 2;"
             "UPDATE GameData SET Bro = -5, Dna = 'many', Gold = 1099511627776, Stage = -2, Lv = 99;"
             "UPDATE Option SET BgmOp = 'on', GrpPerIdx = 77;"
             "UPDATE User SET UserId = X'41004243';");
    WorldMapMgr* world = WorldMapMgr::getInstance();
    // A stale year is planted for the continent whose row was deleted, so the 0 expected below
    // shows that loading clears an entry without a row.
    world->continentTribute[3].nYear = 55;
    engine::LogCapture log;
    db()->LoadStageData();
    db()->LoadTributeData();
    db()->LoadGameData();
    db()->LoadOptionData();
    db()->LoadUserData();

    EXPECT_TRUE(log.contains("Stage row 300 is not a stage"));
    EXPECT_TRUE(log.contains("Stage row -1 is not a stage"));
    const STAGE_INFO five = world->stageInfo[5];
    // Text, NULL and the blob read as 0, and 99.7 loses its fraction and becomes 99.
    EXPECT_EQ((std::vector<int>{five.nTime, five.nStar, five.nLastTime, five.nLastStar}),
              (std::vector<int>{0, 0, 99, 0}));
    // 9000000000 does not fit an int and is held at the limit; merely cutting it to 32 bits would
    // give 410065408.
    EXPECT_EQ(world->stageInfo[6].nTime, INT_MAX);
    EXPECT_EQ(world->stageInfo[6].nStar, INT_MIN);
    EXPECT_TRUE(log.contains("Tribute row 20 is not a continent"));
    EXPECT_EQ(world->continentTribute[2].nYear, 99);
    EXPECT_EQ(world->continentTribute[3].nYear, 0); // no row: a collection in 1900
    EXPECT_EQ(world->continentTribute[3].nContinent, 3);

    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Negative amounts and text become 0. The gold is 2 to the power of 40, which would be 0 if
    // cut to 32 bits, so INT_MAX shows that it is clamped. Level 99 falls back to 1.
    EXPECT_EQ(game->getBroccoli(), 0);
    EXPECT_EQ(game->getDna(), 0);
    EXPECT_EQ(game->getGold(), INT_MAX);
    EXPECT_EQ(game->getDoStage(), 0);
    EXPECT_EQ(game->getTadpoleType(), 1);
    EXPECT_TRUE(log.contains("GameData.Lv 99 is out of range"));
    EXPECT_FALSE(SoundManager::getInstance()->getSound()); // text that is no number reads as 0
    EXPECT_EQ(IngameLogicMgr::getInstance()->getGrpPerIdx(), 1);
    // The length 4 is given because the literal alone would end at the zero byte; the UUID must
    // keep the bytes behind it.
    EXPECT_EQ(UserInfoMgr::getInstance()->getUUID(), std::string("A\0BC", 4));
}

TEST_F(DatabaseTest, GroupLevelZeroPutsTheOptionRowBack) {
    ASSERT_TRUE(db()->initSQLite3Manager());
    {
        RawDatabase raw(dbPath());
        raw.exec("UPDATE Option SET BgmOp = 0, EffOp = 0, PushOp = 0, VibOp = 0, GrpPerIdx = 0;");
    }
    // Loading alone takes the 0 as it is. Only initIngameLogicMgr() treats it as a broken row and
    // restores the options, both in the managers and in the table.
    db()->LoadOptionData();
    ASSERT_EQ(IngameLogicMgr::getInstance()->getGrpPerIdx(), 0);
    IngameLogicMgr::getInstance()->initIngameLogicMgr();
    EXPECT_EQ(IngameLogicMgr::getInstance()->getGrpPerIdx(), 1);
    EXPECT_TRUE(SoundManager::getInstance()->getSound());
    EXPECT_TRUE(UserInfoMgr::getInstance()->getVibOp());
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.rows("SELECT * FROM Option;"), std::vector<std::string>{"0|1|1|1|1|1"});

    // Any other level is loaded as it stands.
    raw.exec("UPDATE Option SET BgmOp = 0, GrpPerIdx = 2;");
    // LoadOptionData() is not called here, so the level 2 and the silenced sound arrive through
    // this call.
    IngameLogicMgr::getInstance()->initIngameLogicMgr();
    EXPECT_EQ(IngameLogicMgr::getInstance()->getGrpPerIdx(), 2);
    EXPECT_FALSE(SoundManager::getInstance()->getSound());
}

// These tests do not open the database; the language and the agreement are kept in small files of
// their own.
class LangFileTest : public PersistTest {};

TEST_F(LangFileTest, StoredChoiceReplacesTheDeviceLanguageOnlyWhenValid) {
    // The first four bytes are read lowest byte first, and further bytes are ignored. 0, 11 and 19
    // are accepted, while 20 and -1 are refused. Eleven in big-endian order reads as 184549376 and
    // is refused as well. The explicit lengths keep the zero bytes in the strings.
    const struct {
        const char* what;
        std::string bytes; // empty: no file
        int expected;      // the language type afterwards (the device gave 4)
    } cases[] = {
        {"no file", "", 4},
        {"two bytes", std::string("\x0B\x00", 2), 4},
        {"eleven", std::string("\x0B\x00\x00\x00", 4), 11},
        {"nineteen, longer file", std::string("\x13\x00\x00\x00\x07\x07", 6), 19},
        {"zero", std::string("\x00\x00\x00\x00", 4), 0},
        {"twenty", std::string("\x14\x00\x00\x00", 4), 4},
        {"negative", std::string("\xFF\xFF\xFF\xFF", 4), 4},
        {"big-endian eleven", std::string("\x00\x00\x00\x0B", 4), 4},
    };
    LanguageMgr* lang = LanguageMgr::getInstance();
    // The manager is shared by the whole process, so its language is put back at the end.
    const int saved = lang->getLanguageType();
    for (const auto& c : cases) {
        // Removes the file of the case before; a missing file is no error here.
        std::filesystem::remove(folder.path(SQLite3Manager::kLangFile));
        if (!c.bytes.empty()) folder.writeFile(SQLite3Manager::kLangFile, c.bytes);
        // Starting from 4 each time shows whether a refused file left the device language in
        // place.
        lang->setLanguageType(4);
        db()->loadLangOption();
        EXPECT_EQ(lang->getLanguageType(), c.expected) << c.what;
    }
    lang->setLanguageType(saved);
}

TEST_F(LangFileTest, SavedChoiceIsFourLittleEndianBytes) {
    LanguageMgr* lang = LanguageMgr::getInstance();
    const int saved = lang->getLanguageType();
    lang->setLanguageType(11);
    db()->saveLangOption();
    EXPECT_EQ(fileBytes(folder.path(SQLite3Manager::kLangFile)), std::string("\x0B\x00\x00\x00", 4));
    // Moves away from 11, so the value read back can only come from the file.
    lang->setLanguageType(0);
    db()->loadLangOption();
    EXPECT_EQ(lang->getLanguageType(), 11);
    lang->setLanguageType(saved);

    // Without a file the answer is 0. The 258 saved next is 1 * 256 + 2, so the bytes 02 01 00 00
    // also prove the byte order.
    EXPECT_EQ(db()->loadAgreeData(), 0);
    db()->saveAgreeData(258);
    EXPECT_EQ(fileBytes(folder.path(SQLite3Manager::kAgreeFile)), std::string("\x02\x01\x00\x00", 4));
    EXPECT_EQ(db()->loadAgreeData(), 258);
}

TEST(UuidTest, FixedClockGivesTheKnownText) {
    // 14 November 2023 22:13:20.123456 UTC.
    const std::uint64_t timestamp = 1700000000ull * 10000000ull + 123456ull * 10ull + 122192928000000000ull;
    // 36 characters and the closing zero.
    char buffer[37];
    // The timestamp is 0x1EE833B04C29680. Its low 32 bits are printed first as 04C29680, then
    // 833B, and last 1EE behind the version digit 1, which gives 11EE.
    ASSERT_TRUE(M_Format_UUID(buffer, timestamp, 1700000000, 1700000000));
    EXPECT_STREQ(buffer, "04C29680-833B-11EE-AF2E-2F6F03048758");
    // The second clock read only moves the clock-sequence bytes.
    M_Format_UUID(buffer, timestamp, 1700000000, 1700000001);
    // One second more turns AF2E into AF32.
    EXPECT_STREQ(buffer, "04C29680-833B-11EE-AF32-2F6F03048758");
}

TEST(UuidTest, EveryUuidHasVersionAndVariant) {
    // A fixed seed repeats the same 200 inputs in each run, so a failure can be reproduced.
    engine::sys::SeededRandom random(99);
    for (int i = 0; i < 200; ++i) {
        const std::time_t seconds = static_cast<std::time_t>(random()) * 7;
        const std::uint64_t timestamp = (static_cast<std::uint64_t>(random()) << 29) ^ static_cast<std::uint64_t>(random());
        char buffer[37];
        M_Format_UUID(buffer, timestamp, seconds, seconds);
        EXPECT_TRUE(isUuid(buffer)) << buffer;
    }
    char now[37];
    // This one uses the running clock, so only the shape can be checked.
    ASSERT_TRUE(M_Create_UUID(now));
    EXPECT_TRUE(isUuid(now)) << now;
    // The checker itself has to refuse a wrong digit, otherwise the 200 passes above would prove
    // little.
    EXPECT_FALSE(isUuid("04C29680-833B-21EE-AF2E-2F6F03048758")); // version 2
    EXPECT_FALSE(isUuid("04C29680-833B-11EE-CF2E-2F6F03048758")); // variant 110
}

TEST(UuidTest, GeneratorHelpersFollowTheClockAndTheSeed) {
    // The clock stands still for the rest of the test, so the time calls below can be compared
    // with one computed number.
    engine::sys::ScopedClock clock([] { return static_cast<std::time_t>(1700000000); });
    const std::uint64_t expected = 1700000000ull * 10000000ull + 122192928000000000ull;
    std::uint64_t out = 0;
    EXPECT_EQ(get_system_time(&out), expected);
    EXPECT_EQ(out, expected);
    // The out pointer is optional; the result is returned either way.
    EXPECT_EQ(get_system_time(nullptr), expected);

    // _rand steps the shared state and gives bits 16-30 of the new one.
    struct Step {
        std::uint64_t seed;
    } seeds[] = {{0}, {1}, {0xffffffffull}, {0x123456789abcdefull}};
    for (const Step& s : seeds) {
        g_nSeed = s.seed;
        // Unsigned arithmetic wraps at 64 bits, which the last seed relies on. Seed 0 gives
        // 2531011, and shifted right by 16 that is 38.
        const std::uint64_t next = s.seed * 214013ull + 2531011ull;
        EXPECT_EQ(_rand(), static_cast<int>((next >> 16) & 0x7fff)) << s.seed;
        EXPECT_EQ(g_nSeed, next);
    }

    // get_random seeds from the timestamp: the same clock fills the same 14 bytes, and only those.
    char first[16], second[16];
    // The pattern marks untouched bytes; the buffers are two bytes longer than what get_random
    // fills, so writing too far would show.
    std::memset(first, 0x55, sizeof first);
    std::memset(second, 0x55, sizeof second);
    get_random(first);
    // Disturbs the shared state between the calls: equal results then show that get_random sets
    // its own seed.
    g_nSeed = 42;
    get_random(second);
    EXPECT_EQ(std::memcmp(first, second, 14), 0);
    EXPECT_EQ(first[14], 0x55);
    EXPECT_EQ(first[15], 0x55);
    // Rebuilds that seed by hand, the high half of the timestamp XOR the low half. Each byte must
    // then be the low eight bits of the next _rand() result, in order.
    g_nSeed = (expected >> 32) ^ (expected & 0xffffffffull);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(static_cast<unsigned char>(first[i]), _rand() & 0xff) << i;
}

// A reward and the record that marks it taken are saved together: a process that dies after the
// first of the two writes leaves neither, so the reward can be neither lost with the record kept
// nor granted a second time.
struct PairedSave {
    const char* name;
    const char* otherRow; // the row saved beside GameData, as it reads afterwards
    // Runs once in the child and once in the parent, so it sets up its whole record itself and
    // returns the result of the save.
    std::function<bool(SQLite3Manager*)> save;
};

TEST_F(DatabaseTest, PairedSavesAreAllOrNothingWhenTheProcessDiesBetweenThem) {
    const PairedSave cases[] = {
        {"stage result", "SELECT Time, Star, LastTime, LastStar FROM Stage WHERE Row = 17;",
         [](SQLite3Manager* database) {
             // 42 and 3 differ from the zeros of a first start, so the final check can see that
             // the row changed.
             STAGE_INFO info;
             info.nStage = 17;
             info.nTime = 42;
             info.nStar = 3;
             info.nLastTime = 42;
             info.nLastStar = 3;
             return database->saveStageResult(info);
         }},
        {"tribute", "SELECT Year, Mon, Day, Hour FROM Tribute WHERE Row = 3;",
         [](SQLite3Manager* database) {
             CONTINENT_TRIBUTE tribute;
             tribute.nContinent = 3;
             tribute.nYear = 126;
             tribute.nMon = 11;
             tribute.nDay = 1;
             tribute.nHour = 10;
             return database->saveTributeCollection(tribute);
         }},
        {"exploration", "SELECT Stamina, StaminaDateH FROM Explo;",
         [](SQLite3Manager* database) {
             // Takes 2 of the first-run stamina of 5, which changes the Explo row before it is
             // saved.
             ExploMgr::getInstance()->takeStamina(2);
             return database->saveExploration();
         }},
    };
    for (const PairedSave& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::resetManagers();
        // The connection is closed before its file is removed, so each case begins with a fresh
        // first run.
        db()->closeDatabase();
        std::filesystem::remove(dbPath());
        ASSERT_TRUE(db()->initSQLite3Manager());
        std::string before;
        {
            RawDatabase raw(dbPath());
            raw.exec("UPDATE GameData SET Gold = 100;");
            before = raw.value(c.otherRow);
            // GameData is written second: the process dies after the other row's write.
            raw.exec("CREATE TRIGGER die_between AFTER UPDATE ON GameData BEGIN SELECT qm_test_die(); END;");
        }
        // The child closes and opens again because the registered function reaches only new
        // connections, and because the start has to load the 100 gold. If the save returns without
        // firing the trigger, _exit(0) gives the wrong code and the check fails.
        EXPECT_EXIT(
            {
                sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&registerDie));
                db()->closeDatabase();
                db()->initSQLite3Manager();
                GameInfoMgr::getInstance()->changeGold(500);
                c.save(db());
                _exit(0);
            },
            ::testing::ExitedWithCode(7), "");
        RawDatabase raw(dbPath());
        // The 500 gold was added only in the child, and its write was rolled back together with
        // the other row.
        EXPECT_EQ(raw.value("SELECT Gold FROM GameData;"), "100");
        EXPECT_EQ(raw.value(c.otherRow), before);
        EXPECT_EQ(raw.value("PRAGMA integrity_check;"), "ok");

        // Without the trigger both rows go in.
        raw.exec("DROP TRIGGER die_between;");
        // The parent's managers date from before the gold was set to 100, so a new start loads it.
        // Adding 500 then gives the 600 below, granted once.
        db()->closeDatabase();
        ASSERT_TRUE(db()->initSQLite3Manager());
        GameInfoMgr::getInstance()->changeGold(500);
        EXPECT_TRUE(c.save(db()));
        EXPECT_EQ(raw.value("SELECT Gold FROM GameData;"), "600");
        EXPECT_NE(raw.value(c.otherRow), before);
    }
}

} // namespace
