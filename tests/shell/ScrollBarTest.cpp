// Scroll bars: length from the ratio of view to content, place from the offset's share of the
// scroll range, hidden when there is nothing to scroll, and the bars each direction has.
#include "ui/ScrollBar.h"
#include "ShellFixture.h"
#include "engine/actions/Action.h"
#include "engine/scene/NinePatchSprite.h"
#include "engine/scene/ScrollView.h"

using shelltest::ShellTest;

namespace {

constexpr const char* kBarH = "Source/ScrollBar_H.png";
constexpr const char* kBarV = "Source/ScrollBar_V.png";

TEST(ScrollBarPlace, LengthIsViewSquaredOverContentAndTheCentreFollowsTheOffset) {
    const struct {
        float view, content, offset;
        bool visible;
        float length, centre;
    } cases[] = {
        // At the start: the bar's left end at the view's left edge.
        {400, 800, 0, true, 200, 100},
        // Half way: the bar in the middle of the view, shifted back by the offset (it rides in the content).
        {400, 800, -200, true, 200, 400},
        // At the end.
        {400, 800, -400, true, 200, 700},
        // Offsets past the ends (a bouncing view) keep the bar at the end it passed.
        {400, 800, 50, true, 200, 50},
        {400, 800, -450, true, 200, 750},
        {300, 1200, -450, true, 75, 600},
        // Content no longer than the view: nothing to scroll, no bar (and no division by zero).
        {400, 400, 0, false, 0, 0},
        {400, 300, 0, false, 0, 0},
        {0, 100, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << " over " << c.content << " at " << c.offset);
        const ScrollBar::BarPlace bar = ScrollBar::place(c.view, c.content, c.offset);
        EXPECT_EQ(bar.visible, c.visible);
        EXPECT_FLOAT_EQ(bar.length, c.length);
        EXPECT_FLOAT_EQ(bar.centre, c.centre);
    }
}

class ScrollBarTest : public ShellTest {
protected:
    engine::ScrollView* makeView(engine::ScrollViewDirection direction, engine::Size content) {
        engine::ScrollView* view = engine::ScrollView::create(engine::Size(400, 300));
        view->setDirection(direction);
        view->setContentSize(content);
        return view;
    }
};

} // namespace

TEST_F(ScrollBarTest, EachDirectionGetsItsBarsPlacedFromTheOffset) {
    const struct {
        const char* name;
        int direction;
        bool horizontal, vertical, added;
    } cases[] = {
        {"horizontal", 0, true, false, true},
        {"vertical", 1, false, true, true},
        {"both", 2, true, true, true},
        {"unknown", 7, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::ScrollView> view(
            makeView(static_cast<engine::ScrollViewDirection>(c.direction), engine::Size(800, 600)));
        ScrollBar* bar = ScrollBar::creatScrollbar(view.get(), 10.0f, kBarH, kBarV);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getScrollView(), view.get());
        EXPECT_EQ(bar->getBarH() != nullptr, c.horizontal);
        EXPECT_EQ(bar->getBarV() != nullptr, c.vertical);
        EXPECT_EQ(bar->getParent() != nullptr, c.added);
        EXPECT_EQ(bar->getOpacity(), 0) << "the layer itself is transparent";
        EXPECT_TRUE(bar->getSizeFromContent());
        if (bar->getBarH()) {
            EXPECT_FLOAT_EQ(bar->getBarH()->getContentSize().width, 200.0f);
            EXPECT_FLOAT_EQ(bar->getBarH()->getPositionX(), 100.0f);
            EXPECT_FLOAT_EQ(bar->getBarH()->getPositionY(), 0.0f);
        }
        if (bar->getBarV()) {
            EXPECT_FLOAT_EQ(bar->getBarV()->getContentSize().height, 150.0f);
            EXPECT_FLOAT_EQ(bar->getBarV()->getPositionX(), 400.0f);
            EXPECT_FLOAT_EQ(bar->getBarV()->getPositionY(), 75.0f);
        }
        if (!c.added) continue;
        view->setContentOffset(engine::Point(-200.0f, -150.0f));
        bar->setBarRefresh();
        if (bar->getBarH()) {
            EXPECT_FLOAT_EQ(bar->getBarH()->getPositionX(), 100.0f + 0.5f * 200.0f + 200.0f);
            EXPECT_FLOAT_EQ(bar->getBarH()->getPositionY(), 150.0f);
        }
        if (bar->getBarV()) {
            EXPECT_FLOAT_EQ(bar->getBarV()->getPositionX(), 600.0f);
            EXPECT_FLOAT_EQ(bar->getBarV()->getPositionY(), 75.0f + 0.5f * 150.0f + 150.0f);
        }
    }
}

TEST_F(ScrollBarTest, ShortContentHidesTheBarAndTheFadeRunsOnTheBars) {
    engine::RefPtr<engine::ScrollView> view(makeView(engine::ScrollViewDirection::Both, engine::Size(400, 900)));
    ScrollBar* bar = ScrollBar::creatScrollbar(view.get(), 0.0f, kBarH, kBarV);
    ASSERT_NE(bar->getBarH(), nullptr);
    ASSERT_NE(bar->getBarV(), nullptr);
    EXPECT_FALSE(bar->getBarH()->isVisible()) << "content as wide as the view";
    EXPECT_TRUE(bar->getBarV()->isVisible());
    EXPECT_FLOAT_EQ(bar->getBarV()->getContentSize().height, 100.0f);
    bar->fadeBar(0.5f);
    EXPECT_EQ(bar->getBarV()->getNumberOfRunningActions(), 1u);
    bar->fadeBar(0.5f); // a second fade replaces the first
    EXPECT_EQ(bar->getBarV()->getNumberOfRunningActions(), 1u);
    // Refreshing brings the bar back at full opacity.
    bar->getBarV()->setOpacity(10);
    bar->setBarRefresh();
    EXPECT_EQ(bar->getBarV()->getOpacity(), 255);
}
