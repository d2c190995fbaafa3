// The game state: the cash table, the clamping resource changes, the battle speed, the stage reward,
// the cloud rows and the scene switch.
#include <climits>

#include <algorithm>
#include <functional>

#include "core/DefaultData.h"
#include "core/ExploMgr.h"
#include "app/HostScreens.h"
#include "app/PlaceholderScene.h"
#include "battle/IngameScene.h"
#include "campaign/ContinentScene.h"
#include "campaign/WorldMapScene.h"
#include "growth/ChargeScene.h"
#include "growth/ExplorationScene.h"
#include "growth/SubMenuScene.h"
#include "ui/QMDBtn.h"
#include "ShellFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/TransitionScene.h"

using shelltest::Counter;
using shelltest::ShellTest;

namespace {

class GameStateTest : public ShellTest {};

// The placeholder layer of the scene on screen once the fade has ended, or null.
PlaceholderScene* shownPlaceholder() {
    // While a fade runs, the running scene is the transition, so callers run frames past its end
    // before they ask.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<PlaceholderScene*>(scene->getChildren().front());
}

// The scene state of the running screen: a placeholder's own, or that of a screen already built.
SCENE_STATE shownState() {
    // Built screens carry no state that is read here, so they are told apart by the type of their
    // layer. SCENE_STATE_PRE stands for "nothing recognised", which also covers an empty scene. A
    // screen newly built in place of a placeholder needs its own branch, or the scene change cases
    // that expect its state will fail.
    if (PlaceholderScene* placeholder = shownPlaceholder()) return placeholder->getState();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return SCENE_STATE_PRE;
    if (dynamic_cast<WorldMapScene*>(scene->getChildren().front())) return SCENE_STATE_WORLDMAP;
    if (dynamic_cast<IngameScene*>(scene->getChildren().front())) return SCENE_STATE_INGAME;
    if (dynamic_cast<ContinentScene*>(scene->getChildren().front())) return SCENE_STATE_CONTINENT;
    if (dynamic_cast<SubMenuScene*>(scene->getChildren().front())) return SCENE_STATE_SUBMENU;
    if (dynamic_cast<ExplorationScene*>(scene->getChildren().front())) return SCENE_STATE_EXPLORATION;
    if (dynamic_cast<ChargeScene*>(scene->getChildren().front())) return SCENE_STATE_SHOP;
    return SCENE_STATE_PRE;
}

// A node that counts its updates.
class Ticker : public engine::Node {
public:
    // The node comes back autoreleased, so it has to be added to a parent, or otherwise retained,
    // before the pool drains. Its count stays at 0 until scheduleUpdate() is called on it.
    static Ticker* create() {
        auto* node = new Ticker();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float) override { ++ticks; }
    int ticks = 0; // updates received
};

} // namespace

TEST_F(GameStateTest, CashTableTakesTheSecondPricesOnlyForRowsZeroToNineOfStore21) {
    struct Row {
        int row, amount, bonus;
        float price, store21Price;
    };
    // Rows 9 and 10 mark the border: for store 21 row 9 costs 1500 instead of 0.99, while row 10
    // keeps 4.99. Amount and bonus are the same for every store tried.
    const Row rows[] = {{0, 50, 0, 4.99f, 5500.0f},     {3, 1800, 100, 99.99f, 90000.0f}, {4, 10, 0, 0.99f, 1000.0f},
                        {9, 30, 0, 0.99f, 1500.0f},     {10, 25000, 0, 4.99f, 4.99f},     {13, 900000, 100, 99.99f, 99.99f},
                        {16, 675000, 0, 99.99f, 99.99f}, {20, 50, 0, 4.99f, 4.99f}};
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Store 21 comes in the middle so that the round for -1 also proves that initCashInfo() writes
    // the first prices back over the second ones.
    for (int store : {0, 21, -1}) {
        game->setStoreNum(store);
        game->initCashInfo();
        for (const Row& r : rows) {
            SCOPED_TRACE("store " + std::to_string(store) + " row " + std::to_string(r.row));
            EXPECT_EQ(game->cashInfo[r.row].nAmount, r.amount);
            EXPECT_EQ(game->cashInfo[r.row].nBonus, r.bonus);
            EXPECT_FLOAT_EQ(game->cashInfo[r.row].fPrice, store == 21 ? r.store21Price : r.price);
        }
    }
}

