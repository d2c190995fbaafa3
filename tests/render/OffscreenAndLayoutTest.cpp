// Nine-patch stretching, render textures, scroll views (offsets, dragging, clipping), colour
// layers through the GL renderer, and the game's notice after a context re-creation.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/base/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NinePatchSprite.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

using engine::Point;
using engine::Rect;
using engine::Size;
using rtest::at;
using rtest::kBlack;
using rtest::kBlue;
using rtest::kGreen;
using rtest::kRed;
using rtest::kWhite;

namespace {

class OffscreenTest : public rtest::GLTest {};

// A 12x12 picture: a 4-pixel red frame around a green centre.
engine::Texture2D* framedTexture() {
    std::vector<std::uint8_t> pixels(12 * 12 * 4);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // Columns and rows 4 to 7 are the centre. The picture is the same upside down, so a
            // test built on it does not depend on row order.
            bool centre = x >= 4 && x < 8 && y >= 4 && y < 8;
            std::uint8_t* p = &pixels[(static_cast<size_t>(y) * 12 + x) * 4];
            p[0] = centre ? 0 : 255;
            p[1] = centre ? 255 : 0;
            p[2] = 0;
            p[3] = 255;
        }
    auto* texture = new engine::Texture2D();
    texture->initWithRGBA(pixels.data(), 12, 12, false);
    // Turns off smoothing between texels, so probes next to a border read pure red or pure green
    // even when a part is stretched.
    texture->setAliasTexParameters();
    // The caller gets a texture it does not own and must retain it, or hand it to a node, to keep
    // it.
    texture->autorelease();
    return texture;
}

TEST_F(OffscreenTest, NinePatchStretchesTheCentreAndKeepsTheCorners) {
    // The empty first rectangle selects the whole texture, as the 12 x 12 preferred size confirms;
    // the second marks the centre part that may stretch.
    auto* patch = engine::NinePatchSprite::createWithTexture(framedTexture(), Rect(), Rect(4, 4, 4, 4));
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->getPreferredSize(), Size(12, 12));
    patch->setPreferredSize(Size(48, 24));
    patch->setAnchorPoint(Point(0, 0));
    patch->setPosition(Point(8, 8)); // covers 8..56 by 8..32
    engine::Image* shot = rtest::renderNode(patch);
    // The corners keep their 4 points, so the centre grows to 48 - 8 = 40 by 24 - 8 = 16 and
    // covers x 12..51, y 12..27. Probes sit on its first and last pixels, and the black ones lie
    // just outside the patch.
    struct Probe {
        int x, y;
        std::uint32_t color;
    } probes[] = {
        {9, 9, kRed},     {11, 30, kRed},   {54, 9, kRed},   {54, 31, kRed}, // the 4-point frame
        {12, 12, kGreen}, {51, 27, kGreen}, {30, 20, kGreen},                // centre stretched to 40x16
        {30, 10, kRed},   {30, 30, kRed},   {10, 20, kRed},                  // edges stretched one way
        {7, 20, kBlack},  {57, 20, kBlack}, {30, 33, kBlack},
    };
    for (const Probe& p : probes) EXPECT_EQ(at(shot, p.x, p.y), p.color) << p.x << "," << p.y;
    EXPECT_EQ(engine::GLRenderer::getInstance().getLastFrameDrawCalls(), 1u) << "nine parts, one batch";

    // Smaller than its corners: they shrink to fit and the centre disappears.
    patch->setPreferredSize(Size(4, 4));
    shot = rtest::renderNode(patch);
    // At 4 x 4 the patch covers 8..11 both ways, less than two 4-point corners need, so red must
    // remain inside it and (13, 13) must be background.
    EXPECT_EQ(at(shot, 9, 9), kRed);
    EXPECT_EQ(at(shot, 13, 13), kBlack);
}

