// Speed of the evolution screen on the sample pack with its files cached: building the sub-menu
// scene (bar and page) and the class table, as a share of a 60 Hz frame; one attempt (payment,
// roll, one GameData write) beside a bare sqlite3 UPDATE of the same row; and the page's frame beside
// as many bare DRUSpriteNode::updateFrame calls as it makes. No GL context: drawing is not timed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Manager/DRUSpriteNode.h"
#include "SampleDatabase.h"
#include "StepTimer.h"
#include "TempFolder.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/SQLite3Manager.h"
#include "growth/EvolutionBtnLayer.h"
#include "growth/PopupEvolutionTable.h"
#include "growth/SubMenuEvolution.h"
#include "growth/SubMenuScene.h"
#include "ui/BtnMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// The sample database, on the evolution page; the page's state once per process.
qmtest::TempFolder& prepare() {
    static bool ready = false;
    qmtest::TempFolder& folder = loadSampleDatabase();
    if (!ready) {
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setSubMenuState(SUBMENU_STATE_EVOLUTION);
        game->setSceneState(SCENE_STATE_SUBMENU);
        ready = true;
    }
    return folder;
}

// The timed step's average as a share of a 60 Hz frame.
void reportFrames(benchmark::State& state, const StepTimer& timer) { state.counters["frames"] = timer.averageMs() / kFrameMs; }

// The scene with the bar and the evolution page (built anew at every visit).
void BM_SubMenuSceneBuild(benchmark::State& state) {
    prepare();
    engine::AutoreleasePool pool;
    { engine::RefPtr<engine::Scene> warm(SubMenuScene::scene()); }
    pool.drain();
    StepTimer timer;
    for (auto _ : state) {
        engine::RefPtr<engine::Scene> scene;
        timer.time([&] { scene = SubMenuScene::scene(); });
        benchmark::DoNotOptimize(scene.get());
        scene.reset();
        pool.drain();
    }
    BtnMgr::getInstance()->clearVec();
    reportFrames(state, timer);
}
BENCHMARK(BM_SubMenuSceneBuild)->Unit(benchmark::kMillisecond);

// The class table's first build (at the first tap of the info button).
void BM_EvolutionTableFirstBuild(benchmark::State& state) {
    prepare();
    engine::AutoreleasePool pool;
    StepTimer timer;
    for (auto _ : state) {
        engine::RefPtr<PopupEvolutionTable> table;
        bool built = false;
        timer.time([&] {
            table = PopupEvolutionTable::create();
            built = table->initPopupEvolutionTable();
        });
        if (!built) state.SkipWithError("the class table was not built");
        table.reset();
        pool.drain();
    }
    reportFrames(state, timer);
}
BENCHMARK(BM_EvolutionTableFirstBuild)->Unit(benchmark::kMillisecond);

// One attempt at type 1 with four slots (paid, rolled, saved), the state put back between attempts.
void BM_EvolutionAttempt(benchmark::State& state) {
    prepare();
    engine::AutoreleasePool pool;
    engine::RefPtr<SubMenuEvolution> page(SubMenuEvolution::create());
    page->initSubMenuEvolution();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setTadpoleType(TADPOLE_TYPE_MIN);
    for (int i = 0; i < 4; ++i) page->getSlot(i)->touchEndEvent(page->getSlot(i)->getPosition());
    engine::sys::ScopedRandomSource fixed([] { return 12345; });
    int n = 0;
    for (auto _ : state) {
        // Other numbers at every attempt: SQLite skips the sync of a write that changes no byte.
        game->setBroccoli(1000000 + (++n % 1000));
        game->setDna(1000000);
        game->setTadpoleType(TADPOLE_TYPE_MIN);
        page->evolStartAni();
    }
    page.reset();
    pool.drain();
    BtnMgr::getInstance()->clearVec();
}
BENCHMARK(BM_EvolutionAttempt)->Unit(benchmark::kMicrosecond);

// The reference: the same row written by a bare UPDATE on a connection of our own.
void BM_BareGameDataUpdate(benchmark::State& state) {
    qmtest::TempFolder& folder = prepare();
    sqlite3* db = nullptr;
    sqlite3_open_v2(folder.path(SQLite3Manager::kDatabaseFile).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE GameData SET Bro = ?, Dna = ?, Gold = ?, Stage = ?, Lv = ?;", -1, &update, nullptr);
    int n = 0;
    for (auto _ : state) {
        ++n;
        sqlite3_bind_int(update, 1, 1000000 - n);
        sqlite3_bind_int(update, 2, 1000000 - n);
        sqlite3_bind_int(update, 3, 0);
        sqlite3_bind_int(update, 4, 0);
        sqlite3_bind_int(update, 5, 2);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}
BENCHMARK(BM_BareGameDataUpdate)->Unit(benchmark::kMicrosecond);

// The page's frame: class animation, eight slots, the evolve button.
void BM_EvolutionPageFrame(benchmark::State& state) {
    prepare();
    engine::AutoreleasePool pool;
    GameInfoMgr::getInstance()->setTadpoleType(TADPOLE_TYPE_MIN);
    engine::RefPtr<SubMenuEvolution> page(SubMenuEvolution::create());
    page->initSubMenuEvolution();
    for (auto _ : state) page->update(1.0f / 60.0f);
    page.reset();
    pool.drain();
    BtnMgr::getInstance()->clearVec();
}
BENCHMARK(BM_EvolutionPageFrame)->Unit(benchmark::kNanosecond);

// The reference: ten bare animation steps on nodes of the same files.
void BM_BareAnimationSteps(benchmark::State& state) {
    prepare();
    engine::AutoreleasePool pool;
    std::vector<engine::RefPtr<DRUSpriteNode>> nodes;
    nodes.emplace_back(DRUSpriteNode::spriteWithFile("367_Sperm.ap", false));
    for (int i = 0; i < 8; ++i) nodes.emplace_back(DRUSpriteNode::spriteWithFile("351_EvolButton.ap", false));
    nodes.emplace_back(DRUSpriteNode::spriteWithFile("355_EvolButton.ap", false));
    for (auto& node : nodes) node->setLoop(true, -1, 0, -1);
    for (auto _ : state) {
        for (auto& node : nodes) benchmark::DoNotOptimize(node->updateFrame(1.0f / 60.0f));
    }
    nodes.clear();
    pool.drain();
}
BENCHMARK(BM_BareAnimationSteps)->Unit(benchmark::kNanosecond);

} // namespace
