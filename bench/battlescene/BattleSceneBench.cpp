// The battle scene's costs: a frame of a late sample stage (three computer camps, walls, hazard
// items) built by the scene factory and fought by its camps and a scripted player; the scene's
// frame loaded to 500-4,000 units in flight beside the bare model's stress field at the same
// counts; a 100-unit focused attack whose path goes round every obstacle; the scene's build with
// warm caches. Frames are stepped without drawing.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ModelField.h"
#include "NearestRival.h"
#include "BattleSetup.h"
#include "app/SceneFactory.h"
#include "battle/AITestis.h"
#include "battle/ConnectTestis.h"
#include "battle/IngameLayer.h"
#include "battle/IngameLogicMgr.h"
#include "battle/IngameScene.h"
#include "battle/TadpoleNode.h"
#include "battle/Testis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/SQLite3Manager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameMs = 1000.0 / 60.0;

// The sample pack, a progress database in a folder of its own, and the design size, once.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
    DefaultData::getInstance()->initDefaultData();
    char folder[] = "/tmp/qm-bench-battlescene-XXXXXX";
    if (mkdtemp(folder)) engine::FileUtils::getInstance().setWritablePath(std::string(folder) + "/");
    SQLite3Manager::getInstance()->initSQLite3Manager();
    engine::Director::getInstance()->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
}

// The first sample stage with bases of all three computer camps, walls and hazard items.
int stageWithEverything() {
    DefaultData* data = DefaultData::getInstance();
    for (int stage = 0; stage < DefaultData::kStageCount; ++stage) {
        data->readStageData(stage);
        bool camps = true;
        for (int camp = TESTIS_TYPE_COM2; camp <= TESTIS_TYPE_COM4; ++camp) camps &= !data->getStageTestisList(camp)->empty();
        if (camps && !data->vecWallInfo.empty() && !data->vecEstrogenInfo.empty()) return stage;
    }
    return 0;
}

// The battle scene of a stage made by the factory and running on the director, ended with the scope.
class RunningScene {
public:
    explicit RunningScene(int stage) {
        setUpOnce();
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setDoStage(stage);
        game->startStage(stage, false);
        game->setStageInfo(stage);
        engine::Scene* scene = SceneFactory::createScene(SCENE_STATE_INGAME);
        layer = scene && !scene->getChildren().empty() ? dynamic_cast<IngameScene*>(scene->getChildren().front()) : nullptr;
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->stepFrame(0.0f);
    }
    ~RunningScene() {
        engine::Director* director = engine::Director::getInstance();
        director->end();
        director->stepFrame(0.0f);
        IngameLogicMgr::getInstance()->clear();
        director->getScheduler()->setTimeScale(1.0f);
        engine::AutoreleasePool::current().drain();
    }
    // The player's drag between two design points, through the scene's touch handlers.
    void drag(const engine::Point& from, const engine::Point& to) const {
        engine::Touch touch;
        touch.begin(1, from, from);
        layer->onTouchBegan(&touch);
        for (int k = 1; k <= 6; ++k) {
            const engine::Point p = from + (to - from) * (static_cast<float>(k) / 6.0f);
            touch.moveTo(p, p);
            layer->onTouchMoved(&touch);
        }
        layer->onTouchEnded(&touch);
    }
    // Every player base with a free line drags onto its nearest base of another camp.
    void playerTurn() const {
        const std::vector<Testis*> bases = IngameLogicMgr::getInstance()->getVecTestis();
        for (Testis* from : bases) {
            if (from->getTestisType() != TESTIS_TYPE_USER || !from->isPossibleAttack()) continue;
            if (Testis* to = nearestRival(from, bases)) drag(from->getPosition(), to->getPosition());
        }
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame(kFrame);
    }
    static std::size_t unitsInFlight() {
        std::size_t units = IngameLogicMgr::getInstance()->getVecGrpTadpole().size();
        for (ConnectTestis* line : IngameLogicMgr::getInstance()->getVecConnectTestis()) {
            units += line->getForwardUnits().size() + line->getBackwardUnits().size();
        }
        return units;
    }

