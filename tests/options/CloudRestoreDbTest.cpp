// A restored blob applied to the managers and the database: every table in one transaction (a
// process killed half-way keeps the old progress), the clamps of restored values, the language
// side file, and a second start-up over the restored tables.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "PersistFixture.h"
#include "core/CloudSave.h"
#include "core/LanguageMgr.h"

namespace {

// 36 characters with the hyphens. The range test below uses 65, a length that is refused.
const std::string kUuid36 = "0123abcd-4567-89ef-0123-456789abcdef";

// A blob whose values are all accepted and differ from what SetUp stores, so each check can tell
// restored progress from old.
CloudSaveData restoredProgress() {
    CloudSaveData d;
    d.firGame = false;
    d.reviewReward = true;
    d.uuid = kUuid36;
    d.broccoli = 300;
    d.dna = 40;
    d.gold = 12345;
    d.doStage = 21;
    d.tadpoleType = 9;
    d.sound = false;
    d.effect = true;
    d.push = false;
    d.vibration = false;
    d.grpPerIdx = 2;
    d.stamina = 3;
    // These four become the last four columns of the Explo row, after the stamina: 126, 0, 2, 10.
    d.staminaDate[0] = 126;
    d.staminaDate[1] = 0;
    d.staminaDate[2] = 2;
    d.staminaDate[3] = 10;
    // Fills rows 0 to 20, matching doStage 21. Row 20 gets {50, 3, 60, 2}, the values the tests
    // look for.
    for (int s = 0; s < 21; ++s) d.stages[s] = {30 + s, 3, 40 + s, 2};
    for (int c = 0; c < 12; ++c) d.tributes[c] = {126, 0, 1, c};
    d.languageType = 11;
    return d;
}

// The SQL function a trigger calls to end the process in the middle of a write, registered on
// every connection opened after it (the game's own included).
void dieNow(sqlite3_context*, int, sqlite3_value**) { _exit(7); }
// Has the shape of an SQLite extension entry point, so that sqlite3_auto_extension can run it on
// each new connection. The function takes no arguments. An error code returned from here would
// make opening the database fail.
int registerDie(sqlite3* db, char**, const void*) {
    return sqlite3_create_function(db, "qm_die", 0, SQLITE_UTF8, nullptr, dieNow, nullptr, nullptr);
}

class CloudRestoreDbTest : public qmtest::PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        // The language lives in a singleton that outlasts the test, so it is remembered here and
        // put back in TearDown.
        m_savedLanguage = LanguageMgr::getInstance()->getLanguageType();
        ASSERT_TRUE(db()->initSQLite3Manager());
        GameInfoMgr* game = GameInfoMgr::getInstance();
        // The old progress: gold 100, stage 2 and row 0 with time 50 and one star. The kill test
        // expects to find exactly these values again.
        game->setGold(100);
        game->setDoStage(2);
        game->updateGameData();
        game->setStageData(0, 50, 1, 50, 1);
    }
    void TearDown() override {
        // Put back before the base class tears down, the reverse of the order in SetUp.
        LanguageMgr::getInstance()->setLanguageType(m_savedLanguage);
        PersistTest::TearDown();
    }

    int m_savedLanguage = 0; // language before the test
};