// Draws a four-colour sprite into a texture, shows that texture on the screen, and checks the
// orientation both on screen and in the pixels read back.
TEST_F(OffscreenTest, RenderTextureDrawsOffScreenAndShowsUpright) {
    engine::RenderTexture* target = engine::RenderTexture::create(16, 16);
    ASSERT_NE(target, nullptr);
    engine::Sprite* quadrants = engine::Sprite::createWithTexture(rtest::quadrantTexture());
    quadrants->setPosition(Point(8, 8));

    auto& renderer = engine::GLRenderer::getInstance();
    // The screen clears to blue and the target to transparent, so the probe at (20, 20) shows
    // whether the target's clear colour leaked into the screen's.
    renderer.setClearColor(engine::Color4F(0, 0, 1, 1));
    renderer.beginFrame();
    // The target is filled between its own begin and end inside the running frame; visit then
    // draws the result as a sprite on the screen, so it has to come after end().
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(quadrants);
    target->end();
    target->setPosition(Point(40, 40)); // its sprite's lower-left corner lands here
    target->visit(renderer, engine::AffineTransform::identity());
    renderer.endFrame();
    engine::Image* shot = capture();
    // The renderer is a shared instance and other tests expect a black background, so black is set
    // again before any check.
    renderer.setClearColor(engine::Color4F(0, 0, 0, 1));
    // The target covers 40..56 both ways, so (43, 52) is its local point (3, 12), near the
    // top-left corner.
    EXPECT_EQ(at(shot, 43, 52), kRed) << "upright: red stays at the top-left";
    EXPECT_EQ(at(shot, 52, 52), kGreen);
    EXPECT_EQ(at(shot, 43, 43), kBlue);
    EXPECT_EQ(at(shot, 52, 43), kWhite);
    EXPECT_EQ(at(shot, 20, 20), kBlue) << "the screen's own clear colour came back after end()";

    engine::Image* pixels = target->readPixels();
    ASSERT_NE(pixels, nullptr);
    // Here y counts down from the top, unlike the screen probes, so (2, 2) is the same red
    // quadrant that was read at (43, 52).
    EXPECT_EQ(pixels->pixelAt(2, 2), kRed) << "read back top row first";
    EXPECT_EQ(pixels->pixelAt(13, 13), kWhite);
}

TEST_F(OffscreenTest, ColourLayersDrawThroughTheRenderer) {
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(255, 0, 0, 128), 32, 32);
    ASSERT_NE(layer, nullptr);
    engine::Image* shot = rtest::renderNode(layer);
    // Half-transparent red over black gives 255 * 128 / 255 = 128 in the red channel. The near
    // comparison leaves room for blending to round.
    EXPECT_TRUE(rtest::nearColor(at(shot, 10, 10), rtest::rgba(128, 0, 0, 255)));
    EXPECT_EQ(at(shot, 40, 40), kBlack);
}

class ScrollViewTest : public rtest::GLTest {
protected:
    // The content is larger than the window in both directions, so it can scroll both ways, and
    // its two colours show which part is visible.
    void SetUp() override {
        rtest::GLTest::SetUp();
        m_view = engine::ScrollView::create(Size(32, 32));
        m_view->setContentSize(Size(96, 64));
        m_view->setPosition(Point(16, 16)); // the window covers 16..48 both ways
        // A content of two coloured halves: red 0..48, green 48..96 across.
        engine::LayerColor* left = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 48, 64);
        engine::LayerColor* right = engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 48, 64);
        right->setPosition(Point(48, 0));
        m_view->addChild(left);
        m_view->addChild(right);
    }
    engine::ScrollView* m_view = nullptr;
};

TEST_F(ScrollViewTest, OffsetsAreClampedAndChildrenLiveInTheContainer) {
    EXPECT_EQ(m_view->getContentSize(), Size(96, 64));
    EXPECT_EQ(m_view->getContainer()->getChildrenCount(), 2u);
    // The lowest offset is the window's size minus the content's: 32 - 96 = -64 across and 32 - 64
    // = -32 up. Offsets asked for are held between this and 0.
    EXPECT_EQ(m_view->minContainerOffset(), Point(-64, -32));
    struct Case {
        Point asked, got;
    } cases[] = {{Point(-10, -5), Point(-10, -5)}, {Point(20, 20), Point(0, 0)}, {Point(-500, -500), Point(-64, -32)}};
    for (const Case& c : cases) {
        m_view->setContentOffset(c.asked);
        EXPECT_EQ(m_view->getContentOffset(), c.got);
    }
    // Bouncing lifts the clamp: (5, 5) lies past the upper limit of 0 and is now kept as asked,
    // where (20, 20) was pulled back before.
    m_view->setBounceable(true);
    m_view->setContentOffset(Point(5, 5));
    EXPECT_EQ(m_view->getContentOffset(), Point(5, 5));
}

