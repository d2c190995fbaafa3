// The continent map: markers by the reached stage, roads, the arrows, the cave, the tap test, and the
// effects of a first clear (the clear effect beside the star sequence).
#include "ContinentFixture.h"
#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "campaign/ContinentAreaLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

using continenttest::ContinentTest;
using continenttest::Recorder;

namespace {

// The tests here build the map without the continent screen around it, so they must do what the
// screen would: call update, pass on touches, and receive the map's callbacks. The recorder stands
// in for the screen and keeps counts, the last sender and the order of messages.
class ContinentMapTest : public ContinentTest {
protected:
    // The RefPtr holds its own reference, so release() drops the one that came from new and leaves
    // the RefPtr the only owner. The scene is started and given a frame because build() adds its
    // map to the running scene.
    void SetUp() override {
        ContinentTest::SetUp();
        recorder = engine::RefPtr<Recorder>(new Recorder());
        recorder->release();
        director()->runWithScene(engine::Scene::create());
        frames(1);
    }
    // A map built at once (no clouds, no scene), its callbacks to the recorder.
    ContinentLayer* build() {
        // The four target and selector pairs are set before initContinentLayer and
        // visibleWorldMap, so an effect those two calls begin already has somewhere to report.
        ContinentLayer* m = ContinentLayer::create();
        m->m_pStageTarget = recorder.get();
        m->m_pfnStageCallback = engine::selector(&Recorder::stageTap);
        m->m_pClearTarget = recorder.get();
        m->m_pfnClearCallback = engine::selector(&Recorder::cleared);
        m->m_pReviewTarget = recorder.get();
        m->m_pfnReviewCallback = engine::selector(&Recorder::starsDone);
        m->m_pStage3Target = recorder.get();
        m->m_pfnStage3Callback = engine::selector(&Recorder::stage3);
        m->initContinentLayer();
        m->visibleWorldMap();
        // The running scene holds the map from here on. Callers get a borrowed pointer and must
        // not use it after removeFromParent.
        director()->getRunningScene()->addChild(m);
        return m;
    }
    // Steps only the map's own update and runs no director frame. The count is cut to a whole
    // number: 5 seconds give 300 updates, 0.5 seconds give 30.
    static void run(ContinentLayer* m, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) m->update(1.0f / 60.0f);
    }
    engine::RefPtr<Recorder> recorder;
};

TEST_F(ContinentMapTest, MarkersRoadsAndArrowFollowTheReachedStage) {
    struct Case {
        const char* what;
        int reached;
        int cleared;  // markers 0 .. cleared - 1 are cleared
        int next;     // the marker of the stage to play next, -1 none
    };
    // West Asia: 16 stages from global stage 5.
    const Case cases[] = {
        {"reached 10", 10, 5, 5},
        {"reached its first stage", 5, 0, 0},
        {"every stage cleared", 21, 16, -1},
        {"not reached yet", 3, 0, -2},
    };
    // Marker i stands for global stage 5 + i, so reached 10 gives 10 - 5 = 5 cleared markers, 0 to
    // 4, and marker 5 is next. Reached 21 is one past the last stage, 20, so nothing is next. Both
    // -1 and -2 work as "no next marker": neither equals an index, and both fail the >= 0 test for
    // the arrow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(WORLD_STATE_WEST_ASIA, c.reached);
        ContinentLayer* m = build();
        // The loops below index markers up to 15 and roads up to 14, so a wrong size has to end
        // the test here. Roads join neighbouring markers, hence one fewer than the markers.
        ASSERT_EQ(m->getMarkers().size(), 16u);
        ASSERT_EQ(m->getRoads().size(), 15u);
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            ContinentAreaLayer* marker = m->getMarkers()[i];
            EXPECT_EQ(marker->getStageIdx(), 5 + i);
            EXPECT_EQ(marker->getPosition(), WorldMapMgr::getInstance()->continentPt[1][i]);
            if (i < c.cleared) {
                EXPECT_EQ(marker->getCAState(), 1);
                EXPECT_TRUE(marker->getStageEffect()->isVisible());
                // Animation 2 is where the clear effect comes to rest; the first-clear test below
                // sees it start on 0 and end here. A stage cleared earlier is therefore shown
                // finished, with no replay.
                EXPECT_EQ(marker->getStageEffect()->m_nSelectedAni, 2);
                EXPECT_NE(marker->getStarHolder(), nullptr);
            } else if (i == c.next) {
                // The next stage has the same state as a cleared one, because both can be
                // selected. Only the hidden effect and the arrow set it apart.
                EXPECT_EQ(marker->getCAState(), 1);
                EXPECT_FALSE(marker->getStageEffect()->isVisible());
            } else {
                // A marker neither cleared nor next is locked: state 0, effect on animation 4, and
                // no star holder at all, so code that reads the holder has to expect null.
                EXPECT_EQ(marker->getCAState(), 0);
                EXPECT_EQ(marker->getStageEffect()->m_nSelectedAni, 4);
                EXPECT_EQ(marker->getStarHolder(), nullptr);
            }
        }
        for (int i = 0; i < 15; ++i) {
            SCOPED_TRACE(i);
            // Road i leads to marker i + 1 and shows as soon as that marker is open, cleared or
            // not. Each road owns two animations, 2i undrawn and 2i + 1 drawn. With reached 10,
            // markers 0 to 5 are open, so road 4 is visible on animation 9 and road 5 is hidden on
            // animation 10.
            const bool done = m->getMarkers()[i + 1]->getCAState() == 1;
            EXPECT_EQ(m->getRoads()[i]->isVisible(), done);
            EXPECT_EQ(m->getRoads()[i]->m_nSelectedAni, done ? 2 * i + 1 : 2 * i);
        }
        EXPECT_EQ(m->getStageArrow()->isVisible(), c.next >= 0);
        if (c.next >= 0) {
            EXPECT_EQ(m->getStageArrow()->getPosition(), m->getMarkers()[c.next]->getPosition());
        }
        // Each case builds another map into the same scene, so the old one has to go first.
        m->removeFromParent();
    }
}