TEST_F(GameStateTest, ResourceChangesFloorAtZeroAndSaturateAtTheIntRange) {
    struct Case {
        int start, delta, expected;
    };
    // The sums are chosen to leave the int range or fall below zero: INT_MAX - 1 plus 5 would
    // overflow and is held at INT_MAX, and INT_MAX plus INT_MIN is -1 and is held at 0. An
    // addition in plain int would be undefined for the first of these.
    const Case cases[] = {{3, -5, 0}, {3, 4, 7}, {0, INT_MIN, 0}, {INT_MAX - 1, 5, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX},
                          {INT_MAX, INT_MIN, 0}};
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
        // Gold, broccoli and DNA follow the same rule, so each case starts all three afresh from
        // the same value.
        game->setGold(c.start);
        game->setBroccoli(c.start);
        game->setDna(c.start);
        game->changeGold(c.delta);
        game->changeBro(c.delta);
        game->changeDna(c.delta);
        EXPECT_EQ(game->getGold(), c.expected);
        EXPECT_EQ(game->getBroccoli(), c.expected);
        EXPECT_EQ(game->getDna(), c.expected);
    }
}

TEST_F(GameStateTest, BattleSpeedSetsTheTimeScaleAndKeepsTheIndexWhilePaused) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    engine::Scheduler* scheduler = director()->getScheduler();
    struct Step {
        bool on;
        int index;
        int spdIdx;
        float ingameSpd, timeScale;
    };
    // The steps build on each other, so their order matters. Index 3 keeps the stored index: after
    // step two it stays 1, and pausing with 3 then resuming with 3 returns to 2.25. Pausing drops
    // only the time scale to 1 and leaves the battle speed as it was, even when index 0 resets the
    // index. Index 7 is stored although it has no speed of its own, so the speed stays at 3.
    const Step steps[] = {{true, 0, 0, 1.5f, 1.5f},   {true, 1, 1, 2.25f, 2.25f}, {false, 3, 1, 2.25f, 1.0f},
                          {true, 3, 1, 2.25f, 2.25f}, {true, 2, 2, 3.0f, 3.0f},   {false, 0, 0, 3.0f, 1.0f},
                          {true, 7, 7, 3.0f, 3.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.on) + "," + std::to_string(s.index));
        game->setIngameSpd(s.on, s.index);
        EXPECT_EQ(game->getSpdIdx(), s.spdIdx);
        EXPECT_FLOAT_EQ(game->getIngameSpd(), s.ingameSpd);
        EXPECT_FLOAT_EQ(scheduler->getTimeScale(), s.timeScale);
    }
    // The scheduler's time scale is put back to 1, so that frames run after this test are not sped
    // up.
    game->setIngameSpd(false, 0);
}

TEST_F(GameStateTest, EndStagePaysTheFirstClearOnceUnlessForcedAndSaves) {
    // The default data must be loaded before the stage's rewards can be read, and the database
    // opened before endStage() saves to it.
    DefaultData::getInstance()->initDefaultData();
    ASSERT_TRUE(SQLite3Manager::getInstance()->initSQLite3Manager());
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setStageInfo(5);
    const STAGE_CONSUME consume = DefaultData::getInstance()->readStageConsume(5);
    // With a reward of 0 the gold checks below would hold even if nothing were paid.
    ASSERT_GT(consume[5], 0);
    // A reference into the shared manager, so writing nTime changes what endStage() sees: 0 stands
    // for a stage not yet cleared, any time above it for a cleared one.
    STAGE_INFO& info = WorldMapMgr::getInstance()->stageInfo[5];
    info.nTime = 0;
    game->setGold(100);

    game->endStage(2, false);
    EXPECT_EQ(game->getGold(), 100 + consume[5]);
    EXPECT_EQ(game->getGetGold(), consume[5]);
    // Saved: the loaded row brings the new gold back.
    game->setGold(0);
    // The gold in memory was just set to 0, so the sum can only come back from the database.
    SQLite3Manager::getInstance()->LoadGameData();
    EXPECT_EQ(game->getGold(), 100 + consume[5]);

    // With a time on record the unforced call pays nothing. The forced one pays again, but from
    // consume[3], where the first clear was paid from consume[5].
    info.nTime = 40;
    game->endStage(3, false);
    EXPECT_EQ(game->getGold(), 100 + consume[5]);
    game->endStage(3, true);
    EXPECT_EQ(game->getGold(), 100 + consume[5] + consume[3]);
    // Here only the amount of the last payment is checked: with 0 as the first argument it comes
    // from consume[9].
    game->endStage(0, true);
    EXPECT_EQ(game->getGetGold(), consume[9]);
    // The stage table belongs to a singleton, so the time is cleared again for the tests that
    // follow.
    info.nTime = 0;
}

