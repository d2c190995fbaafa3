// The clock bar (star marks, labels, gauge) and the tutorial finger's loop.
#include <algorithm>
#include <string>
#include <vector>

#include "BattleFieldSupport.h"
#include "battle/FingerLayer.h"
#include "battle/IngameTimeLayer.h"
#include "core/GameInfoMgr.h"
#include "Manager/DRUSpriteNode.h"
#include "engine/platform/Director.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"

namespace {

// Exercises the battle's clock bar and the tutorial finger by setting time by hand and reading
// back positions, texts and visibility. The subclass here opens the bar's length and width to the
// test, so the star mark formula can be tried with values no stage has to supply. The other clock
// test uses a fully set-up bar and moves a local clock that the bar reads by pointer. The finger
// test runs the loop frame by frame and records each change of animation.
class TimeBar : public IngameTimeLayer {
public:
    static TimeBar* make() {
        auto* bar = new TimeBar();
        bar->init();
        bar->autorelease();
        return bar;
    }
    void setBar(float length, float width) {
        m_fBarLength = length;
        m_fFullWidth = width;
    }
};

class ClockBarTest : public bftest::SceneFixture {};

TEST_F(ClockBarTest, StarMarksStandAtTheirShareOfTheBarAndNeverPastItsEnd) {
    struct Case {
        float limit, bar, x;
    };
    TimeBar* bar = TimeBar::make();
    // A mark stands at 408 + 400 * limit / bar, so 60 of 120 gives 608. A limit past the bar stops
    // at the end, 808, and a bar length of zero or less also gives 808 instead of a division by
    // zero.
    for (const Case c : {Case{60, 120, 608}, Case{150, 120, 808}, Case{0, 120, 408}, Case{40, 0, 808}, Case{40, -5, 808}}) {
        bar->setBar(c.bar, 400);
        EXPECT_FLOAT_EQ(bar->markX(c.limit), c.x) << c.limit << " / " << c.bar;
    }
}

TEST_F(ClockBarTest, LabelsShowMinutesAndSecondsAndTheGaugeFillsUpToTheBar) {
    GameInfoMgr::getInstance()->setStageInfo(0);
    IngameTimeLayer* bar = IngameTimeLayer::create();
    float clock = 0.0f;
    // The bar keeps the address, so later assignments to `clock` reach it through update(); the
    // variable has to live as long as the bar is updated.
    bar->setBattleTime(&clock);
    ASSERT_TRUE(bar->initIngameTimeLayer());
    m_root->addChild(bar);
    ASSERT_FLOAT_EQ(bar->getFullWidth(), 400.0f);
    const float bar0 = bar->getBarLength();
    ASSERT_GT(bar0, 100.0f);
    struct Case {
        float t;
        const char* minutes;
        const char* seconds;
        bool endShown;
    };
    const float half = bar0 / 2.0f;
    // The order matters: once the clock has passed the bar, the gauge end stays hidden, so the
    // cases that expect it come first. Seconds are cut, not rounded, so 599.9 reads 09:59. The
    // half-way case has no label texts because its time depends on the stage's bar length.
    for (const Case c : {Case{0, "00", "00", true}, Case{half, nullptr, nullptr, true}, Case{599.9f, "09", "59", false},
                         Case{600, "10", "00", false}}) {
        clock = c.t;
        bar->update(1.0f / 60);
        if (c.minutes) {
            EXPECT_EQ(bar->getMinLabel()->getString(), c.minutes);
            EXPECT_EQ(bar->getSecLabel()->getString(), c.seconds);
        }
        EXPECT_EQ(bar->getGaugeEnd()->isVisible(), c.endShown) << c.t;
        // Half the bar gives a share of 0.5: a gauge 200 wide with its end at 608. Beyond the bar
        // the share stays at 1.
        const float share = std::min(c.t / bar0, 1.0f);
        EXPECT_NEAR(bar->getGauge()->getTextureRect().size.width, share * 400.0f, 0.01f);
        if (c.endShown) {
            EXPECT_NEAR(bar->getGaugeEnd()->getPositionX(), 408.0f + share * 400.0f, 0.01f);
        }
    }
    // Once past the bar the end stays hidden.
    clock = 1.0f;
    bar->update(1.0f / 60);
    EXPECT_FALSE(bar->getGaugeEnd()->isVisible());
}

class FingerTest : public bftest::SceneFixture {};

TEST_F(FingerTest, LoopPressesDragsLiftsAndRepeatsAtTheStoredPoints) {
    FingerLayer* finger = FingerLayer::create();
    finger->initFingerLayer();
    ASSERT_NE(finger->getFinger(), nullptr);
    m_root->addChild(finger);
    finger->startFinger(engine::Point(100, 300), engine::Point(500, 400));
    DRUSpriteNode* node = finger->getFinger();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition().x, 100.0f);
    // The node stands 124 below the point it is given: 300 - 124 = 176 here, and 400 - 124 = 276
    // at the lift.
    EXPECT_EQ(node->getPosition().y, 176.0f);

    // Only changes are added, so the list holds the sequence of animations and not one entry per
    // frame.
    std::vector<int> seen{node->m_nSelectedAni};
    engine::Point liftedAt;
    for (int f = 0; f < 60 * 9; ++f) {
        step(1.0f / 60);
        finger->update(1.0f / 60);
        if (node->m_nSelectedAni != seen.back()) {
            seen.push_back(node->m_nSelectedAni);
            if (node->m_nSelectedAni == FingerLayer::kAniLift) liftedAt = node->getPosition();
        }
    }
    const std::vector<int> expected{4, 5, 6, 7, 4, 5, 6};
    // Stops the test before begin() + 7 could run past the end of a shorter list.
    ASSERT_GE(seen.size(), expected.size());
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 7), expected);
    EXPECT_NEAR(liftedAt.x, 500.0f, 0.01f);
    EXPECT_NEAR(liftedAt.y, 276.0f, 0.01f);

    // A point with a 0 coordinate keeps the stored points.
    finger->startFinger(engine::Point(0, 200), engine::Point(7, 7));
    EXPECT_EQ(finger->getStartPoint().x, 100.0f);
    EXPECT_EQ(finger->getEndPoint().x, 500.0f);
    // Although its points are refused, the call puts the finger back at the stored start.
    EXPECT_EQ(node->getPosition().x, 100.0f);

    finger->endFinger();
    EXPECT_FALSE(node->isVisible());
    // Two seconds of engine time show that nothing still running brings the finger back.
    for (int f = 0; f < 120; ++f) step(1.0f / 60);
    EXPECT_FALSE(node->isVisible());
}

} // namespace
