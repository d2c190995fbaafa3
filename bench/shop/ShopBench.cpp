// Speed of the shop screen on the sample pack with its files cached: building the shop scene (the
// resource bar, the panel with its broccoli, DNA, gold and item-pack grids, the two pop-ups) as a
// share of a 60 Hz frame, and a tab switch. No GL context: drawing is not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "SampleDatabase.h"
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

// The sample database, in the shop with store 1's cash table; once per process.
void prepare() {
    static bool ready = false;
    if (ready) return;
    loadSampleDatabase();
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
