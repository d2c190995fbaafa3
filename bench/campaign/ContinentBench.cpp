// The continent screen's costs: building the largest continent (30 stages) from the screen's
// factory through its markers, with the textures purged as a scene change leaves them, beside the
// bare load of its pictures; and a frame during a pinch beside the bare advance of the same nodes.
#include <benchmark/benchmark.h>

#include "HeadlessScreen.h"
#include "campaign/ContinentLayer.h"
#include "campaign/ContinentScene.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/ResourceManager.h"
#include "core/WorldMapMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

namespace {

using benchscreen::kFrame;
using benchscreen::kFrameMs;

void setUp() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    engine::setLogSink([](std::string_view) {});
    engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
    benchscreen::useDesignSize();
    DefaultData::getInstance()->initDefaultData();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    world->initWorldMapMgr();
    world->setCurWorldState(WORLD_STATE_ATLANTIS);
    // Half the continent cleared: every kind of marker is built.
    const int start = world->getStartStageIdx(WORLD_STATE_ATLANTIS);
    for (int s = start; s < start + 15; ++s) world->stageInfo[s].nStar = 1 + s % 3;
    GameInfoMgr::getInstance()->setDoStage(start + 15);
}

void purge() {
    engine::AutoreleasePool::current().drain();
    ResourceManager::getInstance()->safeMemory();
}

void BM_ContinentBuildLargest(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        engine::Scene* scene = ContinentScene::scene();
        scene->retain();
        auto* screen = static_cast<ContinentScene*>(scene->getChildren().front());
        screen->getContinentLayer()->visibleWorldMap();
        benchmark::DoNotOptimize(screen->getContinentLayer()->getMarkers().size());
        scene->release();
        purge();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameMs / 1000.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContinentBuildLargest)->Unit(benchmark::kMillisecond);

// The floor: only the pictures that build decodes.
void BM_ContinentPicturesAlone(benchmark::State& state) {
    setUp();
    const char* pictures[] = {"Source/WorldMap/11.jpg", "Source/WorldMap/major-powers-stage-name.png",
                              "Source/WorldMap/stage-icon-03.png", "Source/Public_Achievement.png",
                              "Source/Public_Ranking.png", "Source/Evolution-button.png", "Source/Public_Option.png",
                              "Source/Public/Public_EvolEffect.png"};
    for (auto _ : state) {
        for (const char* picture : pictures) benchmark::DoNotOptimize(engine::TextureCache::getInstance().addImage(picture));
        purge();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameMs / 1000.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContinentPicturesAlone)->Unit(benchmark::kMillisecond);

// A running screen with its clouds open, for the frame benchmarks.
ContinentScene* runningScreen() {
    setUp();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = ContinentScene::scene();
    director->runWithScene(scene);
    for (int i = 0; i < 150; ++i) director->stepFrame(kFrame);
    return static_cast<ContinentScene*>(scene->getChildren().front());
}

void touches(void (engine::Director::*phase)(int, const int[], const float[], const float[]), float x2) {
    const int ids[] = {1, 2};
    const float xs[] = {400.0f, x2};
    const float ys[] = {340.0f, 340.0f};
    (engine::Director::getInstance()->*phase)(2, ids, xs, ys);
}

void BM_ContinentPinchFrame(benchmark::State& state) {
    ContinentScene* screen = runningScreen();
    touches(&engine::Director::handleTouchesBegin, 600.0f);
    float x = 600.0f;
    float step = 4.0f;
    for (auto _ : state) {
        x += step;
        if (x > 760.0f || x < 600.0f) step = -step;
        touches(&engine::Director::handleTouchesMove, x);
        screen->update(kFrame);
    }
    touches(&engine::Director::handleTouchesEnd, x);
    engine::Director::getInstance()->end();
    engine::Director::getInstance()->stepFrame(0.0f);
    purge();
}
BENCHMARK(BM_ContinentPinchFrame);

// The same nodes advanced alone, as the map's update does.
void BM_ContinentBareUpdateFrame(benchmark::State& state) {
    ContinentScene* screen = runningScreen();
    ContinentLayer* map = screen->getContinentLayer();
    for (auto _ : state) map->update(kFrame);
    engine::Director::getInstance()->end();
    engine::Director::getInstance()->stepFrame(0.0f);
    purge();
}
BENCHMARK(BM_ContinentBareUpdateFrame);

} // namespace