TEST_F(ScrollViewTest, DrawsOnlyInsideItsWindowAndScrollsTheContent) {
    engine::Image* shot = rtest::renderNode(m_view);
    EXPECT_EQ(at(shot, 20, 20), kRed);
    // The last pixel inside the window, at 16 + 32 - 1, so clipping must not cut too early.
    EXPECT_EQ(at(shot, 47, 47), kRed);
    EXPECT_EQ(at(shot, 50, 20), kBlack) << "content past the window is clipped";
    EXPECT_EQ(at(shot, 20, 50), kBlack);
    m_view->setContentOffset(Point(-40, 0));
    shot = rtest::renderNode(m_view);
    EXPECT_EQ(at(shot, 20, 20), kRed);   // content x 44
    EXPECT_EQ(at(shot, 30, 20), kGreen); // content x 54
    // Left of the window, where content x 12 - 16 + 40 = 36 would show red if it were not clipped.
    EXPECT_EQ(at(shot, 12, 20), kBlack);
}

class Counter : public engine::ScrollViewDelegate {
public:
    void scrollViewDidScroll(engine::ScrollView*) override { ++calls; }
    int calls = 0;
};

TEST(ScrollViewTouch, DraggingInsideMovesTheContentAlongItsDirection) {
    // Declared first so it is destroyed last: objects autoreleased during this test, which has no
    // fixture, are let go only after the other locals are gone.
    engine::AutoreleasePool pool;
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ExactFit);
    director->setFrameSize(Size(1136, 640));
    engine::ScrollView* view = engine::ScrollView::create(Size(200, 100));
    view->setContentSize(Size(600, 300));
    view->setPosition(Point(100, 100));
    view->setDirection(engine::ScrollViewDirection::Horizontal);
    Counter counter;
    view->setDelegate(&counter);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(view);
    director->runWithScene(scene);
    director->stepFrame(0);
    auto touch = [&](void (engine::Director::*phase)(int, const int[], const float[], const float[]), float x,
                     float y) {
        // One id for all phases, so the calls form a single drag.
        int id = 3;
        float vy = 640 - y;
        (director->*phase)(1, &id, &x, &vy);
    };
    touch(&engine::Director::handleTouchesBegin, 150, 150);
    EXPECT_TRUE(view->isDragging());
    // The finger moves by (-30, 20). The view scrolls horizontally only, so the 20 is dropped, and
    // -30 lies within the allowed -400..0.
    touch(&engine::Director::handleTouchesMove, 120, 170);
    EXPECT_EQ(view->getContentOffset(), Point(-30, 0)) << "horizontal only";
    touch(&engine::Director::handleTouchesEnd, 120, 170);
    EXPECT_FALSE(view->isDragging());
    EXPECT_GE(counter.calls, 1);
    // A touch outside the window is not the view's.
    touch(&engine::Director::handleTouchesBegin, 350, 150);
    // The window covers x 100..300, so a touch at 350 must not start a drag.
    EXPECT_FALSE(view->isDragging());
    touch(&engine::Director::handleTouchesEnd, 350, 150);
    // The counter lives on the stack and the view may outlast it, so the view must let go of it
    // first.
    view->setDelegate(nullptr);
    director->end();
    director->stepFrame(0);
}

class Listener : public engine::Ref {
public:
    void onForeground(engine::Ref*) { ++calls; }
    int calls = 0;
};

TEST_F(OffscreenTest, ContextRecreationTellsTheGame) {
    Listener listener;
    auto* centre = engine::NotificationCenter::getInstance();
    // The observer is a stack object, so it has to be removed from the shared centre before the
    // test returns.
    centre->addObserver(&listener, engine::selector(&Listener::onForeground), "event_come_to_foreground");
    // Held by a reference of its own, because the same target is used before and after the context
    // change.
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(8, 8));
    target->clear(1, 0, 0, 1);
    // Proves that clearing and reading back work in the first context, so a failure later points
    // to the re-creation.
    EXPECT_EQ(target->readPixels()->pixelAt(4, 4), kRed);
    ASSERT_TRUE(replaceContext());
    engine::GLRenderer::getInstance().contextRecreated();
    // Exactly one notice for each re-creation; a second would make the game repeat its
    // return-to-foreground work.
    EXPECT_EQ(listener.calls, 1);
    centre->removeAllObservers(&listener);
    // A render texture made in the old context gets a new framebuffer in the new one.
    target->clear(0, 1, 0, 1);
    // Green differs from the red cleared earlier, so contents left over from the old context
    // cannot pass.
    EXPECT_EQ(target->readPixels()->pixelAt(4, 4), kGreen);
}

} // namespace