TEST_F(GameStateTest, CloudRowsWriteTheManagersAndTheDatabaseAndIgnoreRowsOutOfRange) {
    ASSERT_TRUE(SQLite3Manager::getInstance()->initSQLite3Manager());
    GameInfoMgr* game = GameInfoMgr::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();

    game->setStageData(7, 41, 3, 55, 2);
    // The date is given as years since 1900 and a month from 0, so 126, 11, 24, 18 is 24 December
    // 2026 at 18 hours.
    game->setTributeData(4, 126, 11, 24, 18);
    // Unlike the two calls above, this one takes no row: its first value is the stamina, 3, and
    // its last the hour, 9.
    game->setExploData(3, 126, 0, 2, 9);
    // The managers are emptied before loading, so the values checked below must have come through
    // the database and not from the setters' writes to memory.
    world->stageInfo[7] = STAGE_INFO{};
    world->continentTribute[4] = CONTINENT_TRIBUTE{};
    ExploMgr::getInstance()->setStamina(0);
    SQLite3Manager::getInstance()->LoadStageData();
    SQLite3Manager::getInstance()->LoadTributeData();
    SQLite3Manager::getInstance()->LoadExploData();
    EXPECT_EQ(world->stageInfo[7].nTime, 41);
    EXPECT_EQ(world->stageInfo[7].nStar, 3);
    EXPECT_EQ(world->stageInfo[7].nLastTime, 55);
    EXPECT_EQ(world->stageInfo[7].nLastStar, 2);
    EXPECT_EQ(world->continentTribute[4].nYear, 126);
    EXPECT_EQ(world->continentTribute[4].nHour, 18);
    EXPECT_EQ(ExploMgr::getInstance()->getStamina(), 3);
    EXPECT_EQ(ExploMgr::getInstance()->getStaminaDateH(), 9);

    engine::LogCapture log;
    // A row let through here would index outside the manager's array, so it has to be refused
    // before anything is written. The log is checked for 248 and 12, the refused rows nearest to
    // the valid ones.
    for (int row : {-1, 248, INT_MAX}) game->setStageData(row, 1, 1, 1, 1);
    for (int row : {-1, 12}) game->setTributeData(row, 1, 1, 1, 1);
    EXPECT_TRUE(log.contains("setStageData: row 248 ignored"));
    EXPECT_TRUE(log.contains("setTributeData: row 12 ignored"));
    world->stageInfo[7] = STAGE_INFO{};
    world->continentTribute[4] = CONTINENT_TRIBUTE{};
}

