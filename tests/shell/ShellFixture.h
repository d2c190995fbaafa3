// The shell tests' fixture: the real JVM with the stand-in, the sample asset pack, a fresh data
// folder per test, an idle director, and the shell's singletons put back to rest after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "ui/BtnMgr.h"
#include "java/BuildManager.h"
#include "core/GameInfoMgr.h"
#include "java/IapManager.h"
#include "JvmEnvironment.h"
#include "core/LanguageMgr.h"
#include "ui/NetworkLoading.h"
#include "core/SQLite3Manager.h"
#include "TempFolder.h"
#include "core/WorldMapMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"

namespace shelltest {

// Gives shell tests a known start and a clock they move by hand. The managers are singletons that
// outlive a test, so SetUp gives them start values and TearDown empties what a test may have left
// in them. In between, time passes only through frames(), touches come from tap(), and calls()
// shows what was asked of Java.
constexpr float kFrame = 1.0f / 60.0f;

// An engine object whose member callbacks count their calls.
class Counter : public engine::Ref {
public:
    void hit(engine::Ref* sender) {
        ++calls;
        lastSender = sender;
    }
    void hitNode(engine::Node* sender) {
        ++calls;
        lastSender = sender;
    }
    int calls = 0;                       // callbacks received
    // A bare pointer without a reference, fit for comparing only, as the sender may be gone by
    // then.
    engine::Ref* lastSender = nullptr;   // sender of the last one
};

class ShellTest : public ::testing::Test {
protected:
    // gtest runs this once per suite, before the first SetUp, so the exports are bound before a
    // test calls one from Java.
    static void SetUpTestSuite() {
        qmtest::Jvm& jvm = qmtest::Jvm::get();
        for (const char* cls : {"qv/Fernhollow/Quillmarch", "qv/QuillmarchEx/Quillmarch", "qv/Quillmarch/Quillmarch"}) {
            jvm.bindNatives(cls);
        }
    }

    void SetUp() override {
        qmtest::Jvm::get().reset();
        // Set after the reset, which would otherwise wipe it.
        qmtest::Jvm::get().set("dataDir", data.root());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        files.setWritablePath(data.root());
        // A database left open would still belong to an earlier test's folder.
        SQLite3Manager::getInstance()->closeDatabase();
        BuildManager::getInstance()->setMarketState();
        LanguageMgr::getInstance()->initLanguageMgr();
        director()->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
        // Same size as the design, so one window pixel is one design unit; tap() relies on this.
        director()->setFrameSize(engine::Size(1136.0f, 640.0f));
        director()->getScheduler()->setTimeScale(1.0f);
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setSceneState(SCENE_STATE_WORLDMAP);
        game->setPreSceneState(SCENE_STATE_PRE);
        game->setAdViewCount(0);
        game->setDoStage(0);
        WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_NONE);
    }

    void TearDown() override {
        NetworkLoading::getInstance()->endLoading();
        director()->end();
        director()->stepFrame(0.0f);
        // Work that Java threads handed over but no frame has run is dropped, or it would run in
        // the next test's first frame.
        director()->getTaskQueue().clear();
        director()->getScheduler()->setTimeScale(1.0f);
        engine::AutoreleasePool::current().drain();
        BtnMgr::getInstance()->clearVec();
        IapManager* iap = IapManager::getInstance();
        iap->setSuccess(false);
        iap->setFail(false);
        iap->setIsPurchaseSync(false);
        while (!iap->takeRespCode().empty()) {
        }
        // The stored callbacks point at objects of the finished test, so they must not be called
        // later.
        iap->clearPurchaseCallback();
        AdsManager::getInstance()->clearAdsCallback();
        AdsManager::getInstance()->setIsRewarded(false);
        And_BackBtnMgr::getInstance()->setChkFlag(false);
        SQLite3Manager::getInstance()->closeDatabase();
        qmtest::Jvm::get().awaitIdle();
        qmtest::Jvm::get().reset();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director()->stepFrame(dt);
    }
    // A tap at a design point (the view is the design size here).
    static void tap(float x, float y) {
        const int ids[] = {1};
        const float xs[] = {x};
        // Touches count y from the top and design points from the bottom: a tap at y 600 is sent
        // as 40.
        const float ys[] = {640.0f - y};
        director()->handleTouchesBegin(1, ids, xs, ys);
        // The same id as the begin, so both form one touch. No frame passes in between.
        director()->handleTouchesEnd(1, ids, xs, ys);
    }
    // The Java side's record, and whether it holds a call.
    static std::vector<std::string> calls() { return qmtest::Jvm::get().calls(); }
    static bool called(const std::string& call) {
        for (const std::string& c : calls()) {
            // The whole text must match, arguments included, as in "JNISendCashBuy(5)".
            if (c == call) return true;
        }
        return false;
    }
    static int countCalls(const std::string& call) {
        int n = 0;
        for (const std::string& c : calls()) n += c == call;
        return n;
    }

    // gtest builds a new fixture object for each test, hence the new folder. It is destroyed after
    // TearDown, by which time the database in it has been closed.
    qmtest::TempFolder data; // the game's writable folder for this test
};

} // namespace shelltest