TEST_F(ContinentMapTest, StarsOfTheBestClearAreClampedAndDrawnInTheirPlaces) {
    // Reached 5 is past the five tutorial stages 0 to 4, so all their markers count as cleared.
    // Stage 4 gets no clear row here and serves only for the name strip check.
    place(WORLD_STATE_TUTORIAL, 5);
    cleared(0, 2);
    cleared(1, 0);
    cleared(2, 7); // a damaged row
    cleared(3, -1);
    // The capture must be open before build(), since the star counts are read and the bad ones
    // logged while the map is built.
    engine::LogCapture log;
    ContinentLayer* m = build();
    const std::vector<ContinentAreaLayer*>& markers = m->getMarkers();
    EXPECT_EQ(markers[0]->getStarCount(), 2);
    // A star at rest in place k shows animation 3k + 4, so star 0 shows 4 and star 1 shows 7.
    EXPECT_EQ(markers[0]->getStar(0)->m_nSelectedAni, 4);
    EXPECT_EQ(markers[0]->getStar(1)->m_nSelectedAni, 7);
    // Places beyond the star count hold no sprite: getStar gives null there, not a hidden star.
    EXPECT_EQ(markers[0]->getStar(2), nullptr);
    EXPECT_EQ(markers[1]->getStarCount(), 0);
    EXPECT_EQ(markers[2]->getStarCount(), 3);
    EXPECT_EQ(markers[3]->getStarCount(), 0);
    // Only 7, cut to 3, and -1, raised to 0, are logged. The stored 2 and 0 are within 0 to 3 and
    // stay silent, which makes exactly two lines.
    EXPECT_EQ(log.count("stars, counted as"), 2u);
    // Name strips: row i of the continent's strip.
    ASSERT_NE(markers[4]->getNameStrip(), nullptr);
    // Every name is a row 15 high, so marker 4 starts at 4 * 15 = 60.
    EXPECT_EQ(markers[4]->getNameStrip()->getTextureRect().origin.y, 60.0f);
    EXPECT_EQ(markers[4]->getNameStrip()->getTextureRect().size.height, 15.0f);
}

