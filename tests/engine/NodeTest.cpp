// Node placement, transforms, space conversion, children order and life cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

using engine::Node;
using engine::Point;
using engine::Size;
using enginetest::EngineTest;
using enginetest::JournalNode;

namespace {

// Uses EXPECT rather than ASSERT, so a failing case is reported by its name and the remaining
// cases of a loop still run.
void expectNear(Point actual, Point expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// The anchor is a fraction of the content size, so (0.5, 0.5) on a 100 x 50 node is the point (50,
// 25). The rotation is in degrees, positive clockwise.
struct PlacementCase {
    const char* name;
    Point position;
    Point anchor;
    float scaleX, scaleY, rotation;
    Point local;    // a point in the node's space
    Point expected; // where it lands in the parent's space
};

} // namespace

TEST_F(EngineTest, NodeToParentPlacesPointsByAnchorScaleAndClockwiseRotation) {
    // A 100 x 50 node; the anchor is the pivot of scale and rotation and sits at the position.
    const PlacementCase cases[] = {
        {"anchor at origin", {10, 20}, {0, 0}, 1, 1, 0, {0, 0}, {10, 20}},
        {"centred anchor", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, {50, 25}, {10, 20}},
        {"centred corner", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, {0, 0}, {-40, -5}},
        {"scale about anchor", {0, 0}, {0.5f, 0.5f}, 2, 3, 0, {100, 50}, {100, 75}},
        {"mirrored x", {200, 0}, {0.5f, 0.5f}, -1, 1, 0, {100, 25}, {150, 0}},
        {"mirrored y", {0, 100}, {0, 0}, 1, -1, 0, {0, 50}, {0, 50}},
        {"90 clockwise", {0, 0}, {0, 0}, 1, 1, 90, {10, 0}, {0, -10}},
        {"90 clockwise, up axis", {0, 0}, {0, 0}, 1, 1, 90, {0, 10}, {10, 0}},
        {"-90 is counter-clockwise", {0, 0}, {0, 0}, 1, 1, -90, {10, 0}, {0, 10}},
        {"180 about centre", {0, 0}, {0.5f, 0.5f}, 1, 1, 180, {100, 50}, {-50, -25}},
        {"scale then rotate", {5, 5}, {0, 0}, 2, 1, 90, {10, 0}, {5, -15}},
    };
    for (const auto& c : cases) {
        Node* node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        // The order is: subtract the anchor point, scale, rotate, add the position. For "scale
        // then rotate", (10, 0) scales to (20, 0), turns to (0, -20) and lands at (5, -15). For
        // "scale about anchor", (100, 50) minus (50, 25) is (50, 25), scaled to (100, 75).
        expectNear(node->getNodeToParentTransform().apply(c.local), c.expected, c.name);
    }
}

// Each check converts the child's origin right after a change to some ancestor, so a cached
// transform that was not invalidated would give the previous step's result.
TEST_F(EngineTest, WorldTransformFollowsEveryAncestorAndIsRecomputedAfterChanges) {
    Node* grand = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    grand->addChild(parent);
    parent->addChild(child);
    parent->setPosition(100, 0);
    child->setPosition(10, 0);
    expectNear(child->convertToWorldSpace(Point()), Point(110, 0), "initial");

    // Changing an ancestor after the child's transform was cached must move the child too.
    grand->setScale(2.0f);
    expectNear(child->convertToWorldSpace(Point()), Point(220, 0), "after grandparent scale");
    // The scaled point (220, 0) turns a quarter clockwise about the grandparent's origin, which
    // gives (0, -220).
    grand->setRotation(90);
    expectNear(child->convertToWorldSpace(Point()), Point(0, -220), "after grandparent rotation");
    parent->setPosition(0, 0);
    // Only the child's own offset is left: 10 doubled to 20, then turned clockwise to (0, -20).
    expectNear(child->convertToWorldSpace(Point()), Point(0, -20), "after parent move");

    // Moving the child to another parent uses the new chain.
    Node* other = Node::create();
    other->setPosition(500, 500);
    // This reference spans the gap in which neither parent holds the child, and it is given back
    // once the new parent has taken its own.
    child->retain();
    child->removeFromParent();
    other->addChild(child);
    child->release();
    expectNear(child->convertToWorldSpace(Point()), Point(510, 500), "after reparenting");
}

TEST_F(EngineTest, ConvertToNodeSpaceInvertsWorldPlacementAndReportsCollapsedNodes) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setPosition(300, 200);
    parent->setRotation(30);
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(50, -10);
    // A mirrored and uneven scale under a rotated parent makes the inverse use all parts of the
    // matrix, so a swapped sign or factor would show.
    child->setScale(-1.5f, 0.5f);

    const Point samples[] = {{0, 0}, {40, 20}, {13, 7}};
    for (Point local : samples) {
        Point world = child->convertToWorldSpace(local);
        std::optional<Point> back = child->convertToNodeSpace(world);
        // Stops the test if there is no value, because the next line reads the optional.
        ASSERT_TRUE(back.has_value());
        expectNear(*back, local, "round trip");
        std::optional<Point> fromAnchor = child->convertToNodeSpaceAR(world);
        ASSERT_TRUE(fromAnchor.has_value());
        // The anchor-relative result is measured from the anchor instead of the corner. Half of 40
        // x 20 is (20, 10), so the local point (0, 0) comes back as (-20, -10).
        expectNear(*fromAnchor, local - Point(20, 10), "anchor-relative");
    }