TEST_F(GameStateTest, SceneChangeFollowsThePreviousSceneRules) {
    struct Case {
        const char* name;
        SCENE_STATE current, previous;
        WORLD_STATE world;
        SCENE_STATE argument;
        SCENE_STATE expectedScene, expectedPrevious;
        int adViews;
    };
    // SCENE_STATE_PRE as the argument means "go back" to the previous scene. The shop is never
    // kept as the previous scene; the world state decides what is recorded in its place. In the
    // sub-menu case the previous scene was the world map, but the world state is the tutorial
    // continent, so SCENE_STATE_CONTINENT is recorded. Among these cases only the way into a
    // battle raises the ad view count.
    const Case cases[] = {
        {"to the world map", SCENE_STATE_WORLDMAP, SCENE_STATE_PRE, WORLD_STATE_NONE, SCENE_STATE_WORLDMAP,
         SCENE_STATE_WORLDMAP, SCENE_STATE_WORLDMAP, 0},
        {"into a battle", SCENE_STATE_CONTINENT, SCENE_STATE_WORLDMAP, WORLD_STATE_TUTORIAL, SCENE_STATE_INGAME,
         SCENE_STATE_INGAME, SCENE_STATE_CONTINENT, 1},
        {"back from the continent", SCENE_STATE_CONTINENT, SCENE_STATE_WORLDMAP, WORLD_STATE_TUTORIAL, SCENE_STATE_PRE,
         SCENE_STATE_WORLDMAP, SCENE_STATE_CONTINENT, 0},
        {"shop opened on the world map", SCENE_STATE_SHOP, SCENE_STATE_WORLDMAP, WORLD_STATE_NONE, SCENE_STATE_PRE,
         SCENE_STATE_WORLDMAP, SCENE_STATE_WORLDMAP, 0},
        {"shop opened on a continent", SCENE_STATE_SHOP, SCENE_STATE_CONTINENT, WORLD_STATE_TUTORIAL, SCENE_STATE_PRE,
         SCENE_STATE_CONTINENT, SCENE_STATE_CONTINENT, 0},
        {"shop to the sub-menu on a continent", SCENE_STATE_SHOP, SCENE_STATE_WORLDMAP, WORLD_STATE_TUTORIAL,
         SCENE_STATE_SUBMENU, SCENE_STATE_SUBMENU, SCENE_STATE_CONTINENT, 0},
        {"exploration", SCENE_STATE_WORLDMAP, SCENE_STATE_PRE, WORLD_STATE_NONE, SCENE_STATE_EXPLORATION,
         SCENE_STATE_EXPLORATION, SCENE_STATE_WORLDMAP, 0},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty scene and ends the director afterwards, so no fade or
        // screen carries over into the next one.
        director()->runWithScene(engine::Scene::create());
        frames(1);
        game->setSceneState(c.current);
        game->setPreSceneState(c.previous);
        game->setAdViewCount(0);
        WorldMapMgr::getInstance()->setCurWorldState(c.world);
        game->SceneChange(c.argument);
        // The states and the count are already changed when the call returns; only the screen
        // needs the fade.
        EXPECT_EQ(game->getSceneState(), c.expectedScene);
        EXPECT_EQ(game->getPreSceneState(), c.expectedPrevious);
        EXPECT_EQ(game->getAdViewCount(), c.adViews);
        // Seventy frames outlast the fade. Any earlier the running scene would be the transition,
        // and shownState() would not find the new layer.
        frames(70);
        EXPECT_EQ(shownState(), c.expectedScene);
        director()->end();
        frames(1);
    }
}

TEST_F(GameStateTest, SceneChangeWithNoSceneToGoToChangesNothing) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    director()->runWithScene(engine::Scene::create());
    frames(1);
    engine::Scene* before = director()->getRunningScene();
    for (int state : {6, 7, -1}) {
        // Set again in each round, with no previous scene to fall back on, so that a state changed
        // by one value cannot hide behind the next.
        game->setSceneState(SCENE_STATE_CONTINENT);
        game->setPreSceneState(SCENE_STATE_PRE);
        engine::LogCapture log;
        game->SceneChange(static_cast<SCENE_STATE>(state));
        frames(2);
        EXPECT_EQ(game->getSceneState(), SCENE_STATE_CONTINENT);
        EXPECT_EQ(game->getPreSceneState(), SCENE_STATE_PRE);
        EXPECT_EQ(director()->getRunningScene(), before);
        // This line opens the steps that take the old scene down, so its absence shows that the
        // call stopped before touching that scene.
        EXPECT_FALSE(log.contains("SceneChange 271"));
    }
}

