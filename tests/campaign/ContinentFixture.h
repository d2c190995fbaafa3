// The continent tests' fixture: the sample pack's pictures, animations and data sheet, a campaign
// at a chosen continent and reached stage, the continent screen running, and touches in design
// points.
#pragma once

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "Manager/DRUSpriteNode.h"
#include "campaign/ContinentAreaLayer.h"
#include "campaign/ContinentLayer.h"
#include "campaign/ContinentScene.h"
#include "core/DefaultData.h"
#include "core/ExploMgr.h"
#include "core/GameInfoMgr.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "java/And_BackBtnMgr.h"
#include "ui/BtnMgr.h"

namespace continenttest {

// Counts the calls of the map's and markers' callbacks.
class Recorder : public engine::Ref {
public:
    void stageTap(engine::Ref* sender) {
        ++stageTaps;
        lastSender = sender;
    }
    void cleared() { ++clears; order.push_back('C'); }
    void starsDone() { ++stars; order.push_back('S'); }
    void stage3() { ++stage3Messages; }
    int stageTaps = 0, clears = 0, stars = 0, stage3Messages = 0;
    engine::Ref* lastSender = nullptr;
    std::string order; // C for the continent-cleared callback, S for the stars-done one
};

class ContinentTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        static bool loaded = false;
        if (!loaded) {
            DefaultData::getInstance()->initDefaultData();
            loaded = true;
        }
        WorldMapMgr* world = WorldMapMgr::getInstance();
        world->initWorldMapMgr();
        world->stageInfo.fill(STAGE_INFO());
        director()->setVisibleOrigin(engine::Point());
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setNewStage(false);
        game->setNewContinent(false);
        game->setStoreNum(1);
        game->setTadpoleType(TADPOLE_TYPE_MIN);
        game->setTutoExplo(true);
        game->setSceneState(SCENE_STATE_CONTINENT);
        UserInfoMgr::getInstance()->setReviewReward(true);
        ExploMgr::getInstance()->setStamina(5);
        And_BackBtnMgr::getInstance()->setChkFlag(false);
        place(WORLD_STATE_TUTORIAL, 2);
    }
    void TearDown() override {
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setNewStage(false);
        game->setNewContinent(false);
        game->setDoStage(0);
        director()->setVisibleOrigin(engine::Point());
        And_BackBtnMgr::getInstance()->setChkFlag(false);
        EngineTest::TearDown();
        BtnMgr::getInstance()->clearVec();
    }

    static void place(WORLD_STATE continent, int reached) {
        WorldMapMgr::getInstance()->setCurWorldState(continent);
        GameInfoMgr::getInstance()->setDoStage(reached);
    }
    // Cleared stages get a best and latest clear time and stars.
    static void cleared(int stage, int stars, int time = 30, int lastTime = 30) {
        STAGE_INFO& info = WorldMapMgr::getInstance()->stageInfo[stage];
        info.nStage = stage;
        info.nTime = time;
        info.nStar = stars;
        info.nLastTime = lastTime;
        info.nLastStar = stars;
    }

    // Builds and runs the screen; with `open` the clouds have opened when it returns.
    ContinentScene* start(bool open = true) {
        engine::Scene* scene = ContinentScene::scene();
        director()->runWithScene(scene);
        frames(1);
        screen = dynamic_cast<ContinentScene*>(scene->getChildren().front());
        if (open) openClouds();
        return screen;
    }
    void openClouds() {
        for (int i = 0; i < 180 && !(screen->getCloud() && screen->getCloud()->m_nSelectedAni == 1); ++i) frames(1);
        ASSERT_EQ(screen->getCloud()->m_nSelectedAni, 1);
    }
    ContinentLayer* map() const { return screen->getContinentLayer(); }

    // Touch events in design points (the view is the design size, y downwards).
    static void touch(void (engine::Director::*phase)(int, const int[], const float[], const float[]), int id,
                      engine::Point p) {
        const int ids[] = {id};
        const float xs[] = {p.x};
        const float ys[] = {640.0f - p.y};
        (director()->*phase)(1, ids, xs, ys);
    }
    static void down(int id, engine::Point p) { touch(&engine::Director::handleTouchesBegin, id, p); }
    static void move(int id, engine::Point p) { touch(&engine::Director::handleTouchesMove, id, p); }
    static void up(int id, engine::Point p) { touch(&engine::Director::handleTouchesEnd, id, p); }
    static void tap(engine::Point p) {
        down(1, p);
        up(1, p);
    }
    // The design point where marker `index` of the map is drawn.
    engine::Point markerPoint(int index) const {
        return map()->convertToWorldSpace(map()->getMarkers().at(index)->getPosition());
    }

    ContinentScene* screen = nullptr; // the running screen
};

} // namespace continenttest
