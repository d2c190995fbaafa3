// The swipe trail: side points, the point list, the strip layout, winding down frame by frame,
// what it draws on a real GL context, and clean-up that is safe to repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BattleFieldSupport.h"
#include "battle/BladeTrail.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/render/GLRenderer.h"

using bftest::rgba;
using engine::Point;
using engine::RefPtr;

namespace {

constexpr float kEps = 1e-4f;

// A node whose draw only counts, to see that siblings after the trail are still drawn.
class CountingNode : public engine::Node {
public:
    void draw(engine::Renderer&, const engine::AffineTransform&) override { ++draws; }
    int draws = 0;
};

RefPtr<BladeTrail> makeTrail(int maxPoints, bool autoDim) {
    RefPtr<BladeTrail> trail(BladeTrail::bladeWithMaximumPoint(maxPoints));
    if (trail) trail->setAutoDim(autoDim);
    return trail;
}

TEST(BladeTrailGeometry, SidePointsStandAcrossTheSegmentAtItsEnd) {
    struct Case {
        const char* name;
        _Point a, b;
        float w;
        _Point out1, out2;
    };
    const std::vector<Case> cases = {
        {"right", {0, 0}, {10, 0}, 2, {10, 2}, {10, -2}},
        {"up", {0, 0}, {0, 10}, 2, {-2, 10}, {2, 10}},
        {"left", {0, 0}, {-10, 0}, 2, {-10, -2}, {-10, 2}},
        {"down", {0, 0}, {0, -10}, 2, {2, -10}, {-2, -10}},
        {"upLeft", {0, 0}, {-3, 4}, 2, {-4.6f, 2.8f}, {-1.4f, 5.2f}},
        // Two points at one place: angle 0, the side points straight above and below.
        {"samePlace", {5, 5}, {5, 5}, 2, {5, 7}, {5, 3}},
    };
    for (const Case& c : cases) {
        _Point o1{}, o2{};
        f1(c.a, c.b, c.w, &o1, &o2);
        EXPECT_NEAR(o1.x, c.out1.x, kEps) << c.name;
        EXPECT_NEAR(o1.y, c.out1.y, kEps) << c.name;
        EXPECT_NEAR(o2.x, c.out2.x, kEps) << c.name;
        EXPECT_NEAR(o2.y, c.out2.y, kEps) << c.name;
    }
}

TEST(BladeTrailPoints, FirstPushMakesAJitteredTripleAndTheListKeepsTheNewestUpToItsMaximum) {
    engine::AutoreleasePool pool;
    engine::sys::ScopedRandomSource random(engine::sys::SeededRandom(7));
    RefPtr<BladeTrail> trail = makeTrail(15, true);
    ASSERT_TRUE(trail);

    trail->push(Point(100, 50));
    const std::vector<_Point>& points = trail->getPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 100.0f);
    EXPECT_EQ(points[0].y, 50.0f);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GE(points[i].x - 100.0f, 0.0f);
        EXPECT_LT(points[i].x - 100.0f, 1.0f);
        EXPECT_GE(points[i].y - 50.0f, 0.0f);
        EXPECT_LT(points[i].y - 50.0f, 1.0f);
    }

    // The strip is built at once, so the first frame of a swipe never shows what was there before.
    ASSERT_TRUE(trail->getVertices());
    EXPECT_EQ(trail->getVertices()[0].x, 100.0f);
    EXPECT_EQ(trail->getVertices()[0].y, 50.0f);
    EXPECT_NEAR(trail->getVertices()[3].x, points[2].x, kEps);

    for (int k = 1; k <= 20; ++k) {
        trail->push(Point(100.0f + 10.0f * k, 50));
        EXPECT_LE(trail->getPoints().size(), 15u) << "after push " << k;
    }
    ASSERT_EQ(points.size(), 15u);
    EXPECT_EQ(points.front().x, 300.0f); // newest first
    EXPECT_EQ(points.back().x, 160.0f);  // each push beyond the maximum dropped the oldest
    EXPECT_EQ(trail->getVertexCount(), 28);
}

TEST(BladeTrailPoints, StripRunsFromTheHeadThroughTaperingSidePointsToTheTail) {
    engine::AutoreleasePool pool;
    engine::sys::ScopedRandomSource random([] { return 0; }); // companions on the first point
    RefPtr<BladeTrail> trail = makeTrail(4, true);
    for (float x : {0.0f, 10.0f, 20.0f, 30.0f}) trail->push(Point(x, 0));
    ASSERT_EQ(trail->getPoints().size(), 4u); // 30, 20, 10, 0
    ASSERT_EQ(trail->getVertexCount(), 6);

    // The swipe runs to the right, so each segment points left (newest to older).
    const std::vector<_Point> vertices = {{30, 0}, {20, -10}, {20, 10}, {10, -7.5f}, {10, 7.5f}, {0, 0}};
    const std::vector<_Point> coords = {{0, 0.5f}, {0.25f, 1}, {0.25f, 0}, {0.5f, 1}, {0.5f, 0}, {0.75f, 0.5f}};
    for (size_t i = 0; i < vertices.size(); ++i) {
        EXPECT_NEAR(trail->getVertices()[i].x, vertices[i].x, kEps) << "vertex " << i;
        EXPECT_NEAR(trail->getVertices()[i].y, vertices[i].y, kEps) << "vertex " << i;
        EXPECT_EQ(trail->getTexCoords()[i].x, coords[i].x) << "coordinate " << i;
        EXPECT_EQ(trail->getTexCoords()[i].y, coords[i].y) << "coordinate " << i;
    }
}

