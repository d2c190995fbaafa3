// The evolution tests' fixture: the real JVM with the stand-in, the sample asset pack (data sheet,
// texts, pictures, animations), a fresh database per test, a recording audio backend, an idle
// director, and helpers that build the sub-menu scene, tap at design points and read the GameData
// row back from the database file.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "JvmEnvironment.h"
#include "TempFolder.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/SQLite3Manager.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "growth/SubMenuScene.h"
#include "java/And_BackBtnMgr.h"
#include "java/BuildManager.h"
#include "ui/BtnMgr.h"
#include "ui/NetworkLoading.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"

namespace growthtest {

// One display frame at 60 per second, the step used when a test gives none.
constexpr float kFrame = 1.0f / 60.0f;

// The GameData row as the database file holds it.
struct GameDataRow {
    // The -1 values stay when nothing could be read, so a failed read differs from a real 0.
    int bro = -1, dna = -1, gold = -1, stage = -1, lv = -1;
};

// Base of the growth tests. The managers are singletons shared by all tests in the process, so
// SetUp puts them into a known state and TearDown removes what could reach the next test.
class GrowthTest : public ::testing::Test {
protected:
    // Runs once per suite, not per test. The native methods are bound for each of the three Java
    // class names.
    static void SetUpTestSuite() {
        qmtest::Jvm& jvm = qmtest::Jvm::get();
        for (const char* cls : {"qv/Fernhollow/Quillmarch", "qv/QuillmarchEx/Quillmarch", "qv/Quillmarch/Quillmarch"}) {
            jvm.bindNatives(cls);
        }
    }

    // The order matters: the asset and writable folders are set before the managers that load
    // texts, the data sheet and the database from them.
    void SetUp() override {
        qmtest::Jvm::get().reset();
        qmtest::Jvm::get().set("dataDir", data.root());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        files.setWritablePath(data.root());
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The plain pointer is taken before ownership moves to the audio engine; afterwards it is
        // the only way to the recorded calls.
        audio = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        SoundManager::getInstance()->setSound(true);
        SoundManager::getInstance()->setEffect(true);
        BuildManager::getInstance()->setMarketState();
        LanguageMgr::getInstance()->initLanguageMgr();
        DefaultData::getInstance()->initDefaultData();
        // Closes a connection that may be left from an earlier test, so the next line opens the
        // database in this test's own folder.
        SQLite3Manager::getInstance()->closeDatabase();
        ASSERT_TRUE(SQLite3Manager::getInstance()->initSQLite3Manager());
        // The design size and the frame size are equal, so one view unit is one design unit.
        // touch() relies on this and only turns y over.
        director()->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
        director()->setFrameSize(engine::Size(1136.0f, 640.0f));
        director()->getScheduler()->setTimeScale(1.0f);
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setSceneState(SCENE_STATE_SUBMENU);
        game->setPreSceneState(SCENE_STATE_CONTINENT);
        game->setSubMenuState(SUBMENU_STATE_EVOLUTION);
        game->setIsEvol(false);
        setResources(1000, 1000, 1);
        And_BackBtnMgr::getInstance()->setChkFlag(false);
    }

    void TearDown() override {
        NetworkLoading::getInstance()->endLoading();
        // The scene is ended first, and the step of zero length lets the director finish that.
        // Only then are the queued tasks dropped and the pool drained, so nothing left over runs
        // in the next test.
        director()->end();
        director()->stepFrame(0.0f);
        director()->getTaskQueue().clear();
        engine::AutoreleasePool::current().drain();
        BtnMgr::getInstance()->clearVec();
        And_BackBtnMgr::getInstance()->setChkFlag(false);
        // Closed while the test's folder still exists; the folder member is destroyed only after
        // TearDown.
        SQLite3Manager::getInstance()->closeDatabase();
        // Putting in a new backend lets go of the recording one, so audio must not be used from
        // here on.
        engine::AudioEngine::getInstance().setBackend(std::make_unique<engine::RecordingAudioBackend>());
        UserInfoMgr::getInstance()->setBroCharge(false);
        GameInfoMgr::getInstance()->setTadpoleType(TADPOLE_TYPE_MIN);
        // Loads the sheet again, so rows changed by a test do not stay in the shared data.
        DefaultData::getInstance()->initDefaultData();
        // Java work still under way has to finish before the reset, or its calls could be recorded
        // in the next test.
        qmtest::Jvm::get().awaitIdle();
        qmtest::Jvm::get().reset();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    // Time moves only by the given step, whatever the real time, so a run of n frames is the same
    // on a slow machine.
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director()->stepFrame(dt);
    }
    // Sets the amounts in memory only; a test that compares the file has to see them saved first.
    static void setResources(int broccoli, int dna, int type) {
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setBroccoli(broccoli);
        game->setDna(dna);
        game->setTadpoleType(static_cast<TADPOLE_TYPE>(type));
    }

    // The sub-menu scene running (no fade), one frame stepped.
    SubMenuScene* runScene() {
        // Null when the scene has no child or its first child is not the sub-menu, so callers
        // should assert on it.
        engine::Scene* scene = SubMenuScene::scene();
        director()->runWithScene(scene);
        frames(1);
        if (scene->getChildren().empty()) return nullptr;
        return dynamic_cast<SubMenuScene*>(scene->getChildren().front());
    }

    // Touches at design points (the view is the design size here; the view's y grows downwards).
    static void touch(void (engine::Director::*phase)(int, const int[], const float[], const float[]), float x, float y) {
        // The same id is used for begin and end, so the two are taken as one touch.
        const int ids[] = {1};
        const float xs[] = {x};
        // Design y grows upwards and view y downwards: 190 becomes 640 - 190 = 450.
        const float ys[] = {640.0f - y};
        (director()->*phase)(1, ids, xs, ys);
    }
    // Begin and end follow each other with no frame in between, so effects seen straight after a
    // tap come from the touch handlers alone.
    static void tap(float x, float y) {
        touch(&engine::Director::handleTouchesBegin, x, y);
        touch(&engine::Director::handleTouchesEnd, x, y);
    }

    // The whole recorded call must match, arguments and brackets included. Only calls since the
    // last reset are there to be found.
    static bool called(const std::string& call) {
        for (const std::string& c : qmtest::Jvm::get().calls()) {
            if (c == call) return true;
        }
        return false;
    }
    static int callsStartingWith(const std::string& prefix) {
        int n = 0;
        // rfind with position 0 can match only at the very start, so this tests for a prefix
        // without searching the rest.
        for (const std::string& c : qmtest::Jvm::get().calls()) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Takes the expected text from the same language table as the game, so the checks hold in
    // whichever language is set.
    static std::string text(int id, int a = 0) {
        return LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(id), a, 0, 0);
    }
    bool audioHas(const std::string& call) const {
        for (const std::string& c : audio->calls()) {
            // A part of the recorded entry is enough, so a test can name the sound file without
            // its folder or the kind of call.
            if (c.find(call) != std::string::npos) return true;
        }
        return false;
    }

    std::string databasePath() const { return data.path(SQLite3Manager::kDatabaseFile); }
    // Our own connection: the row as it is on disk now.
    GameDataRow readGameData() const {
        GameDataRow row;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << databasePath();
            // A failed open can still leave a handle that has to be closed.
            sqlite3_close(db);
            return row;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Bro, Dna, Gold, Stage, Lv FROM GameData;", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // Filled by position: the SELECT list and the fields of GameDataRow must stay in the
            // same order. Only the first row is read.
            row = {sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1), sqlite3_column_int(stmt, 2),
                   sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 4)};
        }
        // Also reached when the prepare failed; stmt is then null and finalizing it does nothing.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return row;
    }
    // Counts every later write of the GameData row in a table of the file itself (a trigger fires
    // for the game's own connection too).
    void countGameDataWrites() const { execSql("CREATE TABLE IF NOT EXISTS Writes(n INTEGER);"
                                               "CREATE TRIGGER IF NOT EXISTS CountWrites AFTER UPDATE ON GameData "
                                               "BEGIN INSERT INTO Writes VALUES (1); END;"); }
    // Answers -1 when the Writes table cannot be read, as when countGameDataWrites was not called,
    // and 0 when it is there but nothing was written.
    int gameDataWrites() const {
        sqlite3* db = nullptr;
        int n = -1;
        if (sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Writes;", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW) {
                n = sqlite3_column_int(stmt, 0);
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return n;
    }
    void execSql(const std::string& sql) const {
        sqlite3* db = nullptr;
        // Opened without the create flag, so a missing database fails the test here and is not
        // replaced by a new empty file. ASSERT_EQ returns from the function, which is why it has
        // to be void.
        ASSERT_EQ(sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        // SQLite allocates the error text, so its own function must free it; null is accepted when
        // there was no error.
        sqlite3_free(message);
        sqlite3_close(db);
    }

    qmtest::TempFolder data;                          // the game's writable folder for this test
    engine::RecordingAudioBackend* audio = nullptr;  // owned by the audio engine
};

} // namespace growthtest
