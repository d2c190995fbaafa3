// The field map's costs, drawn on a headless EGL surface: a frame of the screen while the strip
// flings beside a frame where a bare driver moves the same strip by the same step and advances the
// same markers (the screen's own update switched off), and the load of one tile's full picture (the
// decode, the sprite and the frame that uploads and draws it) against a 60 Hz frame of 16.7 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "HeadlessScreen.h"
#include "campaign/ContinentAreaLayer.h"
#include "campaign/FieldBackgroundNode.h"
#include "campaign/FieldLayer.h"
#include "campaign/FieldScene.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/ResourceManager.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace {

using benchscreen::headless;
using benchscreen::kFrame;

constexpr float kFlingStep = 40.0f; // points per frame, a brisk fling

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
    world->setCurWorldState(WORLD_STATE_WEST_ASIA);
    for (int s = 0; s < 10; ++s) world->stageInfo[s].nStar = 1 + s % 3;
    GameInfoMgr::getInstance()->setDoStage(10);
}

void endScene() {
    benchscreen::endScene();
    ResourceManager::getInstance()->safeMemory();
}

// The fling's direction turns at the strip's ends so that it never rests.
float nextStep(FieldLayer* strip, float step) {
    const float x = strip->getPositionX();
    if (x + step > 0.0f || x + step < FieldScene::kStripLeft) return -step;
    return step;
}

// The running field screen in the middle of a fling: a second of the screen's own frames from the
// middle of the strip has dropped the pictures and figures of the start.
FieldScene* flingingField(float& step) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = FieldScene::scene();
    director->runWithScene(scene);
    for (int i = 0; i < 90; ++i) director->stepFrame(kFrame);
    auto* field = static_cast<FieldScene*>(scene->getChildren().front());
    field->getFieldLayer()->setPositionX(-12000.0f);
    for (int i = 0; i < 60; ++i) {
        step = nextStep(field->getFieldLayer(), step);
        field->setFlingSpeed(step);
        director->stepFrame(kFrame);
    }
    return field;
}

void BM_FieldFlingFrame(benchmark::State& state) {
    setUp();
    std::unique_ptr<engine::GLContext> context = headless(state);
    if (!context) return;
    {
        float step = -kFlingStep;
        FieldScene* field = flingingField(step);
        FieldLayer* strip = field->getFieldLayer();
        for (auto _ : state) {
            step = nextStep(strip, step);
            field->setFlingSpeed(step); // held steady: the fling never slows to rest
            engine::Director::getInstance()->stepFrame(kFrame);
            glFinish();
        }
        state.counters["draw_calls"] = engine::GLRenderer::getInstance().getLastFrameDrawCalls();
    }
    endScene();
    context.reset();
}
BENCHMARK(BM_FieldFlingFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// Moves the strip and advances its markers, nothing else.
class BareDriver : public engine::Node {
public:
    BareDriver(FieldLayer* strip, float step) : m_strip(strip), m_step(step) {}
    void update(float dt) override {
        m_step = nextStep(m_strip, m_step);
        m_strip->setPositionX(m_strip->getPositionX() + m_step);
        for (ContinentAreaLayer* marker : m_strip->getMarkers()) marker->update(dt);
    }

private:
    FieldLayer* m_strip;
    float m_step;
};

void BM_FieldFlingFrameBareNodes(benchmark::State& state) {
    setUp();
    std::unique_ptr<engine::GLContext> context = headless(state);
    if (!context) return;
    {
        float step = -kFlingStep;
        FieldScene* field = flingingField(step);
        field->unscheduleUpdate();
        benchscreen::addDriver<BareDriver>(field, field->getFieldLayer(), step)->scheduleUpdate();
        engine::Director::getInstance()->stepFrame(0.0f);
        benchscreen::timeDrawnFrames(state);
    }
    endScene();
    context.reset();
}
BENCHMARK(BM_FieldFlingFrameBareNodes)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// One tile at rest on the screen: its full picture decoded and made a sprite, and with `draw` the
// frame that uploads and draws it. The drop that puts it back (far away, texture out of the cache)
// is left out of the time.
void tileLoad(benchmark::State& state, bool draw) {
    setUp();
    std::unique_ptr<engine::GLContext> context = headless(state);
    if (!context) return;
    {
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        engine::Node* holder = engine::Node::create();
        scene->addChild(holder);
        FieldBackgroundNode* tile = FieldBackgroundNode::create();
        tile->initFieldAreaLayer(9);
        holder->addChild(tile);
        director->runWithScene(scene);
        director->stepFrame(0.0f);
        long loads = 0;
        for (auto _ : state) {
            tile->setLastX(0.0f);
            if (tile->MapLoad()) ++loads;
            if (draw) {
                director->stepFrame(kFrame);
                glFinish();
            }
            state.PauseTiming();
            holder->setPositionX(5000.0f);
            tile->MapLoad();
            holder->setPositionX(0.0f);
            director->stepFrame(0.0f);
            glFinish();
            state.ResumeTiming();
        }
        if (loads != static_cast<long>(state.iterations())) state.SkipWithError("a tile did not load");
    }
    endScene();
    context.reset();
}

void BM_FieldTileLoad(benchmark::State& state) { tileLoad(state, true); }
BENCHMARK(BM_FieldTileLoad)->Iterations(200)->Unit(benchmark::kMillisecond);

// The part of it before the frame: the decode and the sprite.
void BM_FieldTileLoadDecodeOnly(benchmark::State& state) { tileLoad(state, false); }
BENCHMARK(BM_FieldTileLoadDecodeOnly)->Iterations(200)->Unit(benchmark::kMillisecond);

// The frame of the same screen with the tile's small picture, for the frame's own share.
void BM_FieldTileFrameWithoutLoad(benchmark::State& state) {
    setUp();
    std::unique_ptr<engine::GLContext> context = headless(state);
    if (!context) return;
    {
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        FieldBackgroundNode* tile = FieldBackgroundNode::create();
        tile->initFieldAreaLayer(9);
        scene->addChild(tile);
        director->runWithScene(scene);
        director->stepFrame(0.0f);
        benchscreen::timeDrawnFrames(state);
    }
    endScene();
    context.reset();
}
BENCHMARK(BM_FieldTileFrameWithoutLoad)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
