// The sub-menu scene: its build by sub-menu state, the music, the back-key chain and the routing of
// touches between the resource bar, the page and its pop-ups.
#include "GrowthFixture.h"

#include "growth/PopupEvolutionResult.h"
#include "growth/PopupEvolutionTable.h"
#include "growth/SubMenuEvolution.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "app/SceneFactory.h"
#include "engine/base/Log.h"

namespace growthtest {
namespace {

class SubMenuSceneTest : public GrowthTest {};

// The scene holds a single child, the sub-menu layer, with the bar one step above the page in
// z-order. The result and the class table do not exist yet; they are built when first needed.
TEST_F(SubMenuSceneTest, TheFactoryBuildsTheSceneWithBarPageAndMusic) {
    engine::Scene* built = SceneFactory::createScene(SCENE_STATE_SUBMENU);
    ASSERT_TRUE(built);
    // Asserted before front() is called below, which has no defined result on an empty list.
    ASSERT_EQ(built->getChildren().size(), 1u);
    director()->runWithScene(built);
    frames(1);
    auto* scene = dynamic_cast<SubMenuScene*>(built->getChildren().front());
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->isEvolutionBuilt());
    EXPECT_EQ(scene->getTopMenu().getParent(), scene);
    EXPECT_EQ(scene->getTopMenu().getZOrder(), 1);
    EXPECT_TRUE(scene->getEvolution()->isVisible());
    EXPECT_FALSE(scene->isResultBuilt());
    EXPECT_FALSE(scene->isTableBuilt());
    EXPECT_TRUE(audioHas("playMusic Sound/BGM/submenu_background.mp3"));
    EXPECT_TRUE(scene->getTopMenu().getBackBtn()->isVisible());
}

// With no page the scene still gets touches and back presses. The tap in the middle and the key go
// through the paths that would otherwise reach the page, and the press is still taken off the
// flag.
TEST_F(SubMenuSceneTest, AnotherSubMenuStateLeavesOnlyTheBar) {
    GameInfoMgr::getInstance()->setSubMenuState(SUBMENU_STATE_NONE);
    SubMenuScene* scene = runScene();
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->isEvolutionBuilt());
    EXPECT_EQ(scene->getEvolution(), nullptr);
    tap(568, 320);
    frames(2);
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
}