    IngameScene* layer = nullptr; // the scene's layer
    engine::sys::ScopedRandomSource random{engine::sys::SeededRandom(7)};
};

// The late stage fought at speed index 0 by its camps and a player who drags every 1.5 s; each
// iteration is one frame without drawing.
void BM_SampleStageSceneFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    setUpOnce();
    const int stage = stageWithEverything();
    RunningScene battle(stage);
    for (int i = 0; i < 300; ++i) {
        if (i % 90 == 0) battle.playerTurn();
        RunningScene::frames(1);
    }
    double units = 0.0, seconds = 0.0;
    long frames = 0;
    for (auto _ : state) {
        if (frames % 90 == 0) battle.playerTurn();
        const auto start = std::chrono::steady_clock::now();
        engine::Director::getInstance()->stepFrame(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        units += static_cast<double>(RunningScene::unitsInFlight());
        ++frames;
    }
    const double perFrame = static_cast<double>(std::max(1L, frames));
    state.counters["stage"] = stage;
    state.counters["units"] = units / perFrame;
    state.counters["decided"] = battle.layer && battle.layer->getEndState() != 2 ? 1 : 0;
    // The frame (without the player's drags) as a share of a 60 Hz frame.
    state.counters["frame_share"] = 1000.0 * seconds / perFrame / kFrameMs;
}
BENCHMARK(BM_SampleStageSceneFrame)->Iterations(1800)->Unit(benchmark::kMicrosecond);

// 30 bases and 60 lines on `parent` (15 confrontations, 30 friendly lines, 15 attacks).
void buildStressField(engine::Node* parent, IngameLayer* field) {
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    std::vector<AITestis*> player, computer;
    for (int i = 0; i < 15; ++i) {
        TESTIS_INFO info = stressBase(i);
        for (auto [camp, list] : {std::pair{TESTIS_TYPE_USER, &player}, std::pair{TESTIS_TYPE_COM2, &computer}}) {
            AITestis* base = AITestis::createTestis(camp, info);
            parent->addChild(base, 2);
            registry->addTestis(base);
            list->push_back(base);
            info = mirrored(info);
        }
    }
    requestStressLines(player, computer, [&](Testis* from, Testis* to) {
        registry->addConnectTestis(from, to, field ? static_cast<engine::Node*>(field) : parent);
    });
}

// The stress field's tables are changed for the run; the sheet's are put back after it.
class StressTables {
public:
    explicit StressTables(double wantedUnits) {
        DefaultData* data = DefaultData::getInstance();
        m_class = data->vecTestisClass;
        m_stat = data->vecTestisStat;
        m_tadpole = data->vecTadpoleStat;
        setStressTables(static_cast<float>(75.0 * 5.2 / wantedUnits));
    }
    ~StressTables() {
        DefaultData* data = DefaultData::getInstance();
        data->vecTestisClass = m_class;
        data->vecTestisStat = m_stat;
        data->vecTadpoleStat = m_tadpole;
    }

private:
    std::vector<int> m_class;
    std::vector<TESTIS_STAT> m_stat;
    std::vector<TADPOLE_STAT> m_tadpole;
};

void measureLoaded(benchmark::State& state) {
    double units = 0.0;
    long frames = 0;
    for (auto _ : state) {
        engine::Director::getInstance()->stepFrame(kFrame);
        units += static_cast<double>(RunningScene::unitsInFlight());
        ++frames;
    }
    state.counters["units"] = units / static_cast<double>(std::max(1L, frames));
}

// The battle scene with its field emptied of the stage's bases and loaded with the stress field:
// the scene's frame (field, base views, clock bar, camps' rules) at about state.range(0) units.
void BM_SceneLoadedFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    setUpOnce();
    StressTables tables(static_cast<double>(state.range(0)));
    RunningScene battle(stageWithEverything());
    IngameLayer* field = battle.layer->getField();
    for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) base->removeFromParent();
    IngameLogicMgr::getInstance()->clear();
    buildStressField(field, field);
    RunningScene::frames(900);
    measureLoaded(state);
}
BENCHMARK(BM_SceneLoadedFrame)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// The bare model on the same stress field: the bases, lines and units alone, driven by the model's
// own field.
void BM_ModelStressFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    setUpOnce();
    StressTables tables(static_cast<double>(state.range(0)));
    engine::sys::ScopedRandomSource random{engine::sys::SeededRandom(7)};
    IngameLogicMgr::getInstance()->clear();
    GameInfoMgr::getInstance()->setIngameSpd(true, 0);
    engine::Scene* scene = engine::Scene::create();
    ModelField* model = ModelField::create();
    scene->addChild(model);
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->stepFrame(0.0f);
    model->scheduleUpdate();
    buildStressField(model, nullptr);
    RunningScene::frames(900);
    measureLoaded(state);
    engine::Director::getInstance()->end();
    engine::Director::getInstance()->stepFrame(0.0f);
    IngameLogicMgr::getInstance()->clear();
    GameInfoMgr::getInstance()->setIngameSpd(false, 0);
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_ModelStressFrame)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// A focused attack of 100 units from a player base at the field's left edge onto the farthest
// computer base, its path round every base and wall between them; the units are taken off again
// outside the timing.
void BM_PathAttackRoundEveryObstacle(benchmark::State& state) {
    engine::LogCapture quiet;
    setUpOnce();
    RunningScene battle(stageWithEverything());
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    registry->setGrpPerIdx(4);
    Testis* to = nullptr;
    for (Testis* base : registry->getVecTestis()) {
        if (IngameLogicMgr::isComputer(base->getTestisType()) && (!to || base->getPositionX() > to->getPositionX())) to = base;
    }
    TESTIS_INFO info;
    info.nClass = 11;
    info.nX = 30;
    info.nY = to ? static_cast<int>(to->getPositionY()) : 320;
    info.nTadpoleType = 1;
    AITestis* from = AITestis::createTestis(TESTIS_TYPE_USER, info);
    battle.layer->getField()->addChild(from, 2);
    registry->addTestis(from);
    const float share = registry->getGrpSendShare(from);
    const float count = share > 0.0f ? 100.0f / share : 200.0f;
    double sent = 0.0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        from->addTestisCnt(count - from->getTestisCnt(), nullptr);
        from->ableGrpWarpAtk(); // the base's attack is charged
        state.ResumeTiming();
        registry->goGrpAtk(from, to);
        state.PauseTiming();
        const std::vector<TadpoleNode*> units = registry->getVecGrpTadpole();
        sent += static_cast<double>(units.size());
        ++runs;
        for (TadpoleNode* unit : units) {
            registry->removeTadpole(unit);
            unit->removeFromParent();
        }
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["units"] = sent / static_cast<double>(std::max(1L, runs));
    state.counters["walls"] = static_cast<double>(registry->getVecWall().size());
    state.counters["bases"] = static_cast<double>(registry->getVecTestis().size());
}
BENCHMARK(BM_PathAttackRoundEveryObstacle)->Unit(benchmark::kMicrosecond);

// The scene's build by the factory with warm caches (a first build is made before timing), up to
// the running scene's first frame; the scene is ended outside the timing.
void BM_SceneInitWarm(benchmark::State& state) {
    engine::LogCapture quiet;
    setUpOnce();
    const int stage = stageWithEverything();
    { RunningScene warm(stage); }
    double seconds = 0.0;
    long runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* battle = new RunningScene(stage);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        state.PauseTiming();
        delete battle;
        state.ResumeTiming();
    }
    state.counters["frame_share"] = 1000.0 * seconds / static_cast<double>(std::max(1L, runs)) / kFrameMs;
}
BENCHMARK(BM_SceneInitWarm)->Unit(benchmark::kMicrosecond);

} // namespace