TEST_F(CloudRestoreDbTest, ApplyWritesEveryTableAndTheLanguage) {
    GameInfoMgr::getInstance()->applyCloudData(restoredProgress());
    // Opens the database file on its own, so it sees what was committed and not what the managers
    // hold in memory.
    qmtest::RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("SELECT FirGame, Review, UserId FROM User;"), "0|1|" + kUuid36);
    EXPECT_EQ(raw.value("SELECT Bro, Dna, Gold, Stage, Lv FROM GameData;"), "300|40|12345|21|9");
    EXPECT_EQ(raw.value("SELECT BgmOp, EffOp, PushOp, VibOp, GrpPerIdx FROM Option;"), "0|1|0|0|2");
    EXPECT_EQ(raw.value("SELECT * FROM Explo;"), "0|3|126|0|2|10");
    EXPECT_EQ(raw.value("SELECT Time, Star, LastTime, LastStar FROM Stage WHERE Row = 20;"), "50|3|60|2");
    // The first row after the restored ones stays at 0.
    EXPECT_EQ(raw.value("SELECT Time FROM Stage WHERE Row = 21;"), "0");
    EXPECT_EQ(raw.value("SELECT Hour FROM Tribute WHERE Row = 11;"), "11");
    // The number of stage rows is unchanged: a restore fills in existing rows and adds none.
    EXPECT_EQ(raw.count("Stage"), 248);
    EXPECT_EQ(LanguageMgr::getInstance()->getLanguageType(), 11);
    // "lang.dat" holds the restored language for the next start-up.
    LanguageMgr::getInstance()->setLanguageType(0);
    db()->loadLangOption();
    EXPECT_EQ(LanguageMgr::getInstance()->getLanguageType(), 11);
}

// Two rules meet here. The uuid, stage, tadpole type and language fall back to the value already
// held, while negative broccoli and the numbers of a stage row are forced into range.
TEST_F(CloudRestoreDbTest, OutOfRangeValuesKeepTheCurrentOnes) {
    CloudSaveData bad = restoredProgress();
    bad.uuid = std::string(65, 'u');
    bad.broccoli = -4;
    // One more than the 248 stage rows, so the smallest stage number that is too high.
    bad.doStage = 249;
    bad.tadpoleType = 46;
    bad.stamina = 11;
    bad.stages[0] = {-3, 7, -1, -2};
    bad.languageType = 20;
    UserInfoMgr::getInstance()->setUUID("kept-uuid");
    LanguageMgr::getInstance()->setLanguageType(4);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(5));
    game->applyCloudData(bad);
    EXPECT_EQ(UserInfoMgr::getInstance()->getUUID(), "kept-uuid");
    EXPECT_EQ(game->getBroccoli(), 0);
    EXPECT_EQ(game->getDoStage(), 2);
    EXPECT_EQ(game->getTadpoleType(), 5);
    EXPECT_EQ(ExploMgr::getInstance()->getStamina(), 5);
    EXPECT_EQ(LanguageMgr::getInstance()->getLanguageType(), 4);
    qmtest::RawDatabase raw(dbPath());
    // Row 0 held 50, 1, 50, 1 before. The bad row does replace it, with each number clamped: -3
    // becomes 0, 7 stars become 3, and the two last values become 0.
    EXPECT_EQ(raw.value("SELECT Time, Star, LastTime, LastStar FROM Stage WHERE Row = 0;"), "0|3|0|0");
}

TEST_F(CloudRestoreDbTest, AKillHalfWayKeepsTheOldProgress) {
    {
        qmtest::RawDatabase raw(dbPath());
        // SQLite looks up qm_die when a statement that fires the trigger is prepared, not when the
        // trigger is created, so this connection does not need the function. The block closes the
        // connection before the child starts.
        raw.exec("CREATE TRIGGER die_mid_restore AFTER UPDATE ON Stage WHEN NEW.Row = 100 BEGIN SELECT qm_die(); END;");
    }
    // The child reopens the game's connection with the function registered, applies the blob and
    // dies at stage row 100, after User, GameData, Option, Explo and 100 stage rows were written.
    EXPECT_EXIT(
        {
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(registerDie));
            db()->closeDatabase();
            db()->initSQLite3Manager();
            GameInfoMgr::getInstance()->applyCloudData(restoredProgress());
            _exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    // Back in the parent. Exit code 7 proved that the trigger fired, as a restore that ran through
    // would have ended with 0. SQLite drops the unfinished transaction when the file is next read.
    qmtest::RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("SELECT Gold, Stage FROM GameData;"), "100|2");
    EXPECT_EQ(raw.value("SELECT Time, Star FROM Stage WHERE Row = 0;"), "50|1");
    // User is written before Stage, so a restore that committed table by table would already show
    // the new id here.
    EXPECT_NE(raw.value("SELECT UserId FROM User;"), kUuid36);
    EXPECT_EQ(raw.value("PRAGMA integrity_check;"), "ok");
}

TEST_F(CloudRestoreDbTest, ASecondStartUpOverAFirstGameBlobWritesNoFirstRunRows) {
    CloudSaveData first = restoredProgress();
    // The blob claims that the first game is still ahead, which must not make the next start-up
    // insert its first-run rows on top of the restored ones.
    first.firGame = true;
    GameInfoMgr::getInstance()->applyCloudData(first);
    // Empties the managers, so the gold, stage and time checked at the end have to be loaded from
    // the database.
    qmtest::resetManagers();
    db()->closeDatabase();
    ASSERT_TRUE(db()->initSQLite3Manager());
    qmtest::RawDatabase raw(dbPath());
    EXPECT_EQ(raw.count("User"), 1);
    EXPECT_EQ(raw.count("Stage"), 248);
    EXPECT_EQ(raw.count("Tribute"), 12);
    EXPECT_EQ(raw.value("SELECT UserId FROM User;"), kUuid36);
    EXPECT_EQ(GameInfoMgr::getInstance()->getGold(), 12345);
    EXPECT_EQ(GameInfoMgr::getInstance()->getDoStage(), 21);
    EXPECT_EQ(WorldMapMgr::getInstance()->stageInfo[20].nTime, 50);
}

TEST_F(CloudRestoreDbTest, RestoredRowsAlsoSaveTheGameData) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // The order is broccoli, DNA, gold, stage, level, as in the query below.
    game->recvGameData(700, 8, 12345, 21, 9);
    EXPECT_EQ(game->getisLoadGameData(), 1);
    game->setisLoadGameData(0);
    // Clamped like a row of a blob: time -1 becomes 0 and 9 stars become 3.
    game->setStageData(3, -1, 9, 20, 2);
    qmtest::RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("SELECT Bro, Dna, Gold, Stage, Lv FROM GameData;"), "700|8|12345|21|9");
    EXPECT_EQ(raw.value("SELECT Time, Star, LastTime, LastStar FROM Stage WHERE Row = 3;"), "0|3|20|2");
    // Out-of-range rows keep what is there.
    game->recvGameData(-1, 0, 0, 300, 99);
    // Broccoli drops from 700 to 0, so this call wrote to the database by itself. Stage 300 and
    // level 99 were refused and left 21 and 9 in place.
    EXPECT_EQ(raw.value("SELECT Bro, Stage, Lv FROM GameData;"), "0|21|9");
    game->setisLoadGameData(0);
}

TEST_F(CloudRestoreDbTest, LoadResultsOtherThanOneFailAndCopyNothing) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Of the 5000 bytes offered, 4400 are kept, and the result still counts as a success.
    game->recvLoadResult(1, std::vector<std::uint8_t>(5000, 1));
    EXPECT_EQ(game->loadDataSize, 4400);
    EXPECT_EQ(game->getisLoadGameData(), 1);
    // Clears the size of the first load, so that the 0 checked next belongs to the failed one.
    game->forgetLoadData();
    game->recvLoadResult(0, std::vector<std::uint8_t>(10, 1));
    EXPECT_EQ(game->loadDataSize, 0);
    // Result 0 is stored as 2, because 0 in this state means that no answer has come yet. Save
    // results are mapped the same way.
    EXPECT_EQ(game->getisLoadGameData(), 2);
    game->recvSaveResult(0);
    EXPECT_EQ(game->getisSaveGameData(), 2);
    game->recvSaveResult(1);
    EXPECT_EQ(game->getisSaveGameData(), 1);
    // Both states sit in a singleton, so they go back to 0 for whichever test runs next.
    game->setisSaveGameData(0);
    game->setisLoadGameData(0);
}

} // namespace
