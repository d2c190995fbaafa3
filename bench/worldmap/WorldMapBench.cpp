// The world map's build, from WorldMapScene::scene to the twelve standing markers, with the texture
// caches purged before each build as a scene change leaves them, reported against one 60 Hz frame;
// and one frame of the tribute pop-up's fireworks with a flight of items, drawn headless, beside the
// engine stepping the same number of nodes with the same actions bare.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <utility>

#include "HeadlessScreen.h"
#include "Manager/DRUSpriteNode.h"
#include "ui/PopupTribute.h"
#include "ui/WorldMapGetAreaItemLayer.h"
#include "campaign/WorldMapLayer.h"
#include "campaign/WorldMapScene.h"
#include "core/GameInfoMgr.h"
#include "core/ResourceManager.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "TempFolder.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using benchscreen::endScene;
using benchscreen::headless;
using benchscreen::kFrame;
using benchscreen::kFrameMs;

// The managers as the start-up chain leaves them, on a fresh data folder at reached stage 41.
struct Campaign {
    Campaign() {
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        engine::FileUtils::getInstance().setWritablePath(data.root());
        UserInfoMgr::getInstance()->initUserInfoMgr();
        GameInfoMgr::getInstance()->setDoStage(41);
        benchscreen::useDesignSize();
    }
    qmtest::TempFolder data;
};

void BM_WorldMapBuild(benchmark::State& state) {
    engine::LogCapture quiet;
    Campaign campaign;
    double totalMs = 0.0;
    long builds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResourceManager::getInstance()->safeMemory();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        engine::Scene* scene = WorldMapScene::scene();
        auto* screen = static_cast<WorldMapScene*>(scene->getChildren().front());
        screen->getWorldMap()->visibleWorldMap();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++builds;
        state.PauseTiming();
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["build_ms"] = totalMs / static_cast<double>(builds);
    state.counters["per_frame"] = totalMs / static_cast<double>(builds) / kFrameMs;
}
BENCHMARK(BM_WorldMapBuild)->Iterations(60)->Unit(benchmark::kMillisecond);

// Drives the pop-up and the flight as the scene does each frame, restarting the flight when it lands.
class TributeDriver : public engine::Node {
public:
    TributeDriver(PopupTribute* popup, WorldMapGetAreaItemLayer* flight) : m_popup(popup), m_flight(flight) {}
    void update(float dt) override {
        m_popup->update(dt);
        m_flight->update(dt);
        if (++m_frames % 100 == 0) m_flight->getItemStart(WAI_STATE_GOLD, engine::Point(345.0f, 300.0f));
    }

private:
    PopupTribute* m_popup;
    WorldMapGetAreaItemLayer* m_flight;
    long m_frames = 0;
};

// The bare reference: the same pop-up and flight nodes, shown as the game shows them, with the
// flight's actions run on the particles by the engine alone (no frame stepping of the game's
// animation nodes, no callbacks).
class BareDriver : public engine::Node {
public:
    explicit BareDriver(WorldMapGetAreaItemLayer* flight) : m_flight(flight) {}
    void start() {
        for (int k = 0; k < WorldMapGetAreaItemLayer::kParticleCount; ++k) {
            engine::Node* particle = m_flight->getParticle(k);
            particle->stopAllActions();
            particle->setPosition(345.0f, 300.0f);
            particle->setVisible(true);
            particle->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 180.0f)));
            particle->runAction(
                engine::EaseIn::create(engine::JumpTo::create(1.5f, engine::Point(870.0f, 613.0f), 40.0f, 1), 3.0f));
        }
    }
    void update(float) override {
        if (++m_frames % 100 == 0) start();
    }

private:
    WorldMapGetAreaItemLayer* m_flight;
    long m_frames = 0;
};

// The tribute pop-up (z 5) and a flight of items (z 2) on `scene`, as the world map has them.
std::pair<PopupTribute*, WorldMapGetAreaItemLayer*> addTributeNodes(engine::Scene* scene) {
    PopupTribute* popup = PopupTribute::create();
    popup->initPopupTribute();
    scene->addChild(popup, 5);
    WorldMapGetAreaItemLayer* flight = WorldMapGetAreaItemLayer::create();
    flight->initWorldMapGetAreaItemLayer();
    scene->addChild(flight, 2);
    return {popup, flight};
}

void BM_TributeFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    Campaign campaign;
    engine::sys::ScopedRandomSource random{engine::sys::SeededRandom(5)};
    std::unique_ptr<engine::GLContext> context = headless(state);
    if (!context) return;
    {
        engine::Scene* scene = engine::Scene::create();
        auto [popup, flight] = addTributeNodes(scene);
        auto* driver = benchscreen::addDriver<TributeDriver>(scene, popup, flight);
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->stepFrame(0.0f);
        driver->scheduleUpdate();
        popup->openPopupTribute();
        flight->getItemStart(WAI_STATE_GOLD, engine::Point(345.0f, 300.0f));
        for (int i = 0; i < 120; ++i) engine::Director::getInstance()->stepFrame(kFrame);
        benchscreen::timeDrawnFrames(state);
    }
    endScene();
    context.reset();
}
BENCHMARK(BM_TributeFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_TributeFrameBareNodes(benchmark::State& state) {
    engine::LogCapture quiet;
    Campaign campaign;
    std::unique_ptr<engine::GLContext> context = headless(state);
    if (!context) return;
    {
        engine::Scene* scene = engine::Scene::create();
        auto [popup, flight] = addTributeNodes(scene);
        popup->setVisible(true);
        popup->getInfoLayer()->setVisible(true);
        popup->getInfoLayer()->setPositionY(23.0f);
        for (int i = 0; i < 3; ++i) {
            popup->getFirework(i)->setPosition(400.0f + 150.0f * static_cast<float>(i), 400.0f);
            popup->getFirework(i)->setVisible(true);
        }
        flight->setVisible(true);
        auto* driver = benchscreen::addDriver<BareDriver>(scene, flight);
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->stepFrame(0.0f);
        driver->scheduleUpdate();
        driver->start();
        for (int i = 0; i < 120; ++i) engine::Director::getInstance()->stepFrame(kFrame);
        benchscreen::timeDrawnFrames(state);
    }
    endScene();
    context.reset();
}
BENCHMARK(BM_TributeFrameBareNodes)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace
