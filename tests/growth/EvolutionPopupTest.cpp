// The evolution result pop-up on the real JVM (the achievement report) and the class table.
#include "GrowthFixture.h"

#include "Manager/DRUSpriteNode.h"
#include "growth/PopupEvolutionResult.h"
#include "growth/PopupEvolutionTable.h"
#include "growth/SubMenuEvolution.h"
#include "ui/QMDBtn.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Sprite.h"

namespace growthtest {
namespace {

// Plays one attempt on the evolution page with its outcome fixed beforehand. The tests then step
// frames until the result takes its touch, and use the kept scene to look at the page behind it.
class EvolutionResultTest : public GrowthTest {
protected:
    // An attempt from `type` with one slot and the row's chance 1 or 0, played up to the result.
    PopupEvolutionResult* attempt(int type, bool success) {
        // The type is also the index of its row in the evolution table, and at() throws on a type
        // without a row instead of writing past the end.
        setResources(1000, 1000, type);
        // A reference into the shared table, not a copy, so the game reads the chances written
        // here. They are set before the scene starts.
        EVOLUTION_INFO& row = DefaultData::getInstance()->vecEvolutionInfo.at(static_cast<size_t>(type));
        // All chances of the row are set, so the outcome does not hang on luck or on how many
        // slots are filled.
        for (float& p : row.fPercent) p = success ? 1.0f : 0.0f;
        scene = runScene();
        if (!scene) return nullptr;
        SubMenuEvolution* page = scene->getEvolution();
        // Fills one slot. Here y counts upwards from the bottom: the host run's script taps the
        // same slot at 190 160 from the top, and 640 - 160 = 480.
        tap(190, 480);
        frames(40);
        // Starts the attempt directly, without the evolve button and the Yes of its question.
        page->evolStartAni();
        // The evolve button's animation 3 (3 frames of 0.1 s) ends, then the result opens.
        for (int i = 0; i < 60 && !scene->getPopupResult(); ++i) frames(1);
        // Null when no result opened within the 60 frames, so callers assert on it before use.
        return scene->getPopupResult();
    }
    // Frames until the pop-up is ready for its touch (at most `limit` seconds).
    bool untilReady(PopupEvolutionResult* result, float limit) {
        // Counts frames, not real time: a limit of 8 gives at most 480 frames, and the loop stops
        // at the first ready one.
        for (int i = 0; i < static_cast<int>(limit * 60) && !result->getTouchReady(); ++i) frames(1);
        return result->getTouchReady();
    }

