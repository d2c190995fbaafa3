// Frame cost of the engine core with thousands of nodes: per-frame updates, running actions, a
// battle-like stream of units that move, call back and remove themselves, and world transforms.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

engine::Director* director() { return engine::Director::getInstance(); }

engine::Scene* startScene() {
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    director()->stepFrame(0.0f);
    return scene;
}

void endScene() {
    director()->end();
    director()->stepFrame(0.0f);
}

class Ticker : public engine::Node {
public:
    void update(float dt) override { m_total += dt; }
    float m_total = 0.0f;
};

// Every node has a per-frame update: the scheduler's own cost per entry.
void BM_PerFrameUpdates(benchmark::State& state) {
    engine::Scene* scene = startScene();
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* node = new Ticker();
        node->init();
        scene->addChild(node);
        node->release();
        node->scheduleUpdate();
    }
    for (auto _ : state) director()->stepFrame(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    endScene();
}
BENCHMARK(BM_PerFrameUpdates)->Arg(1000)->Arg(5000);

// Every node turns forever and drifts: the action manager's cost per running action.
void BM_RunningActions(benchmark::State& state) {
    engine::Scene* scene = startScene();
    for (int64_t i = 0; i < state.range(0); ++i) {
        engine::Node* node = engine::Node::create();
        scene->addChild(node);
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.6f, 180.0f)));
        node->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(1.0f, engine::Point(10, 0)), engine::MoveBy::create(1.0f, engine::Point(-10, 0)))));
    }
    for (auto _ : state) director()->stepFrame(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
    endScene();
}
BENCHMARK(BM_RunningActions)->Arg(1000)->Arg(5000);

// A battle-like stream: `range` units in flight, each moving for about a second, then calling its
// target's arrival and removing itself; an emitter replaces every unit that arrives.
class Base : public engine::Node {
public:
    void arrived(engine::Node*) { ++m_arrivals; }
    long m_arrivals = 0;
};

class Unit : public engine::Node {
public:
    void done() { removeFromParent(); }
};

class Emitter : public engine::Node {
public:
    Emitter(Base* target, int64_t inFlight) : m_target(target), m_inFlight(inFlight) {}
    void update(float) override {
        while (static_cast<int64_t>(getParent()->getChildrenCount()) < m_inFlight + 2) launch();
    }
    void launch() {
        auto* unit = new Unit();
        unit->init();
        getParent()->addChild(unit, 1);
        unit->release();
        ++m_seed;
        float duration = 0.5f + static_cast<float>(m_seed % 60) / 60.0f;
        unit->setRotation(static_cast<float>(m_seed % 360));
        unit->runAction(engine::Sequence::create(engine::MoveTo::create(duration, engine::Point(568, 320)),
                                                 engine::CallFuncN::create(m_target, &Base::arrived),
                                                 engine::CallFunc::create(unit, &Unit::done)));
    }

private:
    Base* m_target;
    int64_t m_inFlight;
    unsigned int m_seed = 0;
};

void BM_BattleUnitStream(benchmark::State& state) {
    engine::Scene* scene = startScene();
    auto* base = new Base();
    base->init();
    scene->addChild(base);
    base->release();
    auto* emitter = new Emitter(base, state.range(0));
    emitter->init();
    scene->addChild(emitter);
    emitter->release();
    emitter->scheduleUpdate();
    for (int i = 0; i < 120; ++i) director()->stepFrame(kFrame); // reach the steady state
    long before = base->m_arrivals;
    for (auto _ : state) director()->stepFrame(kFrame);
    state.counters["arrivals/frame"] =
        static_cast<double>(base->m_arrivals - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    endScene();
}
BENCHMARK(BM_BattleUnitStream)->Arg(500)->Arg(2000);

// World transforms of the leaves of a map layer that pans every frame (the continent screen).
void BM_WorldTransformsAfterPan(benchmark::State& state) {
    engine::Scene* scene = startScene();
    engine::Node* map = engine::Node::create();
    scene->addChild(map);
    std::vector<engine::Node*> leaves;
    for (int64_t i = 0; i < state.range(0); ++i) {
        engine::Node* marker = engine::Node::create();
        marker->setPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 10.0f);
        map->addChild(marker);
        engine::Node* icon = engine::Node::create();
        icon->setScale(0.5f);
        marker->addChild(icon);
        leaves.push_back(icon);
    }
    float x = 0.0f;
    for (auto _ : state) {
        x += 1.0f;
        map->setPosition(x, 0.0f);
        float sum = 0.0f;
        for (engine::Node* leaf : leaves) sum += leaf->convertToWorldSpace(engine::Point()).x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    endScene();
}
BENCHMARK(BM_WorldTransformsAfterPan)->Arg(1000);

} // namespace