class BladeTrailDrawTest : public bftest::GLFixture {
protected:
    void SetUp() override {
        bftest::GLFixture::SetUp();
        m_assets->writeSolidPng(BladeTrail::kTextureFile, 8, 8, rgba(255, 255, 255, 255));
    }
    // One frame: the trail drawn on its own; returns the frame's draw calls.
    unsigned frame(BladeTrail* trail) {
        auto& renderer = engine::GLRenderer::getInstance();
        renderer.beginFrame();
        trail->visit(m_null, engine::AffineTransform::identity());
        renderer.endFrame();
        return renderer.getLastFrameDrawCalls();
    }
    bftest::NullRenderer m_null;
};

TEST_F(BladeTrailDrawTest, WindsDownOnePointPerDrawnFrameOnceThePushesStop) {
    // 'p' pushes the next point of a rightward swipe, 'f' draws a frame and expects the points left
    // and whether the strip was drawn.
    struct Step {
        char op;
        size_t points = 0;
        bool drawn = false;
    };
    struct Case {
        const char* name;
        bool autoDim;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"tapIsDrawnOnceThenEmptiesInThreeFrames",
         true,
         {{'p'}, {'f', 3, true}, {'f', 2, false}, {'f', 1, false}, {'f', 0, false}, {'f', 0, false}}},
        {"noPointLeavesInTheFrameAfterAPush",
         true,
         {{'p'}, {'p'}, {'p'}, {'f', 5, true}, {'p'}, {'f', 6, true}, {'f', 5, true}, {'f', 4, true}}},
        {"withoutAutoDimTheTrailStays", false, {{'p'}, {'p'}, {'f', 4, true}, {'f', 4, true}, {'f', 4, true}}},
    };
    for (const Case& c : cases) {
        RefPtr<BladeTrail> trail = makeTrail(15, c.autoDim);
        ASSERT_TRUE(trail->getTexture()) << c.name;
        float x = 10;
        int index = 0;
        for (const Step& s : c.steps) {
            ++index;
            if (s.op == 'p') {
                trail->push(Point(x, 32));
                x += 10;
                continue;
            }
            const unsigned calls = frame(trail.get());
            EXPECT_EQ(trail->getPoints().size(), s.points) << c.name << " step " << index;
            EXPECT_EQ(calls, s.drawn ? 1u : 0u) << c.name << " step " << index;
        }
    }
}

TEST_F(BladeTrailDrawTest, DrawsATaperingRibbonAlongTheSwipe) {
    RefPtr<BladeTrail> trail = makeTrail(15, true);
    for (float x = 10; x <= 110; x += 10) trail->push(Point(x, 32));
    ASSERT_EQ(frame(trail.get()), 1u);
    engine::Image* shot = capture();
    ASSERT_TRUE(shot);
    bftest::keepShot(shot, "blade-trail");
    // Rows count from the top; the swipe runs along row 32 from x 10 (tail) to x 110 (head).
    const std::uint32_t white = rgba(255, 255, 255, 255), black = rgba(0, 0, 0, 255);
    EXPECT_EQ(shot->pixelAt(60, 32), white);
    EXPECT_EQ(shot->pixelAt(100, 32 - 8), white) << "near the head the ribbon is about 10 points wide";
    EXPECT_EQ(shot->pixelAt(100, 32 + 8), white);
    EXPECT_EQ(shot->pixelAt(20, 32 - 6), black) << "near the tail it has narrowed to about 3";
    EXPECT_EQ(shot->pixelAt(20, 32 + 6), black);
    EXPECT_EQ(shot->pixelAt(60, 5), black);
    EXPECT_EQ(shot->pixelAt(120, 32), black) << "nothing beyond the head";
}

TEST_F(BladeTrailDrawTest, CleanupGivesEverythingBackAndIsSafeToRepeat) {
    RefPtr<engine::Node> parent(engine::Node::create());
    RefPtr<BladeTrail> trail = makeTrail(15, true);
    parent->addChild(trail.get(), 1);
    for (float x = 10; x <= 50; x += 10) trail->push(Point(x, 32));
    ASSERT_TRUE(trail->getVertices());

    trail->removeFromParentAndCleanup(true);
    EXPECT_EQ(trail->getTexture(), nullptr);
    EXPECT_EQ(trail->getVertices(), nullptr);
    trail->cleanup();
    // A trail that outlives its clean-up takes points but neither builds nor draws a strip.
    trail->push(Point(60, 32));
    trail->populateVertices();
    EXPECT_EQ(frame(trail.get()), 0u);
    EXPECT_EQ(trail->getVertices(), nullptr);
}

TEST(BladeTrailFinish, AFinishedTrailLeavesItsParentAfterTheWalkWithoutSkippingASibling) {
    engine::AutoreleasePool pool;
    bftest::NullRenderer renderer;
    RefPtr<engine::Node> parent(engine::Node::create());
    RefPtr<BladeTrail> trail = makeTrail(15, true);
    RefPtr<CountingNode> sibling(new CountingNode());
    sibling->release(); // RefPtr holds the only reference
    parent->addChild(trail.get(), 1);
    parent->addChild(sibling.get(), 1);
    trail->push(Point(10, 10));
    trail->push(Point(20, 10));
    trail->finish();
    trail->push(Point(30, 10)); // ignored once finished
    ASSERT_EQ(trail->getPoints().size(), 4u);

    for (int i = 0; i < 4; ++i) parent->visit(renderer, engine::AffineTransform::identity());
    EXPECT_TRUE(trail->getPoints().empty());
    EXPECT_EQ(trail->getParent(), parent.get()) << "still a child while its parent walks its children";
    EXPECT_EQ(sibling->draws, 4);
    engine::Director::getInstance()->stepFrame(0.0f);
    EXPECT_EQ(trail->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

} // namespace