    // Set by the latest attempt; a test that makes several must not keep pointers from an earlier
    // scene.
    SubMenuScene* scene = nullptr;
};

// Covers both outcomes below and at the top of the class range. Each case plays a whole attempt in
// a new scene, so the state shared between scenes is put back at both ends of the loop.
TEST_F(EvolutionResultTest, OutcomesShowTheirClassAndReportOnlySuccess) {
    const struct {
        int type;
        bool success;
        // A success shows the new class, held at 20: type 1 gives 2, type 20 gives 20. A failure
        // shows the old class plus 20, held the same way: type 5 gives 25, type 30 gives 40.
        int classAni;
        // The reported number is the old type plus 101, so type 20 reports 121. Null means that
        // nothing may be reported.
        const char* call;
    } cases[] = {
        {1, true, 2, "JNIAchievement(102)"},
        {20, true, 20, "JNIAchievement(121)"},
        {5, false, 25, nullptr},
        {30, false, 40, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The exact call counts below need a record without the previous case's calls.
        qmtest::Jvm::get().reset();
        PopupEvolutionResult* result = attempt(c.type, c.success);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->getActivation());
        EXPECT_EQ(callsStartingWith("JNIAchievement"), 0) << "nothing is reported before the progress ends";
        ASSERT_TRUE(untilReady(result, 8.0f));
        EXPECT_EQ(result->getClassNode()->m_nSelectedAni, c.classAni);
        EXPECT_TRUE(result->getClassNode()->isVisible());
        EXPECT_EQ(result->getFailNode()->isVisible(), !c.success);
        EXPECT_EQ(GameInfoMgr::getInstance()->getTadpoleType(), c.success ? c.type + 1 : c.type);
        if (c.call) {
            EXPECT_TRUE(called(c.call));
            EXPECT_EQ(callsStartingWith("JNIAchievement"), 1);
        } else {
            EXPECT_EQ(callsStartingWith("JNIAchievement"), 0);
        }
        // Needs its own check, since this name does not start with JNIAchievement and the counts
        // above would miss it.
        EXPECT_EQ(callsStartingWith("JNIViewAchievement"), 0);
        EXPECT_TRUE(audioHas(c.success ? "evolutionsuccess.mp3" : "failure.mp3"));
        // The next case builds a new scene, while BtnMgr is one shared instance: its list is
        // emptied so that no button of this scene is left in it.
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
    }
}

// Steps to the middle of the fill, tries a touch too early, then repeats it once the result is
// ready.
TEST_F(EvolutionResultTest, TheBarFillsOverItsTimeAndATouchWaitsForTheEnd) {
    PopupEvolutionResult* result = attempt(1, true);
    ASSERT_TRUE(result);
    const float width = result->getBarWidth();
    ASSERT_GT(width, 0.0f);
    EXPECT_EQ(result->getBar()->getTextureRect().size.width, 0.0f);
    // 2.45 s of 60 frames a second: 147 frames.
    frames(147);
    EXPECT_NEAR(result->getElapsed(), 2.45f, 1e-3f);
    EXPECT_NEAR(result->getBar()->getTextureRect().size.width, width / 2.0f, 0.01f * width);
    // The head does not sit at the lit edge: at half time it has moved 0.4 widths from 408 while
    // the bar shows 0.5, so the two are checked apart.
    EXPECT_NEAR(result->getBarHead()->getPositionX(), 0.4f * width + 408.0f, 0.02f * width);

    // A touch before the last animation does nothing.
    tap(568, 320);
    EXPECT_TRUE(result->getActivation());
    EXPECT_FALSE(result->getTouchReady());
    // Without this check the loop below would pass on an empty list.
    EXPECT_FALSE(BtnMgr::getInstance()->getVecBtn().empty());
    for (QMDBtn* button : BtnMgr::getInstance()->getVecBtn()) EXPECT_FALSE(button->getRegistryEnabled());

    ASSERT_TRUE(untilReady(result, 6.0f));
    EXPECT_GE(result->getElapsed(), PopupEvolutionResult::kFillTime);
    // The same point as the early touch, so only the ready state makes the difference.
    tap(568, 320);
    EXPECT_FALSE(result->getActivation());
    EXPECT_FALSE(result->isVisible());
    for (QMDBtn* button : BtnMgr::getInstance()->getVecBtn()) EXPECT_TRUE(button->getRegistryEnabled());
    // The close resets the page for the new class.
    EXPECT_FALSE(scene->getEvolution()->getEvolIng());
    EXPECT_EQ(scene->getEvolution()->selectedCount(), 0);
    // Type 1 succeeded, so the page and the top menu must both show 2.
    EXPECT_EQ(scene->getEvolution()->getClassAni()->m_nSelectedAni, 2);
    EXPECT_EQ(scene->getTopMenu().getShownTadpole(), 2);
}

// Readiness must not wait for an animation that cannot play, or the player could never close the
// pop-up.
TEST_F(EvolutionResultTest, WithoutItsAnimationsTheResultStillGetsReady) {
    PopupEvolutionResult* result = attempt(3, true);
    ASSERT_TRUE(result);
    // Animations that end at once: what a missing or damaged file gives.
    for (DRUSpriteNode* node : {result->getProgressNode(), result->getEffectNode(), result->getUpperNode(),
                                result->getLowerNode()}) {
        node->setSpriteData(nullptr);
    }
    // One second is well short of the 2.45 s at which a normal bar is only half full, so this
    // passes only if the wait is cut short.
    ASSERT_TRUE(untilReady(result, 1.0f));
    EXPECT_TRUE(called("JNIAchievement(104)"));
}

TEST_F(EvolutionResultTest, AMissingAchievementMethodIsLoggedAndSkipped) {
    // An activity class the JVM does not have: every lookup fails (the next test's set-up puts it back).
    BuildManager::getInstance()->m_strClassPath = "qv/Nowhere/Quillmarch";
    // Must exist before the attempt, so that it catches the line logged when the report fails.
    engine::LogCapture log;
    PopupEvolutionResult* result = attempt(2, true);
    ASSERT_TRUE(result);
    ASSERT_TRUE(untilReady(result, 8.0f));
    EXPECT_TRUE(log.contains("JNIAchievement(103) did not reach Java"));
}

// Opens the class table from the page for a given type. No broccoli or DNA is needed, as only the
// reached type decides what the table shows.
class EvolutionTableTest : public GrowthTest {
protected:
    PopupEvolutionTable* open(int type) {
        setResources(0, 0, type);
        scene = runScene();
        if (!scene) return nullptr;
        tap(748, 510); // the info button
        return scene->getPopupTable();
    }
    SubMenuScene* scene = nullptr;
};

TEST_F(EvolutionTableTest, ReachedClassesAreAnimatedAndTheRestSilhouettes) {
    // One class, a second page reached in part, exactly all 20, and a type beyond the table's last
    // class, which must show every class as reached.
    const int types[] = {1, 12, 20, 45};
    for (int type : types) {
        SCOPED_TRACE(type);
        PopupEvolutionTable* table = open(type);
        ASSERT_TRUE(table);
        ASSERT_TRUE(table->getActivation());
        for (int page = 0; page < 2; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(table->getPage(), page);
            EXPECT_EQ(table->getArrow(0)->isVisible(), page == 1);
            EXPECT_EQ(table->getArrow(1)->isVisible(), page == 0);
            // The marks stand 10 points either side of 568 and swap places with the page, so the
            // lit one marks the current page.
            EXPECT_EQ(table->getPageMarkLit()->getPositionX(), page == 0 ? 558.0f : 578.0f);
            EXPECT_EQ(table->getPageMarkDim()->getPositionX(), page == 0 ? 578.0f : 558.0f);
            EXPECT_TRUE(table->getPageMarkLit()->isVisible() && table->getPageMarkDim()->isVisible());
            for (int j = 0; j < 20; ++j) {
                const bool onPage = j / 10 == page;
                // j counts from 0 and the type from 1: type 12 has reached j 0 to 11, and j 12 is
                // the first silhouette.
                const bool reached = j < type;
                EXPECT_EQ(table->getClassNode(j)->isVisible(), onPage && reached) << j;
                EXPECT_EQ(table->getClassName(j)->isVisible(), onPage && reached) << j;
                EXPECT_EQ(table->getSilhouette(j)->isVisible(), onPage && !reached) << j;
                EXPECT_EQ(table->getClassFont(j)->isVisible(), onPage && !reached) << j;
            }
            for (int i = 0; i < 10; ++i) {
                // The ten marks are reused by both pages, hence the offset: for type 12 on the
                // second page, i 0 and 1 are open and i 2 is not.
                EXPECT_EQ(table->getOpenMark(i)->isVisible(), i + 10 * page < type) << i;
                EXPECT_EQ(table->getMark(i)->isVisible(), i + 10 * page >= type) << i;
            }
            if (page == 0) {
                tap(110, 320); // the hidden first arrow is not tested on the first page
                EXPECT_EQ(table->getPage(), 0);
                // Turns to the second page, which the loop's next round expects.
                tap(1026, 320);
            }
        }
        tap(1026, 320); // the hidden second arrow on the second page
        EXPECT_EQ(table->getPage(), 1);
        tap(110, 320);
        EXPECT_EQ(table->getPage(), 0);
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
    }
}

TEST_F(EvolutionTableTest, PlacesAndSilhouetteShifts) {
    PopupEvolutionTable* table = open(1);
    ASSERT_TRUE(table);
    // Columns are 173 apart, from 220 to 912, and some silhouettes are shifted from them: j 7
    // would stand at 220 + 2 * 173 = 566 but is expected at 556.
    const struct {
        int j;
        float x, y;
    } cases[] = {{0, 220, 369}, {4, 912, 369}, {5, 220, 155}, {7, 556, 155}, {8, 719, 145}, {9, 892, 145},
                 {10, 220, 369}, {15, 220, 140}, {16, 373, 140}, {17, 551, 115}, {19, 912, 140}};
    for (const auto& c : cases) {
        EXPECT_EQ(table->getSilhouette(c.j)->getPositionX(), c.x) << c.j;
        EXPECT_EQ(table->getSilhouette(c.j)->getPositionY(), c.y) << c.j;
        const engine::Point place = PopupEvolutionTable::classPlace(c.j);
        // The name is measured from the class's place, 55 below it, and not from the silhouette's
        // own position.
        EXPECT_EQ(table->getClassName(c.j)->getPositionY(), place.y - 55.0f);
    }
    EXPECT_EQ(table->getMark(3)->getPositionY(), 429.0f);
}

TEST_F(EvolutionTableTest, ItClosesByBackButtonOutsideTouchAndBackKey) {
    const struct {
        const char* how;
        // Not used by the back key case, which taps nothing.
        engine::Point tap;
        bool backKey;
    } cases[] = {{"back button", {130, 550}, false}, {"outside", {20, 20}, false}, {"back key", {-1, -1}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        PopupEvolutionTable* table = open(5);
        ASSERT_TRUE(table && table->getActivation());
        EXPECT_FALSE(table->getBackBtn()->getRegistryEnabled() == false) << "the table's own button stays on";
        // The table's own button is on while each button in this list is off, so it must not be in
        // the list.
        for (QMDBtn* button : BtnMgr::getInstance()->getVecBtn()) EXPECT_FALSE(button->getRegistryEnabled());
        if (c.backKey) {
            // The flag stands for the key press, and one frame passes for it to be handled.
            And_BackBtnMgr::getInstance()->setChkFlag(true);
            frames(1);
        } else {
            tap(c.tap.x, c.tap.y);
        }
        EXPECT_FALSE(table->getActivation());
        // The closing input must not reach the page too: the first back key closes only the table,
        // and leaving takes another.
        EXPECT_FALSE(scene->getIsLeaving());
        for (QMDBtn* button : BtnMgr::getInstance()->getVecBtn()) EXPECT_TRUE(button->getRegistryEnabled());
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
    }
}

} // namespace
} // namespace growthtest