TEST_F(GameStateTest, SceneChangeClearsTheOldScenesHooksFreezesItAndPurgesTheCaches) {
    // The scene change of a state, and the host's switch to a screen no state reaches, leave the old
    // scene the same way.
    struct Switch {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> expectedOrder;
        SCENE_STATE state;
    };
    // The two ways differ only in their first log line; the four steps after it must come in the
    // same order. The host's screen has no state of its own and is entered as
    // SCENE_STATE_WORLDMAP.
    const Switch switches[] = {
        {"scene change", [] { GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_WORLDMAP); },
         {"SceneChange 229 SCENE_STATE_WORLDMAP", "SceneChange 271", "SceneChange 274", "SceneChange 276",
          "SceneChange 278"},
         SCENE_STATE_WORLDMAP},
        {"host screen", [] { EXPECT_TRUE(HostScreens::open("exploselect")); },
         {"HostScreens: open exploselect", "SceneChange 271", "SceneChange 274", "SceneChange 276", "SceneChange 278"},
         SCENE_STATE_WORLDMAP},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Switch& change : switches) {
        SCOPED_TRACE(change.name);
        game->setSceneState(SCENE_STATE_CONTINENT);
        engine::Scene* old = engine::Scene::create();
        Ticker* ticker = Ticker::create();
        old->addChild(ticker);
        ticker->scheduleUpdate();
        director()->runWithScene(old);
        frames(2);
        const int ticksBefore = ticker->ticks;
        // Proves that the ticker was running; without it an unchanged count after the switch would
        // say nothing about freezing.
        ASSERT_GT(ticksBefore, 0);

        // The RefPtr keeps the button alive through the switch, so that its registry flag can
        // still be read afterwards.
        engine::RefPtr<QMDBtn> button(QMDBtn::create());
        button->initQMDBtn("Source/Stage/Stage_Close.png", false, 1.0f);
        engine::RefPtr<Counter> counter(new Counter());
        // Gives back the reference that came with new, which leaves the RefPtr as the only owner.
        // The managers' targets set below are not relied on to keep the counter alive.
        counter->release();
        IapManager::getInstance()->m_pTarget = counter.get();
        IapManager::getInstance()->m_pfnCallback = engine::selector(&Counter::hit);
        AdsManager::getInstance()->m_pAdsTarget = counter.get();
        AdsManager::getInstance()->m_pfnAdsCallback = engine::selector(&Counter::hit);
        engine::RefPtr<engine::Layer> handler(engine::Layer::create());
        director()->getTouchDispatcher()->addTargetedDelegate(handler.get(), 0, true);
        int purges = 0;
        // The hook captures a local of this round by reference, so it has to be removed before the
        // round ends.
        const int hook = director()->addPurgeHook([&purges] { ++purges; });

        // The capture starts after the setup, so it holds only what the switch itself logs.
        engine::LogCapture log;
        change.run();
        EXPECT_FALSE(button->getRegistryEnabled());
        // The registry now holds only what the new screen registered.
        const std::vector<QMDBtn*>& registered = BtnMgr::getInstance()->getVecBtn();
        // The new screen may have registered buttons of its own, so the check is for this button's
        // absence and not for an empty registry.
        EXPECT_EQ(std::find(registered.begin(), registered.end(), button.get()), registered.end());
        EXPECT_EQ(IapManager::getInstance()->m_pTarget, nullptr);
        EXPECT_EQ(IapManager::getInstance()->m_pfnCallback, nullptr);
        EXPECT_EQ(AdsManager::getInstance()->m_pAdsTarget, nullptr);
        EXPECT_FALSE(director()->getTouchDispatcher()->isRegistered(handler.get()));
        EXPECT_GE(purges, 1);
        std::vector<std::string> seen;
        for (const std::string& line : log.lines()) {
            // Only lines that begin with one of the two prefixes are kept. Comparing the whole
            // list then catches a step that is missing, repeated or out of order, while other log
            // lines do not matter.
            if (line.rfind("SceneChange", 0) == 0 || line.rfind("HostScreens", 0) == 0) seen.push_back(line);
        }
        EXPECT_EQ(seen, change.expectedOrder);
        EXPECT_EQ(game->getSceneState(), change.state);
        EXPECT_EQ(game->getPreSceneState(), SCENE_STATE_CONTINENT);

        // Frozen from the call on: the old scene's node gets no update during the fade.
        frames(30);
        // Thirty frames end well inside the fade, while the old scene is still held by the
        // transition and the plain ticker pointer can be read.
        EXPECT_EQ(ticker->ticks, ticksBefore);
        // Removed before end(), so that nothing the shutdown purges can call a hook whose counter
        // is about to go.
        director()->removePurgeHook(hook);
        director()->end();
        frames(1);
    }

    // A name not in the table changes nothing.
    director()->runWithScene(engine::Scene::create());
    frames(1);
    engine::Scene* before = director()->getRunningScene();
    engine::LogCapture log;
    EXPECT_FALSE(HostScreens::open("nowhere"));
    EXPECT_FALSE(HostScreens::has("nowhere"));
    // The refusal also lists the names that would have worked, beginning with exploselect.
    EXPECT_TRUE(log.contains("HostScreens: no screen \"nowhere\" (screens: exploselect"));
    EXPECT_FALSE(log.contains("SceneChange 271"));
    frames(2);
    EXPECT_EQ(director()->getRunningScene(), before);
}
