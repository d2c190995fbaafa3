// The cost of one battle frame: the director's step (unit moves and every scheduled update) with
// the battle model's own update timed apart, on the largest sample stage and on a stress field of
// 30 bases and 60 lines at 500 to 4,000 units in flight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "battle/AITestis.h"
#include "battle/ConnectTestis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "battle/IngameLogicMgr.h"
#include "ModelField.h"
#include "NearestRival.h"
#include "StepTimer.h"
#include "BattleSetup.h"
#include "battle/TadpoleNode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The field of the benchmark, timing its own update: that is the battle model's share of a frame.
class TimedField : public ModelField {
public:
    static TimedField* create() {
        auto* field = new TimedField();
        field->init();
        field->autorelease();
        return field;
    }
    void update(float dt) override {
        m_timer.time([&] { ModelField::update(dt); });
    }
    void resetTiming() { m_timer.reset(); }
    double averageMs() const { return m_timer.averageMs(); }

private:
    StepTimer m_timer; // the model update's share of each frame
};

// A running battle scene with the timed field, torn down at the end of the scope.
class Battle {
public:
    Battle() {
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
        IngameLogicMgr::getInstance()->clear();
        GameInfoMgr::getInstance()->setIngameSpd(true, 0);
        engine::Scene* scene = engine::Scene::create();
        field = TimedField::create();
        scene->addChild(field);
        director->runWithScene(scene);
        director->stepFrame(0.0f);
        field->scheduleUpdate();
    }
    ~Battle() {
        engine::Director* director = engine::Director::getInstance();
        director->end();
        director->stepFrame(0.0f);
        IngameLogicMgr::getInstance()->clear();
        GameInfoMgr::getInstance()->setIngameSpd(false, 0);
        engine::AutoreleasePool::current().drain();
    }
    AITestis* addBase(TESTIS_TYPE camp, const TESTIS_INFO& info) {
        AITestis* base = AITestis::createTestis(camp, info);
        field->addChild(base, 2);
        IngameLogicMgr::getInstance()->addTestis(base);
        return base;
    }
    void request(Testis* from, Testis* to) { IngameLogicMgr::getInstance()->addConnectTestis(from, to, field); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame(kFrame);
    }
    static std::size_t unitsInFlight() {
        std::size_t units = 0;
        for (ConnectTestis* line : IngameLogicMgr::getInstance()->getVecConnectTestis()) {
            units += line->getForwardUnits().size() + line->getBackwardUnits().size();
        }
        return units;
    }

    TimedField* field = nullptr; // the battle field
    engine::sys::ScopedRandomSource random{engine::sys::SeededRandom(7)};
};

// Runs measured frames and reports the model's share, lines and units in flight; `turn`, when
// given, runs every 60 frames before the frame (the players' commands).
void measureFrames(benchmark::State& state, Battle& battle, const std::function<void()>& turn = {}) {
    battle.field->resetTiming();
    double units = 0.0;
    double lines = 0.0;
    long frames = 0;
    for (auto _ : state) {
        if (turn && frames % 60 == 0) turn();
        engine::Director::getInstance()->stepFrame(kFrame);
        units += static_cast<double>(Battle::unitsInFlight());
        lines += static_cast<double>(IngameLogicMgr::getInstance()->getVecConnectTestis().size());
        ++frames;
    }
    state.counters["model_ms"] = battle.field->averageMs();
    state.counters["units"] = units / static_cast<double>(std::max(1L, frames));
    state.counters["lines"] = lines / static_cast<double>(std::max(1L, frames));
    state.counters["bases"] = static_cast<double>(IngameLogicMgr::getInstance()->getVecTestis().size());
}

// The sample campaign's stage with the most bases, fought on: every base with a free line keeps
// sending at its nearest base of another camp, the computer bases answer, bases change hands.
void BM_LargestSampleStageFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
    DefaultData* data = DefaultData::getInstance();
    data->initDefaultData();
    const int largest = largestStage();
    data->readStageData(largest);

    Battle battle;
    std::vector<AITestis*> bases;
    for (int camp = 0; camp <= 4; ++camp) {
        for (const TESTIS_INFO& info : *data->getStageTestisList(camp)) {
            bases.push_back(battle.addBase(static_cast<TESTIS_TYPE>(camp), info));
        }
    }
    // Every second each base with a free line sends at its nearest base of another camp, standing in
    // for the player's drags and the computer camps' turns.
    auto turn = [&] {
        for (AITestis* from : bases) {
            if (!from->isPossibleAttack()) continue;
            AITestis* nearest = nearestRival(from, bases);
            if (nearest) battle.request(from, nearest);
        }
    };
    for (int i = 0; i < 600; ++i) {
        if (i % 60 == 0) turn();
        Battle::frames(1);
    }
    measureFrames(state, battle, turn);
    state.counters["stage"] = largest;
}
// A minute of battle: long enough to measure, short enough that the battle is still being fought.
BENCHMARK(BM_LargestSampleStageFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// 30 bases, 60 lines (15 confrontations, 30 friendly lines, 15 unanswered attacks) and about
// state.range(0) units in flight.
void BM_StressFieldFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    const double wanted = static_cast<double>(state.range(0));
    // Streams: 60 lines and 15 answers; a 300-point line takes about 5.2 real seconds to cross.
    setStressTables(static_cast<float>(75.0 * 5.2 / wanted));

    Battle battle;
    std::vector<AITestis*> player, computer;
    for (int i = 0; i < 15; ++i) {
        player.push_back(battle.addBase(TESTIS_TYPE_USER, stressBase(i)));
        computer.push_back(battle.addBase(TESTIS_TYPE_COM2, mirrored(stressBase(i))));
    }
    requestStressLines(player, computer, [&](AITestis* from, AITestis* to) { battle.request(from, to); });
    Battle::frames(900);
    measureFrames(state, battle);
}
BENCHMARK(BM_StressFieldFrame)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace
