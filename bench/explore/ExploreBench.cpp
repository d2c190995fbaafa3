// Speed of the exploration on the sample pack with its files cached: ExplorationScene::scene()
// against one 60 Hz frame; one frame of the find pop-up analysing with ten items flying, drawn
// headless, beside the engine stepping the same nodes bare (no scene or pop-up logic); and
// ExploMgr::spendStamina beside its UPDATE and SELECT prepared, run and finalised through sqlite3.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "HeadlessScreen.h"
#include "Manager/DRUSpriteNode.h"
#include "StepTimer.h"
#include "TempFolder.h"
#include "core/ExploMgr.h"
#include "core/GameInfoMgr.h"
#include "core/SQLite3Manager.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "growth/ExplorationScene.h"
#include "growth/PopupExploResult.h"
#include "ui/BtnMgr.h"
#include "ui/WorldMapGetAreaItemLayer.h"

namespace {

using benchscreen::headless;
using benchscreen::kFrame;
using benchscreen::kFrameMs;
// The analysis and the flight start again this often, so every timed frame has both running.
constexpr int kRestartFrames = 60;

// The managers as the start-up chain leaves them, on a fresh data folder, in continent 0's cave.
struct Cave {
    Cave() {
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        engine::FileUtils::getInstance().setWritablePath(data.root());
        UserInfoMgr::getInstance()->initUserInfoMgr();
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setDoStage(3);
        game->setSceneState(SCENE_STATE_EXPLORATION);
        WorldMapMgr::getInstance()->setCurWorldState(static_cast<WORLD_STATE>(0));
        benchscreen::useDesignSize();
    }
    qmtest::TempFolder data;
};

ExplorationScene* screenOf(engine::Scene* scene) {
    return scene->getChildren().empty() ? nullptr : dynamic_cast<ExplorationScene*>(scene->getChildren().front());
}

void BM_ExplorationSceneBuild(benchmark::State& state) {
    engine::LogCapture quiet;
    Cave cave;
    engine::AutoreleasePool pool;
    { engine::RefPtr<engine::Scene> warm(ExplorationScene::scene()); }
    pool.drain();
    BtnMgr::getInstance()->clearVec();
    StepTimer timer;
    for (auto _ : state) {
        engine::RefPtr<engine::Scene> scene;
        timer.time([&] { scene = ExplorationScene::scene(); });
        if (!screenOf(scene.get())) state.SkipWithError("the exploration was not built");
        benchmark::DoNotOptimize(scene.get());
        scene.reset();
        pool.drain();
        BtnMgr::getInstance()->clearVec();
    }
    state.counters["frames"] = timer.averageMs() / kFrameMs;
}
BENCHMARK(BM_ExplorationSceneBuild)->Unit(benchmark::kMillisecond);

void endScene() {
    benchscreen::endScene();
    BtnMgr::getInstance()->clearVec();
}

// The exploration on screen with its find pop-up open on 3 DNA, analysing, and ten DNA items in
// flight. `bare`: the scene's and the pop-up's own updates are stopped, and the timed loop only
// advances the same animation nodes and lets the engine run the items' actions.
void analysingFrame(benchmark::State& state, bool bare) {
    engine::LogCapture quiet;
    Cave cave;
    engine::sys::ScopedRandomSource random{engine::sys::SeededRandom(3)};
    std::unique_ptr<engine::GLContext> context = headless(state);
    if (!context) return;
    engine::Director* director = engine::Director::getInstance();
    {
        engine::Scene* scene = ExplorationScene::scene();
        ExplorationScene* screen = screenOf(scene);
        if (!screen) {
            state.SkipWithError("the exploration was not built");
            return;
        }
        director->runWithScene(scene);
        director->stepFrame(0.0f);
        GameInfoMgr::getInstance()->setGetDna(3);
        GameInfoMgr::getInstance()->setGetBroccoli(0);
        screen->openPopupExploResult();
        PopupExploResult* popup = screen->getPopupResult();
        WorldMapGetAreaItemLayer* items = popup->getItemLayer();
        const engine::Point from(568.0f, 320.0f);
        auto restart = [&] {
            popup->research();
            if (items) items->getItemStart(WAI_STATE_DNA, from);
        };
        if (bare) screen->unscheduleUpdate();
        restart();
        DRUSpriteNode* nodes[] = {popup->getCellNode(), popup->getItemNodeSprite(), popup->getAnalysisNode(),
                                  popup->getEffectNode()};
        long frame = 0;
        auto step = [&] {
            if (++frame % kRestartFrames == 0) restart();
            if (bare) {
                for (DRUSpriteNode* node : nodes) {
                    if (node) node->updateFrame(kFrame);
                }
            }
            director->stepFrame(kFrame);
            glFinish();
        };
        for (int i = 0; i < 30; ++i) step();
        for (auto _ : state) step();
        state.counters["draw_calls"] = engine::GLRenderer::getInstance().getLastFrameDrawCalls();
        if (popup->getPhase() != PopupExploResult::PHASE_ANALYSE) state.SkipWithError("the pop-up left its analysis");
    }
    endScene();
    context.reset();
}

void BM_PopupAnalysingFrame(benchmark::State& state) { analysingFrame(state, false); }
BENCHMARK(BM_PopupAnalysingFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_PopupAnalysingFrameBareNodes(benchmark::State& state) { analysingFrame(state, true); }
BENCHMARK(BM_PopupAnalysingFrameBareNodes)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_SpendStamina(benchmark::State& state) {
    engine::LogCapture quiet;
    Cave cave;
    // The database of this folder, opened afresh (an earlier benchmark's folder is gone).
    SQLite3Manager::getInstance()->closeDatabase();
    if (!SQLite3Manager::getInstance()->initSQLite3Manager()) {
        state.SkipWithError("no database");
        return;
    }
    ExploMgr* explo = ExploMgr::getInstance();
    for (auto _ : state) {
        explo->setStamina(5);
        explo->spendStamina(1);
    }
    if (explo->getStamina() != 4) state.SkipWithError("the spend did not count");
    SQLite3Manager::getInstance()->closeDatabase();
}
BENCHMARK(BM_SpendStamina)->Unit(benchmark::kMicrosecond);

// The same UPDATE and SELECT of the Explo row as the spend writes and reads back, each prepared,
// bound, stepped and finalised as the manager's statements are, on their own connection.
void BM_SpendStaminaBareStatements(benchmark::State& state) {
    engine::LogCapture quiet;
    Cave cave;
    SQLite3Manager::getInstance()->closeDatabase();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(cave.data.path(SQLite3Manager::kDatabaseFile).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError("no database");
        sqlite3_close(db);
        return;
    }
    int stamina = 0;
    for (auto _ : state) {
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db,
                           "UPDATE Explo SET Stamina = ?, StaminaDateY = ?, StaminaDateM = ?, StaminaDateD = ?, "
                           "StaminaDateH = ?;",
                           -1, &update, nullptr);
        const int values[] = {4, 126, 2, 15, 12};
        for (int i = 0; i < 5; ++i) sqlite3_bind_int(update, i + 1, values[i]);
        sqlite3_step(update);
        sqlite3_finalize(update);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT Stamina, StaminaDateY, StaminaDateM, StaminaDateD, StaminaDateH FROM Explo ORDER BY "
                           "Row;",
                           -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            stamina = sqlite3_column_int(select, 0);
            for (int i = 1; i < 5; ++i) benchmark::DoNotOptimize(sqlite3_column_int(select, i));
        }
        sqlite3_finalize(select);
    }
    benchmark::DoNotOptimize(stamina);
    sqlite3_close(db);
}
BENCHMARK(BM_SpendStaminaBareStatements)->Unit(benchmark::kMicrosecond);

} // namespace