TEST_F(ContinentMapTest, TapsSelectTheFirstSelectableMarkerAndTheCaveAlwaysLeadsToTheExploration) {
    place(WORLD_STATE_TUTORIAL, 1);
    ContinentLayer* m = build();
    const std::vector<ContinentAreaLayer*>& markers = m->getMarkers();
    struct Case {
        const char* what;
        engine::Point point;
        int taps;
        int stage;
    };
    // With reached 1, stage 0 is cleared, stage 1 is next and stage 2 is locked. The two offsets
    // bracket the tap area of stage 1: 40 to the side still hits, 60 misses. The locked marker is
    // tapped at its very centre, so only its state can refuse the tap.
    const Case cases[] = {
        {"on the cleared stage 0", markers[0]->getPosition(), 1, 0},
        {"on stage 1, the next", markers[1]->getPosition() + engine::Point(40.0f, 30.0f), 1, 1},
        {"beside stage 1's stretched area", markers[1]->getPosition() + engine::Point(60.0f, 0.0f), 0, -1},
        {"on locked stage 2", markers[2]->getPosition(), 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One map and one recorder serve all the cases, so the count starts again for each tap.
        recorder->stageTaps = 0;
        m->touchEndEvent(c.point);
        EXPECT_EQ(recorder->stageTaps, c.taps);
        // The selection is compared only after a hit. For a miss the map may still hold the stage
        // of an earlier tap, and the -1 in those rows is never compared.
        if (c.taps) {
            EXPECT_EQ(m->getSelectStage(), c.stage);
            EXPECT_EQ(recorder->lastSender, m);
        }
    }
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_CONTINENT);

    // Zoomed and moved: the cave is hit where it is drawn; stamina 0 only hides its arrow.
    m->removeFromParent();
    // Stamina is set before the map is built again, because the cave arrow's visibility is checked
    // straight after build().
    ExploMgr::getInstance()->setStamina(0);
    m = build();
    EXPECT_TRUE(m->getCave()->isVisible());
    EXPECT_FALSE(m->getCaveArrow()->isVisible());
    m->setScale(1.5f);
    m->setPosition(-100.0f, -40.0f);
    // The conversion has to come after the scale and the position are set, since it uses both. The
    // map's own coordinates and the screen's no longer agree from here on.
    const engine::Point cave = m->convertToWorldSpace(m->getCave()->getPosition());
    m->touchEndEvent(m->getCave()->getPosition()); // the unzoomed place misses now
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_CONTINENT);
    m->touchEndEvent(cave);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_EXPLORATION);
    // The leaving flag goes up together with the scene change; the screen reports the same through
    // isLeaving.
    EXPECT_TRUE(m->getLeaving());
}

