// The exploration area selection on the sample pack and the real JVM: the markers' costs, a tap
// selecting its continent and opening that exploration, the back key's quit request with the exit
// question, the customer claim through "JniCustomer", and the hour label's text by language.
#include <gtest/gtest.h>

#include "GrowthFixture.h"
#include "Manager/DRUSpriteNode.h"
#include "core/ExploMgr.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/TrueTypeLabel.h"
#include "engine/scene/TransitionScene.h"
#include "growth/ExploRules.h"
#include "growth/ExplorationLayer.h"
#include "growth/ExplorationScene.h"
#include "growth/ExplorationSelectAreaLayer.h"
#include "growth/ExplorationSelectLayer.h"
#include "growth/ExplorationSelectScene.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/TopMenuLayer.h"

namespace {

// Fixture for the selection map: it sets the world map as the current scene with no continent
// chosen, and gives helpers that bring the screen to the point where its markers accept taps and
// find the layer shown after a change of scene.
class ExplorationSelectTest : public growthtest::GrowthTest {
protected:
    void SetUp() override {
        GrowthTest::SetUp();
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setSceneState(SCENE_STATE_WORLDMAP);
        game->setPreSceneState(SCENE_STATE_PRE);
        game->setNewContinent(false);
        game->setStoreNum(1);
        game->setGold(2000);
        game->setDoStage(3);
        // Fills the marker positions, which the tests read back to know where to tap.
        WorldMapMgr::getInstance()->setWorldPt();
        // No continent is selected at the start, so a test can tell a tap that selected one from a
        // tap that did nothing.
        WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_NONE);
    }
    // The screen running with its clouds parted and its markers built.
    ExplorationSelectScene* runSelect() {
        // Waits up to 600 frames, 10 s of game time, for the clouds, then 40 more for the markers.
        // The limit keeps a screen that never opens from hanging the test, so a caller that
        // depends on the clouds checks getCloudOpened itself. Null means the scene had no child or
        // one of another type.
        engine::Scene* scene = ExplorationSelectScene::scene();
        director()->runWithScene(scene);
        frames(1);
        if (scene->getChildren().empty()) return nullptr;
        auto* screen = dynamic_cast<ExplorationSelectScene*>(scene->getChildren().front());
        for (int i = 0; i < 600 && screen && !screen->getCloudOpened(); ++i) frames(1);
        frames(40);
        return screen;
    }
    // The layer of the scene on screen once a fade has ended.
    template <typename T>
    static T* shown() {
        // While a fade is running, the running scene is the transition itself, so its incoming
        // scene is looked at instead. Null when there is no scene, no child, or the first child is
        // not a T.
        engine::Scene* scene = director()->getRunningScene();
        if (auto* fade = dynamic_cast<engine::TransitionScene*>(scene)) scene = fade->getInScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
};

// Each marker's price must come from the same rule row that the exploration charges by, and its
// place from the shared table of map positions.
TEST_F(ExplorationSelectTest, EveryMarkerShowsItsContinentsExplorationCostAndStandsAsTheFrontier) {
    ExplorationSelectScene* screen = runSelect();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->getCloudOpened());
    ExplorationSelectLayer* map = screen->getLayer();
    ASSERT_TRUE(map->getMarkersBuilt());
    for (int i = 0; i < WORLD_CONTINENT_COUNT; ++i) {
        SCOPED_TRACE(i);
        ExplorationSelectAreaLayer* area = map->getArea(i);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->getWaiState(), WAI_STATE_CURRENT);
        ASSERT_NE(area->getPriceLabel(), nullptr);
        EXPECT_EQ(area->getPriceLabel()->getString(), std::to_string(ExploRules::row(i).nGold));
        EXPECT_FLOAT_EQ(area->getPriceLabel()->getPositionY(), -45.0f);
        EXPECT_EQ(area->getPosition(), WorldMapMgr::getInstance()->worldPt[static_cast<size_t>(i)]);
        // The arrow icon is made but never shown, so it never moves on to its idle loop.
        ASSERT_NE(area->getItemNode(), nullptr);
        EXPECT_FALSE(area->getItemNode()->isVisible());
        EXPECT_EQ(area->getItemNode()->m_nSelectedAni, 27);
    }
    // The markers end at index 11; the index after them must give null.
    EXPECT_EQ(map->getArea(12), nullptr);
    // The banner was asked for at the set-up.
    EXPECT_TRUE(called("JniStartAdView()"));
}

