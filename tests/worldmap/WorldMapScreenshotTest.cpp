// Pictures of the world map drawn headless: the tribute pop-up after the tutorial continent's first
// clear, then the opening of the next continent with the tribute tutorial.
#include "ScreenFixture.h"

#include "ui/PopupTribute.h"
#include "campaign/WorldMapLayer.h"
#include "campaign/WorldMapScene.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/TrueTypeLabel.h"
#include "java/And_BackBtnMgr.h"

using resulttest::rgb;

namespace {

class WorldMapScreenshotTest : public resulttest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        LanguageMgr::getInstance()->initLanguageMgr();
        LanguageMgr::getInstance()->setLanguageType(0);
        DefaultData::getInstance()->initDefaultData();
        GameInfoMgr::getInstance()->setSceneState(SCENE_STATE_WORLDMAP);
        WorldMapMgr::getInstance()->initWorldMapMgr();
        for (CONTINENT_TRIBUTE& record : WorldMapMgr::getInstance()->continentTribute) record = CONTINENT_TRIBUTE();
        for (STAGE_INFO& stage : WorldMapMgr::getInstance()->stageInfo) stage = STAGE_INFO();
    }
    void TearDown() override {
        GameInfoMgr::getInstance()->setNewContinent(false);
        And_BackBtnMgr::getInstance()->setChkFlag(false);
        ScreenFixture::TearDown();
    }
    engine::sys::ScopedRandomSource random{engine::sys::SeededRandom(3)};
};

TEST_F(WorldMapScreenshotTest, TributePopupThenTheOpeningOfTheNextContinentAndTheTutorial) {
    engine::LogCapture quiet;
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setDoStage(5);
    game->setNewContinent(true);
    game->setTutoExplo(false);
    WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_TUTORIAL);
    engine::Scene* scene = WorldMapScene::scene();
    auto* screen = dynamic_cast<WorldMapScene*>(scene->getChildren().front());
    ASSERT_NE(screen, nullptr);
    director()->runWithScene(scene);
    frames(240);
    ASSERT_NE(screen->getTributePopup(), nullptr);
    ASSERT_TRUE(screen->getTributePopup()->getActivation());
    engine::Image* popup = shot("worldmap-tribute");
    ASSERT_NE(popup, nullptr);
    // The banner, the gold caption and the gold in white digits; the map dimmed behind.
    EXPECT_TRUE(colourNear(popup, 568.0f, 380.0f, rgb(0xf1, 0xc4, 0x0f), 40, 60));
    EXPECT_TRUE(colourNear(popup, 500.0f, 213.0f, rgb(0x6d, 0x4c, 0x1f), 6, 30));
    EXPECT_TRUE(colourNear(popup, 748.0f, 213.0f, rgb(255, 255, 255), 8, 40));

    // The back key closes it as its OK does; the tribute comes up and the next continent opens.
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(300);
    EXPECT_FALSE(screen->getTributePopup()->getActivation());
    EXPECT_FALSE(game->getNewContinent());
    EXPECT_EQ(screen->getWorldMap()->getArea(1)->getWaiState(), WAI_STATE_CURRENT);
    ASSERT_NE(screen->getTutoLabel(), nullptr);
    EXPECT_FALSE(screen->getTutoLabel()->getString().empty());
    engine::Image* opened = shot("worldmap-opened");
    ASSERT_NE(opened, nullptr);
    // The tutorial's box over the bottom of the map, the new frontier's red marker, the tribute
    // ready on the tutorial continent.
    EXPECT_TRUE(colourNear(opened, 200.0f, 110.0f, rgb(0x10, 0x18, 0x20), 4, 40));
    EXPECT_TRUE(colourNear(opened, 568.0f, 110.0f, rgb(255, 255, 255), 60, 60)) << "the tutorial's text";
    EXPECT_TRUE(colourNear(opened, 345.0f, 300.0f, rgb(0xc0, 0x50, 0x4d), 4, 40));
    EXPECT_TRUE(colourNear(opened, 590.0f, 310.0f, rgb(0x8b, 0xd3, 0x4a), 4, 40));
}

} // namespace
