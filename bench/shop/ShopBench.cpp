// Speed of the shop screen on the sample pack with its files cached: building the shop scene (the
// resource bar, the panel with its broccoli, DNA, gold and item-pack grids, the two pop-ups) as a
// share of a 60 Hz frame, and a tab switch. No GL context: drawing is not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "StepTimer.h"
#include "TempFolder.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/SQLite3Manager.h"
#include "core/UserInfoMgr.h"
#include "growth/ChargeLayer.h"
#include "growth/ChargeScene.h"
#include "ui/BtnMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// The sample pack, a database in a fresh folder, the managers loaded; once per process.
void prepare() {
    static qmtest::TempFolder folder;
    static bool ready = false;
    if (ready) return;
    // The game's log is dropped, except when QM_BENCH_LOG asks for it.
    if (!std::getenv("QM_BENCH_LOG")) engine::setLogSink([](std::string_view) {});
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchRoots({QM_SAMPLE_ASSETS_DIR});
    files.setWritablePath(folder.root());
    LanguageMgr::getInstance()->initLanguageMgr();
    DefaultData::getInstance()->initDefaultData();
    SQLite3Manager::getInstance()->initSQLite3Manager();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setSceneState(SCENE_STATE_SHOP);
    game->setStoreNum(1);
    game->initCashInfo();
    UserInfoMgr::getInstance()->setBroCharge(true);
    ready = true;
}

// The shop scene as SceneChange builds it at every visit; the first build (outside the timing)
// brings every picture into the caches.
void BM_ChargeSceneBuild(benchmark::State& state) {
    prepare();
    engine::AutoreleasePool pool;
    { engine::RefPtr<engine::Scene> warm(ChargeScene::scene()); }
    pool.drain();
    BtnMgr::getInstance()->clearVec();
    StepTimer timer;
    for (auto _ : state) {
        engine::RefPtr<engine::Scene> scene;
        timer.time([&] { scene = ChargeScene::scene(); });
        if (scene->getChildren().empty()) state.SkipWithError("the shop was not built");
        benchmark::DoNotOptimize(scene.get());
        scene.reset();
        pool.drain();
        BtnMgr::getInstance()->clearVec();
    }
    state.counters["frames"] = timer.averageMs() / kFrameMs;
}
BENCHMARK(BM_ChargeSceneBuild)->Unit(benchmark::kMillisecond);

// A tab switch back and forth (the button pictures changed, every grid shown or hidden).
void BM_ChargeTabSwitch(benchmark::State& state) {
    prepare();
    engine::AutoreleasePool pool;
    engine::RefPtr<ChargeLayer> panel(ChargeLayer::create());
    panel->initChargeLayer();
    int tab = 0;
    for (auto _ : state) {
        tab = 1 - tab;
        panel->chkState(tab);
    }
    panel.reset();
    pool.drain();
    BtnMgr::getInstance()->clearVec();
}
BENCHMARK(BM_ChargeTabSwitch)->Unit(benchmark::kMicrosecond);

} // namespace