// Covers the first continent, one in between and the last, 11, so an index that is off by one
// shows up.
TEST_F(ExplorationSelectTest, AMarkerTapSelectsItsContinentAndOpensItsExploration) {
    for (int continent : {0, 2, 11}) {
        SCOPED_TRACE(continent);
        // The pass before left the state at exploration, so the map has to be set as the current
        // scene again.
        GameInfoMgr::getInstance()->setSceneState(SCENE_STATE_WORLDMAP);
        ExplorationSelectScene* screen = runSelect();
        ASSERT_NE(screen, nullptr);
        const engine::Point at = WorldMapMgr::getInstance()->worldPt[static_cast<size_t>(continent)];
        tap(at.x, at.y);
        // The selection and both scene states change within the tap itself; no frame is stepped
        // before these checks.
        EXPECT_EQ(WorldMapMgr::getInstance()->getCurWorldState(), continent);
        EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_EXPLORATION);
        EXPECT_EQ(GameInfoMgr::getInstance()->getPreSceneState(), SCENE_STATE_WORLDMAP);
        DRUSpriteNode* highlight = screen->getLayer()->getSelectNode();
        ASSERT_NE(highlight, nullptr);
        EXPECT_TRUE(highlight->isVisible());
        EXPECT_EQ(highlight->m_nSelectedAni, WorldMapMgr::getInstance()->getWorldMapSelectIdx(continent));
        // Time for the fade to bring in the exploration scene. shown() copes with either case, the
        // fade still running or already over.
        frames(70);
        ExplorationScene* exploration = shown<ExplorationScene>();
        ASSERT_NE(exploration, nullptr);
        EXPECT_EQ(exploration->getTunnel()->getBright(), ExploRules::caveArt(continent).bright);
        // Ends this scene so that the next continent starts from a newly built map.
        director()->end();
        frames(1);
    }
}

TEST_F(ExplorationSelectTest, TapsBeforeTheCloudsPartOrBesideEveryMarkerStayOnTheMap) {
    // Built by hand because runSelect returns only after waiting for the clouds, and the first tap
    // here must come before they part.
    engine::Scene* scene = ExplorationSelectScene::scene();
    director()->runWithScene(scene);
    frames(1);
    const engine::Point at = WorldMapMgr::getInstance()->worldPt[0];
    tap(at.x, at.y); // the clouds are still closed
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    auto* screen = dynamic_cast<ExplorationSelectScene*>(scene->getChildren().front());
    ASSERT_NE(screen, nullptr);
    for (int i = 0; i < 600 && !screen->getCloudOpened(); ++i) frames(1);
    frames(40);
    tap(1100.0f, 40.0f); // open sea
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    // Neither tap may have selected a continent, the early one included: it must not be kept and
    // carried out once the clouds open.
    EXPECT_EQ(WorldMapMgr::getInstance()->getCurWorldState(), WORLD_STATE_NONE);
}

// The first press asks Java to quit and opens the question in the same frame; a second press only
// closes the question.
TEST_F(ExplorationSelectTest, BackKeyAsksJavaToQuitAtOnceOpensTheQuestionAndThenClosesIt) {
    ExplorationSelectScene* screen = runSelect();
    ASSERT_NE(screen, nullptr);
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    // The screen takes the flag down when it handles the press, so one press is not acted on again
    // in the next frame.
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
    EXPECT_TRUE(called("JNIPushBackBtn()"));
    EXPECT_TRUE(called("JniEndAdView()"));
    ASSERT_TRUE(screen->getExitPopup()->getActivation());
    EXPECT_EQ(screen->getExitPopup()->getLabel()->getString(), text(42));
    // With the question open a marker tap does nothing.
    const engine::Point at = WorldMapMgr::getInstance()->worldPt[0];
    tap(at.x, at.y);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    // Counted after the first press, so the comparison below sees only what the second press adds.
    const int quits = callsStartingWith("JNIPushBackBtn");
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_FALSE(screen->getExitPopup()->getActivation());
    EXPECT_EQ(callsStartingWith("JNIPushBackBtn"), quits) << "closing the question asks nothing more";
}

