// The turning spline move: the held first segment, positions on the curve, the turn along each step.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "Manager/PXCardinalSplineTo.h"
#include "engine/actions/PointArray.h"
#include "engine/scene/Node.h"

using engine::Point;

namespace {

engine::PointArray* path(std::initializer_list<Point> points) {
    engine::PointArray* array = engine::PointArray::create();
    for (Point p : points) array->addControlPoint(p);
    return array;
}

class SplineMoveTest : public animtest::SceneTest {
protected:
    engine::Node* mover(Point at) {
        engine::Node* node = engine::Node::create();
        node->setPosition(at);
        m_scene->addChild(node);
        return node;
    }
};

} // namespace

TEST_F(SplineMoveTest, HoldsTheFirstSegmentThenFollowsTheCurveTurningAlongIt) {
    // The target does not stand on the first point: it waits there for the whole first segment.
    engine::Node* node = mover(Point(7, 7));
    auto* move = PXCardinalSplineTo::create(2.0f, path({{0, 0}, {100, 0}, {100, 100}}), 0.0f);
    ASSERT_NE(move, nullptr);
    move->startWithTarget(node);
    struct Step {
        float t;
        Point at;
        float rotation;
    };
    const Step steps[] = {
        {0.0f, {7, 7}, 0.0f},
        {0.49f, {7, 7}, 0.0f},
        // The second segment starts on its first point: a jump from (7, 7), turned along it.
        {0.5f, {100, 0}, -static_cast<float>(std::atan2(-7.0, 93.0) * 180.0 / M_PI)},
        // Catmull-Rom halfway between (100, 0) and (100, 100), bulging outwards.
        {0.75f, {106.25f, 50}, -static_cast<float>(std::atan2(50.0, 6.25) * 180.0 / M_PI)},
        {1.0f, {100, 100}, -static_cast<float>(std::atan2(50.0, -6.25) * 180.0 / M_PI)},
    };
    for (const Step& s : steps) {
        move->update(s.t);
        EXPECT_NEAR(node->getPositionX(), s.at.x, 1e-3f) << s.t;
        EXPECT_NEAR(node->getPositionY(), s.at.y, 1e-3f) << s.t;
        EXPECT_NEAR(node->getRotation(), s.rotation, 1e-3f) << s.t;
    }
}

TEST_F(SplineMoveTest, RunByTheEngineItEndsOnTheLastPointTurnedUpwards) {
    engine::Node* node = mover(Point(0, 0));
    node->runAction(PXCardinalSplineTo::create(2.0f, path({{0, 0}, {100, 0}, {100, 100}}), 0.0f));
    frames(60); // the first step counts no time: 59/60 s so far
    EXPECT_EQ(node->getPosition(), Point(0, 0));
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3f) << "at 1 s it stands on the second point";
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3f);
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 100.0f, 1e-3f);
    EXPECT_NEAR(node->getRotation(), -90.0f, 3.0f); // its last step went up
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SplineMoveTest, ShortPathsNeverMoveAndStandingStillTurnsToZero) {
    engine::Node* node = mover(Point(5, 6));
    node->setRotation(30.0f);
    auto* single = PXCardinalSplineTo::create(1.0f, path({{50, 50}}), 0.0f);
    single->startWithTarget(node);
    for (float t : {0.0f, 0.5f, 0.999f, 1.0f, 1.5f, -3.0f}) {
        single->update(t);
        EXPECT_EQ(node->getPosition(), Point(5, 6)) << t;
        EXPECT_EQ(node->getRotation(), 30.0f) << t;
    }
    EXPECT_EQ(PXCardinalSplineTo::create(1.0f, engine::PointArray::create(), 0.0f), nullptr);

    // A two-point path ends on its last point; when that is where the target stands, the step
    // does not move it and the turn is 0.
    node->setPosition(Point(20, 0));
    auto* still = PXCardinalSplineTo::create(1.0f, path({{0, 0}, {20, 0}}), 0.0f);
    still->startWithTarget(node);
    still->update(1.0f);
    EXPECT_EQ(node->getPosition(), Point(20, 0));
    EXPECT_EQ(node->getRotation(), 0.0f);
}

TEST_F(SplineMoveTest, CopiesKeepThePathAndReversesRunItBackwards) {
    engine::PointArray* points = path({{0, 0}, {10, 0}, {10, 10}});
    auto* move = PXCardinalSplineTo::create(3.0f, points, 0.5f);
    PXCardinalSplineTo* copy = move->clone();
    PXCardinalSplineTo* back = move->reverse();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(copy->getDuration(), 3.0f);
    EXPECT_EQ(copy->getTension(), 0.5f);
    EXPECT_EQ(copy->getPoints()->getControlPoints(), points->getControlPoints());
    EXPECT_NE(copy->getPoints(), points); // its own copy
    EXPECT_EQ(back->getPoints()->getControlPointAtIndex(0), Point(10, 10));
    EXPECT_EQ(back->getPoints()->getControlPointAtIndex(2), Point(0, 0));
}
