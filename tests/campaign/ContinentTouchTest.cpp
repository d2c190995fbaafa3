// The continent screen's touches: the pinch that zooms around the fingers, the drag, the edge clamp,
// and which touches become taps.
#include <cmath>

#include "ContinentFixture.h"
#include "campaign/PopupStageInfo.h"
#include "ui/PopupSystem.h"

using continenttest::ContinentTest;

namespace {

// Every test here sends touches through the screen, by finger id, and reads the result from the
// map's anchor, position and scale.
class ContinentTouchTest : public ContinentTest {};

constexpr float kTol = 1e-3f;

TEST_F(ContinentTouchTest, PinchReanchorsAtTheFingersCentreAndItsScaleFollowsThePath) {
    start(false); // the map zooms while the clouds still open
    ContinentLayer* m = map();
    ASSERT_FLOAT_EQ(m->getContentSize().width, 1236.0f);
    ASSERT_FLOAT_EQ(m->getContentSize().height, 740.0f);
    // The map's corner on the screen is noted before the pinch, because anchor and position both
    // change when the second finger lands and say nothing by themselves about whether the picture
    // moved.
    const engine::Point corner = m->convertToWorldSpace(engine::Point());
    down(1, {400.0f, 300.0f});
    down(2, {600.0f, 300.0f});
    // The anchor is the fingers' centre as a fraction of the map's size: (400 + 600) / 2 = 500 of
    // 1236. The position becomes the same centre, so the two changes cancel out and later scaling
    // grows around the fingers.
    EXPECT_NEAR(m->getAnchorPoint().x, 500.0f / 1236.0f, kTol); // 0.4045
    EXPECT_NEAR(m->getAnchorPoint().y, 300.0f / 740.0f, kTol);  // 0.4054
    EXPECT_NEAR(m->getPosition().x, 500.0f, kTol);
    EXPECT_NEAR(m->getPosition().y, 300.0f, kTol);
    const engine::Point after = m->convertToWorldSpace(engine::Point());
    EXPECT_NEAR(after.x, corner.x, 0.01f) << "the map does not move at the pinch start";
    EXPECT_NEAR(after.y, corner.y, 0.01f);

    struct Step {
        float x;     // second finger's x: distance x - 400
        float scale; // map scale after the step
    };
    // Every 200 points of change in distance change the scale by 1, and the clamp to 1 to 2 is
    // applied at each step. The last step goes from 400 to 20 apart: 1.5 - 380 / 200 = -0.4, held
    // at 1.
    const Step steps[] = {
        {700.0f, 1.5f}, // +100 points: +0.5
        {900.0f, 2.0f}, // 500 apart: 2.5 clamped to 2
        {800.0f, 1.5f}, // back to 400 apart: 2 - 0.5, not the 2 of the straight path
        {420.0f, 1.0f}, // pinching in stops at 1
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        move(2, {s.x, 300.0f});
        EXPECT_NEAR(m->getScaleX(), s.scale, kTol);
        // The distance is stored even when the scale was clamped, so the next move is measured
        // from the fingers' last place and not from where the limit was met.
        EXPECT_NEAR(screen->getPinchDistance(), s.x - 400.0f, kTol);
    }
    up(2, {420.0f, 300.0f});
    up(1, {400.0f, 300.0f});
    EXPECT_EQ(screen->getPinchDistance(), 0.0f);
    EXPECT_FALSE(screen->getSeveralTouches());
}

TEST_F(ContinentTouchTest, EdgeClampHoldsTheMapFiftyPointsTimesItsScaleFromTheEdges) {
    struct Case {
        const char* what;
        float origin, scale, dx, dy;
        float anchorX, anchorY, x, y;
    };
    // The limit is 50 * scale, so 75 at scale 1.5, and the visible origin widens it sideways: 50 +
    // 100 = 150. A drag left or down is held by the far edge, with anchor 1, so the position is
    // that edge: 1236 - 50 = 1186, or 740 - 50 = 690, and 1186 - 100 = 1086 with origin 100.
    const Case cases[] = {
        {"right at scale 1", 0, 1, 60, 0, 0, 0, 50, 0},
        {"left at scale 1", 0, 1, -60, 0, 1, 0, 1186, 0},
        {"up at scale 1", 0, 1, 0, 60, 0, 0, 0, 50},
        {"down at scale 1", 0, 1, 0, -60, 0, 1, 0, 690},
        {"origin 100, right 60: inside the margin", 100, 1, 60, 0, 0, 0, 60, 0},
        {"origin 100, right 200", 100, 1, 200, 0, 0, 0, 150, 0},
        {"origin 100, left 200", 100, 1, -200, 0, 1, 0, 1086, 0},
        {"origin 100 leaves the vertical alone", 100, 1, 0, 60, 0, 0, 0, 50},
        {"scale 1.5, right 400", 0, 1.5f, 400, 0, 0, 0, 75, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director()->setVisibleOrigin(engine::Point(c.origin, 0.0f));
        start(false);
        // The scale is set after start, on the finished map, and before the touch, so the drag
        // already uses the larger limit.
        map()->setScale(c.scale);
        const engine::Point from(500.0f, 300.0f);
        down(1, from);
        move(1, {from.x + c.dx, from.y + c.dy});
        EXPECT_NEAR(map()->getAnchorPoint().x, c.anchorX, kTol);
        EXPECT_NEAR(map()->getAnchorPoint().y, c.anchorY, kTol);
        EXPECT_NEAR(map()->getPosition().x, c.x, kTol);
        EXPECT_NEAR(map()->getPosition().y, c.y, kTol);
        up(1, {from.x + c.dx, from.y + c.dy});
        director()->end();
        frames(1);
    }
}

TEST_F(ContinentTouchTest, OnlyAFingerThatNeverStepsMoreThanFivePointsTaps) {
    place(WORLD_STATE_TUTORIAL, 2);
    cleared(0, 3);
    cleared(1, 2);
    struct Case {
        const char* what;
        std::vector<float> steps; // x steps of the one finger before it lifts
        bool secondFinger;
        bool tapped;
        float moved; // how far the map's corner moved on the screen
    };
    // The limit applies to each step, not to the sum: three steps of 5 travel 15 points and still
    // tap, without moving the map. In 2, 6, 2 the first step is ignored, the 6 starts the drag,
    // and the small step after it counts too: 6 + 2 = 8.
    const Case cases[] = {
        {"steps of 5", {5, 5, 5}, false, true, 0},
        {"one step of 6", {6}, false, false, 6},
        {"a step of 6 after small ones", {2, 6, 2}, false, false, 8},
        {"a second finger", {}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        const engine::Point target = markerPoint(1);
        float total = 0;
        for (float s : c.steps) total += s;
        // The finger starts short of the marker by the sum of its steps, so it lifts on the marker
        // in every case. A missing tap is then due to the steps or the second finger, never to the
        // place.
        engine::Point p(target.x - total, target.y);
        down(1, p);
        // The second finger comes and goes while the first stays still. That alone rules out the
        // tap, even though one finger is left at the end.
        if (c.secondFinger) {
            down(2, {900.0f, 100.0f});
            up(2, {900.0f, 100.0f});
        }
        for (float s : c.steps) {
            p.x += s;
            move(1, p);
        }
        up(1, p);
        PopupStageInfo* popup = screen->getStageInfo();
        // Each case starts a new screen, whose pop-up does not exist until a tap first opens it,
        // hence the null test.
        EXPECT_EQ(popup && popup->getActivation(), c.tapped);
        if (c.tapped) {
            EXPECT_EQ(popup->getStage(), 1);
        }
        EXPECT_NEAR(map()->convertToWorldSpace(engine::Point()).x, c.moved, 0.01f);
        EXPECT_FALSE(screen->getDragging());
        EXPECT_FALSE(screen->getSeveralTouches());
        director()->end();
        frames(1);
    }
}

TEST_F(ContinentTouchTest, OpenPopupsTakeTheDragOrLetItPan) {
    place(WORLD_STATE_TUTORIAL, 2);
    cleared(0, 1);
    start();
    // The stage pop-up: a drag goes to the pop-up, the map stays.
    tap(markerPoint(0));
    ASSERT_TRUE(screen->getStageInfo()->getActivation());
    down(1, {700.0f, 300.0f});
    move(1, {720.0f, 300.0f});
    // The same 20 point drag is made twice: the stage pop-up keeps it from the map, while the
    // message below lets it through and the map moves the full 20.
    EXPECT_NEAR(map()->getPosition().x, 0.0f, kTol);
    up(1, {720.0f, 300.0f});
    EXPECT_TRUE(screen->getStageInfo()->getActivation()) << "a drag is no tap outside";
    screen->getStageInfo()->closePopupStageClose();
    // The message pop-up: the drag pans.
    screen->getSystemPopup()->setInfo("message", 1.0f);
    down(1, {700.0f, 300.0f});
    move(1, {720.0f, 300.0f});
    EXPECT_NEAR(map()->getPosition().x, 20.0f, kTol);
    up(1, {720.0f, 300.0f});
}

TEST_F(ContinentTouchTest, NoTapBeforeTheCloudsOpenAndNothingWhileAStageOrContinentOpens) {
    place(WORLD_STATE_TUTORIAL, 2);
    cleared(0, 1);
    start(false);
    // The markers appear while the clouds are still moving. The wait ends in that gap, so the
    // refused tap is due to the clouds and not to a missing marker; 120 frames bound it.
    for (int i = 0; i < 120 && map()->getMarkers().empty(); ++i) frames(1); // markers built, clouds still opening
    ASSERT_FALSE(map()->getMarkers().empty());
    ASSERT_NE(screen->getCloud()->m_nSelectedAni, 1);
    tap(markerPoint(0));
    EXPECT_EQ(screen->getStageInfo(), nullptr);
    openClouds();

    GameInfoMgr::getInstance()->setNewStage(true);
    down(1, {500.0f, 300.0f});
    move(1, {540.0f, 300.0f});
    EXPECT_NEAR(map()->getPosition().x, 0.0f, kTol);
    // While the flag is up a touch is not even recorded, so no drag can begin from it once the
    // flag is lowered, and lifting the unrecorded finger must do no harm.
    EXPECT_TRUE(screen->getTouches().empty());
    up(1, {540.0f, 300.0f});
    tap(markerPoint(0));
    EXPECT_EQ(screen->getStageInfo(), nullptr);
    GameInfoMgr::getInstance()->setNewStage(false);
    // The same tap that was refused now opens the pop-up, so lowering the flag is all it takes.
    tap(markerPoint(0));
    ASSERT_NE(screen->getStageInfo(), nullptr);
    EXPECT_TRUE(screen->getStageInfo()->getActivation());
}

TEST_F(ContinentTouchTest, UnknownIdsAndThreeFingersNeitherPinchNorDrag) {
    start();
    move(7, {600.0f, 300.0f}); // never began
    up(7, {600.0f, 300.0f});
    EXPECT_NEAR(map()->getPosition().x, 0.0f, kTol);
    down(1, {300.0f, 300.0f});
    down(2, {500.0f, 300.0f});
    down(3, {700.0f, 300.0f});
    // Read only after all three fingers are down, because the second one already re-anchors the
    // map and changes its position.
    const float scale = map()->getScaleX();
    const engine::Point position = map()->getPosition();
    move(3, {900.0f, 300.0f});
    EXPECT_EQ(map()->getScaleX(), scale);
    EXPECT_NEAR(map()->getPosition().x, position.x, kTol);
    // Fingers are matched by id, so lifting them at a place they never touched still empties the
    // list.
    for (int id : {1, 2, 3}) up(id, {0.0f, 0.0f});
    EXPECT_TRUE(screen->getTouches().empty());
    EXPECT_FALSE(screen->getSeveralTouches());
}

TEST_F(ContinentTouchTest, PinchOnAMapWithoutBackgroundKeepsItsTransformFinite) {
    // No continent is selected, so the map has no background and its size is 0. The pinch divides
    // the fingers' centre by that size to get the anchor, which would give infinity or NaN and
    // spoil the position and scale too.
    place(static_cast<WORLD_STATE>(WORLD_STATE_NONE), 2);
    start(false);
    EXPECT_EQ(map()->getContentSize().width, 0.0f);
    down(1, {400.0f, 300.0f});
    down(2, {600.0f, 300.0f});
    move(2, {700.0f, 300.0f});
    for (float v : {map()->getAnchorPoint().x, map()->getAnchorPoint().y, map()->getPosition().x, map()->getPosition().y,
                    map()->getScaleX()}) {
        EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_TRUE(map()->getMarkers().empty());
}

} // namespace