TEST_F(ExplorationSelectTest, CustomerClaimCreditsOnlyAPositiveAnswer) {
    ExplorationSelectScene* screen = runSelect();
    ASSERT_NE(screen, nullptr);
    // 24 characters and then "-89ab-cdef01", the part that the claim is expected to send.
    UserInfoMgr::getInstance()->setUUID("0123456789abcdef01234567-89ab-cdef01");
    const struct {
        const char* answer;
        int gold;    // gold afterwards
        int message; // text shown
    } cases[] = {{"300", 2300, 35}, {"0", 2300, 36}, {"-50", 2300, 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        qmtest::Jvm::get().set("customerGold", c.answer);
        screen->openPopupCustomer();
        // The answer is handled within the call, so the gold, the file and the message can be
        // checked without a frame in between.
        screen->sendCustomer(nullptr);
        EXPECT_TRUE(called("JniCustomer(-89ab-cdef01)"));
        EXPECT_EQ(GameInfoMgr::getInstance()->getGold(), c.gold);
        EXPECT_EQ(readGameData().gold, c.gold);
        ASSERT_TRUE(screen->getMessagePopup()->getActivation());
        EXPECT_EQ(screen->getMessagePopup()->getLabel()->getString(), text(c.message, 300));
        // Closed again so that the next case proves that its own message opened.
        screen->getMessagePopup()->closePopupSystem();
    }
    // What the claim sends: the UUID past its 24th character, nothing for a shorter one.
    const std::pair<const char*, const char*> requests[] = {
        {"0123456789abcdef01234567-89ab-cdef01", "-89ab-cdef01"},
        {"0123456789abcdef01234567", ""},
        {"0123456789abcdef012345678", "8"},
        {"short", ""},
        {"", ""},
    };
    // The edge is at 24 characters: exactly 24 leaves nothing, 25 leaves one. Shorter and empty
    // values must give an empty request.
    for (const auto& [uuid, request] : requests) EXPECT_EQ(ExplorationSelectScene::customerRequest(uuid), request) << uuid;
}

// Needs no fixture, since the functions tested are static and take all their input as arguments.
TEST(ExplorationSelectAreaLayer, HourLabelReadsByLanguage) {
    // Language 0 uses a 12-hour clock in which 0 and 12 both read 12, and morning hours are padded
    // while afternoon ones are not: 9 gives 09, 21 gives 9. Languages 10 and 11 keep the 24 hours
    // and add a suffix, written as UTF-8 bytes. Language 4 reads like language 0.
    const struct {
        int hour, language;
        const char* text;
    } cases[] = {
        {9, 0, "09 a.m"},        {21, 0, "9 p.m"},           {0, 0, "12 a.m"},       {12, 0, "12 p.m"},
        {9, 11, "09\xE6\x99\x82"}, {21, 11, "21\xE6\x99\x82"}, {9, 10, "09\xEC\x8B\x9C"}, {23, 10, "23\xEC\x8B\x9C"},
        {21, 4, "9 p.m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExplorationSelectAreaLayer::hourText(c.hour, c.language), c.text) << c.hour << " " << c.language;
    }
    // The label is placed relative to its marker by language: from x 100, language 10 moves 2 left
    // and language 0 moves 13 right; from y 200, language 11 moves 42 up.
    const engine::Point marker(100.0f, 200.0f);
    EXPECT_EQ(ExplorationSelectAreaLayer::hourLabelPosition(marker, 10).x, 98.0f);
    EXPECT_EQ(ExplorationSelectAreaLayer::hourLabelPosition(marker, 0).x, 113.0f);
    EXPECT_EQ(ExplorationSelectAreaLayer::hourLabelPosition(marker, 11).y, 242.0f);
}

} // namespace