TEST_F(ContinentMapTest, FirstClearPlaysTheClearEffectBesideTheStarsThenHandsOver) {
    struct Case {
        const char* what;
        int stars;
        const char* order; // C: continent cleared, S: the stars' review check
    };
    // The clear effect and the star sequence run side by side, and the order shows which ends
    // first. Three stars outlast the clear effect, giving CS; a single star is done before it,
    // giving SC. Without stars there is no sequence to end, so S never comes.
    const Case cases[] = {
        {"three stars", 3, "CS"},
        {"one star: its stars end first", 1, "SC"},
        {"no star: no review check", 0, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order string grows with every message, so each case needs a fresh recorder. The map
        // that pointed at the old one was already removed at the end of the previous round.
        recorder = engine::RefPtr<Recorder>(new Recorder());
        recorder->release();
        place(WORLD_STATE_TUTORIAL, 5);
        for (int s = 0; s < 4; ++s) cleared(s, 2);
        cleared(4, c.stars);
        // The flag must be up before build(): the effect is expected on its starting animation 0
        // right afterwards, not on the resting 2.
        GameInfoMgr::getInstance()->setNewContinent(true);
        ContinentLayer* m = build();
        ContinentAreaLayer* last = m->getMarkers()[4];
        EXPECT_EQ(last->getStageEffect()->m_nSelectedAni, 0);
        EXPECT_FALSE(m->getStageArrow()->isVisible());
        // Star 0 is visible and playing from the start, while the others wait hidden for their
        // turn.
        if (c.stars > 0) {
            EXPECT_TRUE(last->getStar(0)->isVisible());
            EXPECT_EQ(last->getStar(0)->m_nSelectedAni, 2);
            for (int k = 1; k < c.stars; ++k) EXPECT_FALSE(last->getStar(k)->isVisible());
        }
        // Other markers play nothing.
        EXPECT_EQ(m->getMarkers()[3]->getStageEffect()->m_nSelectedAni, 2);
        run(m, 5.0f);
        EXPECT_EQ(recorder->order, c.order);
        EXPECT_EQ(last->getStageEffect()->m_nSelectedAni, 2);
        for (int k = 0; k < c.stars; ++k) {
            EXPECT_TRUE(last->getStar(k)->isVisible());
            // The stars end on the same animations as ones earned earlier: 4, 7 and 10 for places
            // 0, 1 and 2.
            EXPECT_EQ(last->getStar(k)->m_nSelectedAni, 3 * k + 4);
            EXPECT_FALSE(last->getSparkle(k)->isVisible());
        }
        // The flag lives in a singleton that outlasts the map, so it is lowered by hand.
        GameInfoMgr::getInstance()->setNewContinent(false);
        m->removeFromParent();
    }
}

TEST_F(ContinentMapTest, StageOpeningChainDrawsTheRoadOpensTheStageAndMovesTheArrow) {
    // Nothing raises the new-stage flag in play; the chain still works when it is raised.
    place(WORLD_STATE_TUTORIAL, 3);
    for (int s = 0; s < 3; ++s) cleared(s, 1);
    GameInfoMgr::getInstance()->setNewStage(true);
    BtnMgr::getInstance()->vecBtnEnable(false);
    ContinentLayer* m = build();
    // Road 2 leads to marker 3, the stage being opened. It waits hidden on its undrawn animation 2
    // * 2 = 4, although marker 3 is already reached; road 1 is older and shows at once.
    DRUSpriteNode* road = m->getRoads()[2];
    EXPECT_FALSE(road->isVisible());
    EXPECT_EQ(road->m_nSelectedAni, 4);
    EXPECT_TRUE(m->getRoads()[1]->isVisible());
    run(m, 1.0f); // the clear effect of stage 2 ends: the road starts
    EXPECT_TRUE(road->isVisible());
    run(m, 2.0f);
    EXPECT_EQ(road->m_nSelectedAni, 5);
    // The chain lowers the flag itself when it ends. This matters to the screen, which ignores
    // touches for as long as the flag is up.
    EXPECT_FALSE(GameInfoMgr::getInstance()->getNewStage());
    EXPECT_TRUE(m->getStageArrow()->isVisible());
    EXPECT_EQ(m->getStageArrow()->getPosition(), m->getMarkers()[3]->getPosition());
    EXPECT_EQ(recorder->stage3Messages, 1);
    EXPECT_FALSE(m->getMarkers()[3]->getStageEffect()->isVisible());
}

TEST_F(ContinentMapTest, NoStageIconOfAnyContinentSharesItsTapAreaWithTheCave) {
    // A tap on a stage must open that stage only: the cave takes every tap on its picture, marker or not.
    for (int w = 0; w < WORLD_CONTINENT_COUNT; ++w) {
        SCOPED_TRACE(w);
        // Reaching the last stage leaves every earlier one cleared and the last one next, so each
        // marker of each continent can be tapped.
        place(static_cast<WORLD_STATE>(w), WORLD_STAGE_COUNT - 1);
        ContinentLayer* m = build();
        ASSERT_NE(m->getCave(), nullptr);
        const engine::Rect cave = m->getCave()->rectForSprite(1.0f, 1.0f);
        // An empty cave rectangle would overlap nothing, and the checks below would pass without
        // testing anything.
        ASSERT_GT(cave.size.width, 0.0f);
        for (ContinentAreaLayer* marker : m->getMarkers()) {
            SCOPED_TRACE(marker->getStageIdx());
            ASSERT_EQ(marker->getCAState(), 1);
            // The rectangle is relative to the marker, so the marker's position is added before it
            // is compared with the cave. The factors 2 and 1.5 enlarge the picture to the tap
            // area.
            engine::Rect area = DRULib::getInstance()->rectForSprite(marker->getHitImage(), 2.0f, 1.5f);
            area.origin = area.origin + marker->getPosition();
            EXPECT_FALSE(area.intersectsRect(cave));
            recorder->stageTaps = 0;
            // The map is neither zoomed nor moved here, so a marker's position can be used as the
            // touch point. Since the first selectable marker wins a tap, this also proves that no
            // earlier marker's area covers this centre.
            m->touchEndEvent(marker->getPosition());
            EXPECT_EQ(recorder->stageTaps, 1);
            EXPECT_EQ(m->getSelectStage(), marker->getStageIdx());
            EXPECT_FALSE(m->getLeaving());
        }
        EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_CONTINENT);
        m->removeFromParent();
    }
}

TEST_F(ContinentMapTest, ASelectionOutsideTheContinentsGivesAnEmptyMap) {
    // Both values select no continent. The map must come up empty with one logged message instead
    // of reading past its tables.
    for (int w : {12, 15}) {
        SCOPED_TRACE(w);
        place(static_cast<WORLD_STATE>(w), 10);
        engine::LogCapture log;
        ContinentLayer* m = build();
        EXPECT_TRUE(m->getMarkers().empty());
        EXPECT_TRUE(m->getRoads().empty());
        EXPECT_EQ(m->getCave(), nullptr);
        EXPECT_EQ(m->getBackground(), nullptr);
        EXPECT_TRUE(log.contains("the map stays empty"));
        // The tap and the updates must cope with a null cave, a null background and no markers.
        m->touchEndEvent(engine::Point(500.0f, 300.0f));
        run(m, 0.5f);
        m->removeFromParent();
    }
}

} // namespace