// One press closes one thing. A question goes before the table beneath it, which stays open until
// another press. The result pop-up is not closed but left behind: with it open, the key leaves the
// scene as if nothing were in the way.
TEST_F(SubMenuSceneTest, TheBackKeyClosesTheTopmostThingFirst) {
    enum Open { NOTHING, QUESTION, MESSAGE, TABLE, RESULT, QUESTION_OVER_TABLE };
    const struct {
        const char* name;
        Open open;
        bool leaves;
    } cases[] = {
        {"nothing open", NOTHING, true},   {"question", QUESTION, false}, {"message", MESSAGE, false},
        {"class table", TABLE, false},     {"result", RESULT, true},      {"question over table", QUESTION_OVER_TABLE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setResources(1000, 1000, 2);
        // Both states are set again for each row, because a row that leaves turns them into
        // CONTINENT and SUBMENU, and the next row would start with the wrong way back.
        GameInfoMgr::getInstance()->setSceneState(SCENE_STATE_SUBMENU);
        GameInfoMgr::getInstance()->setPreSceneState(SCENE_STATE_CONTINENT);
        SubMenuScene* scene = runScene();
        ASSERT_TRUE(scene);
        SubMenuEvolution* page = scene->getEvolution();
        // Pop-ups are opened by direct calls, so the row does not depend on slots, costs or touch
        // routing.
        if (c.open == QUESTION || c.open == QUESTION_OVER_TABLE) page->getPopupYesNo()->setInfo("?", 0.4f);
        if (c.open == MESSAGE) page->getPopupSystem()->setInfo("!", 0.4f);
        if (c.open == TABLE || c.open == QUESTION_OVER_TABLE) scene->openPopupEvolution();
        if (c.open == RESULT) {
            page->evolStartAni();
            frames(40);
            ASSERT_TRUE(scene->getPopupResult() && scene->getPopupResult()->getActivation());
        }
        And_BackBtnMgr::getInstance()->setChkFlag(true);
        // The key is a flag that the scene polls in its update, so one frame is enough to handle a
        // press, and the flag is down again whether the scene leaves or not.
        frames(1);
        EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
        EXPECT_EQ(scene->getIsLeaving(), c.leaves);
        EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), c.leaves ? SCENE_STATE_CONTINENT : SCENE_STATE_SUBMENU);
        EXPECT_FALSE(page->getPopupYesNo()->getActivation());
        if (c.open == MESSAGE) {
            EXPECT_FALSE(page->getPopupSystem()->getActivation());
        }
        if (c.open == TABLE) {
            EXPECT_FALSE(scene->getPopupTable()->getActivation());
        }
        if (c.open == QUESTION_OVER_TABLE) {
            EXPECT_TRUE(scene->getPopupTable()->getActivation());
        }
        if (c.leaves) {
            // During the change a second press is ignored. The screen is frozen by then, so its
            // update runs by hand; the incoming continent screen takes its own presses.
            And_BackBtnMgr::getInstance()->setChkFlag(true);
            scene->update(1.0f / 60.0f);
            // Leaving stored SUBMENU as the previous state. A second change would store the state
            // again, this time from CONTINENT, so the old value shows that the press did nothing.
            EXPECT_EQ(GameInfoMgr::getInstance()->getPreSceneState(), SCENE_STATE_SUBMENU);
            And_BackBtnMgr::getInstance()->setChkFlag(false);
        }
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
        // The flag lives in a singleton, and a press left in it would act on the next row's scene.
        And_BackBtnMgr::getInstance()->setChkFlag(false);
    }
}

// SCENE_STATE_PRE stands for having nowhere to go back to. The press is used up and logged, and
// neither the scene state nor the leaving flag moves, so the page does not end up locked halfway
// through a change.
TEST_F(SubMenuSceneTest, WithNoPreviousSceneTheBackKeyChangesNothing) {
    GameInfoMgr::getInstance()->setPreSceneState(SCENE_STATE_PRE);
    SubMenuScene* scene = runScene();
    ASSERT_TRUE(scene);
    engine::LogCapture log;
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_TRUE(log.contains("no previous scene"));
    EXPECT_FALSE(scene->getIsLeaving());
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_SUBMENU);
    // Still usable: a slot still takes its tap.
    tap(190, 480);
    EXPECT_EQ(scene->getEvolution()->selectedCount(), 1);
}

// The back button of the bar serves as the probe: a tap that gets through changes the scene state
// at once. An open table and a running attempt must each keep the tap from reaching it.
TEST_F(SubMenuSceneTest, TheBarIsBlockedWhileTheTableIsOpenOrThePageEvolves) {
    const struct {
        const char* name;
        bool table;
        bool evolving;
        bool barTakes;
    } cases[] = {{"page idle", false, false, true}, {"table open", true, false, false}, {"evolving", false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setResources(1000, 1000, 2);
        // The idle row changes the scene, so the state is put back before each row; otherwise the
        // comparison below would see the old change.
        GameInfoMgr::getInstance()->setSceneState(SCENE_STATE_SUBMENU);
        SubMenuScene* scene = runScene();
        ASSERT_TRUE(scene);
        if (c.table) {
            scene->openPopupEvolution();
            // The table switched the registry off; switch it on to see the routing alone.
            BtnMgr::getInstance()->vecBtnEnable(true);
        }
        if (c.evolving) scene->getEvolution()->evolStartAni();
        QMDBtn* back = scene->getTopMenu().getBackBtn();
        const engine::Point at = back->getPosition();
        // The tap goes to the button's own position, so a row that expects no change cannot pass
        // because the tap missed.
        tap(at.x, at.y);
        EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState() != SCENE_STATE_SUBMENU, c.barTakes);
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
    }
}

} // namespace
} // namespace growthtest