    // A scale of 0 collapses the node: no point maps back into it (and nothing becomes NaN).
    parent->setScaleX(0.0f);
    // The collapse is in the parent, not in the child being asked: any ancestor without an inverse
    // makes the conversion fail.
    EXPECT_FALSE(child->convertToNodeSpace(Point(300, 200)).has_value());
    EXPECT_FALSE(child->convertToNodeSpaceAR(Point(300, 200)).has_value());
    Point collapsed = child->convertToWorldSpace(Point(10, 10));
    EXPECT_TRUE(std::isfinite(collapsed.x) && std::isfinite(collapsed.y));
    // The failure is not remembered. Once the scale is back, the same conversion has a value
    // again.
    parent->setScaleX(1.0f);
    EXPECT_TRUE(child->convertToNodeSpace(Point(300, 200)).has_value());
}

TEST_F(EngineTest, IgnoringTheAnchorPlacesTheCornerButKeepsTheAnchorAsPivot) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 100));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    // Without this flag the corner would be at 10 - 50 = -40 before scaling and at 10 - 100 = -90
    // after it, so both checks below depend on it.
    node->ignoreAnchorPointForPosition(true);
    node->setPosition(10, 10);
    expectNear(node->convertToWorldSpace(Point()), Point(10, 10), "corner at position");
    node->setScale(2.0f);
    // Scaled about the centre (60, 60): the corner moves out to (-40, -40).
    expectNear(node->convertToWorldSpace(Point()), Point(-40, -40), "scaled about centre");
}

TEST_F(EngineTest, BoundingBoxCoversTheTransformedContent) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(200, 100);
    node->setRotation(90);
    // A quarter turn about the centre (200, 100) swaps the sides to 50 x 100, so the box starts at
    // 200 - 25 = 175 and 100 - 50 = 50.
    engine::Rect box = node->boundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3);
    EXPECT_NEAR(box.origin.y, 50, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
}

// The list stays sorted by z, and nodes of equal z keep the order in which they were added or last
// reordered.
TEST_F(EngineTest, ChildrenKeepZThenInsertionOrderAndReorderMovesToTheEnd) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1, 10);
    parent->addChild(b, -1, 11);
    parent->addChild(c, 1, 12);
    parent->addChild(d, 0, 13);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c}));
    parent->reorderChild(a, 1); // same z: goes behind c
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, c, a}));
    // Changing z on the child also re-sorts its parent's list: b goes from the front (-1) to the
    // end (5).
    b->setZOrder(5);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, c, a, b}));
    EXPECT_EQ(parent->getChildByTag(12), c);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    parent->removeChildByTag(12);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, a, b}));
    // The parent has let go of c, but the pool still holds the creator's reference because no
    // frame has drained it, so c can be asked.
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST_F(EngineTest, RefusedChildrenAreLoggedNoOps) {
    // Catches the log lines so that the refusals can be counted.
    engine::LogCapture capture;
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* other = Node::create();
    parent->addChild(nullptr);
    parent->addChild(child);
    other->addChild(child); // already parented
    child->addChild(parent); // would make a cycle
    // The fourth refusal, a node added to itself. Together with the null child, the second parent
    // and the cycle, this makes the four log lines counted below.
    parent->addChild(parent);
    EXPECT_EQ(child->getParent(), parent);
    // A refused call must change neither side: the would-be parents stay empty and the child keeps
    // its first parent.
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(capture.count("Node::addChild"), 4u);
    EXPECT_EQ(child->retainCount(), 2u); // its creator's (pool) and the parent's, nothing more
}

TEST_F(EngineTest, LifeCycleHooksReachTheSubtreeInOrder) {
    engine::Scene* scene = engine::Scene::create();
    JournalNode* parent = JournalNode::create(&journal, "p");
    JournalNode* child = JournalNode::create(&journal, "c");
    parent->addChild(child);
    scene->addChild(parent);
    director()->runWithScene(scene);
    director()->stepFrame(0.0f);
    // Each hook goes through the whole subtree, parent first, before the next hook starts, so the
    // child has entered before the parent hears "didFinish".
    EXPECT_EQ(journal, (std::vector<std::string>{"p:enter", "c:enter", "p:didFinish", "c:didFinish"}));
    EXPECT_TRUE(child->isRunning());

    // Joining a running parent enters at once; leaving exits and, by default, cleans up.
    journal.clear();
    JournalNode* late = JournalNode::create(&journal, "l");
    parent->addChild(late);
    EXPECT_EQ(journal, (std::vector<std::string>{"l:enter", "l:didFinish"}));
    journal.clear();
    engine::RefPtr<Node> keep(parent); // the scene held the last reference
    parent->removeFromParent();
    // Leaving has three passes, exit start, exit and clean-up, and each covers all three nodes
    // before the next begins. The late node comes after c because it was added after it.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:exitStart", "c:exitStart", "l:exitStart", "p:exit", "c:exit",
                                                 "l:exit", "p:cleanup", "c:cleanup", "l:cleanup"}));
    // The child can still be asked because the kept parent holds it.
    EXPECT_FALSE(child->isRunning());
}
