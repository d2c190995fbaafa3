// Hazard items (taps, drift, poison, levels off the sheet) and walls (their boxes per look, and
// the wall test of lines through corners).
#include <memory>
#include <string>
#include <vector>

#include "BattleFieldSupport.h"
#include "battle/AITestis.h"
#include "battle/Estrogen.h"
#include "battle/IngameLogicMgr.h"
#include "battle/IngameStageMaker.h"
#include "battle/WallNode.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "Manager/DRUSpriteNode.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"

namespace {

// Runs single hazard items by hand and checks taps, waiting, drift, poison and the clamping of
// levels; WallTest below checks obstacle boxes and the wall test of lines. item() gives each
// hazard the address of m_fClock and a removal callback that counts in m_nRemoved, and frames()
// advances director, clock and item together. Removal can free the item, so a test that looks at
// it afterwards holds a RefPtr. m_nRemoved also stops the updates in frames(), so it must be zero
// again before another item is run.
class HazardTest : public bftest::SceneFixture {
protected:
    void SetUp() override {
        bftest::SceneFixture::SetUp();
        GameInfoMgr::getInstance()->setIngameSpd(true, 0);
        m_random = std::make_unique<engine::sys::ScopedRandomSource>(engine::sys::SeededRandom(3));
    }
    void TearDown() override {
        m_random.reset();
        GameInfoMgr::getInstance()->setIngameSpd(false, 0);
        bftest::SceneFixture::TearDown();
    }
    AITestis* player(float x, float y, int count = 30) {
        TESTIS_INFO info;
        info.nX = static_cast<int>(x);
        info.nY = static_cast<int>(y);
        info.nClass = 7;
        info.nStartCnt = count;
        // Bases of this type are what the items drift towards and poison.
        info.nTadpoleType = 1;
        AITestis* base = AITestis::createTestis(TESTIS_TYPE_USER, info);
        m_root->addChild(base);
        IngameLogicMgr::getInstance()->addTestis(base);
        return base;
    }
    Estrogen* item(int level, int delay = 0, float x = 400, float y = 300) {
        ESTROGEN_INFO record;
        record.nX = static_cast<int>(x);
        record.nY = static_cast<int>(y);
        record.nDelay = delay;
        record.nCopies = 1;
        record.nLevel = level;
        // The item gets the address of the clock, not its value, so the time added in frames() is
        // what ends its delay.
        Estrogen* made = Estrogen::create(record, &m_fClock);
        // The item does not leave the tree by itself here: this callback does it, and the count
        // shows that it was called once.
        made->m_fnRemove = [this](Estrogen* gone) {
            ++m_nRemoved;
            gone->removeFromParentAndCleanup(true);
        };
        m_root->addChild(made, 3);
        return made;
    }
    // Frames of 1/60 s: the director's actions, then the item's update, as the field runs them.
    void frames(Estrogen* target, int n) {
        for (int i = 0; i < n; ++i) {
            step(1.0f / 60);
            // 1.5 is the engine's time scale at speed index 0. At that speed 60 frames add one
            // battle second to the clock.
            m_fClock += IngameLogicMgr::getBattleTimeStep(1.0f / 60 * 1.5f);
            // After the removal the pointer may be dead, so the item gets no further update.
            if (target && m_nRemoved == 0) target->update(1.0f / 60 * 1.5f);
        }
    }

    std::unique_ptr<engine::sys::ScopedRandomSource> m_random;
    float m_fClock = 0.0f;
    int m_nRemoved = 0;
};

TEST_F(HazardTest, EachTapBreaksItFurtherAndTheLastOneTakesItAway) {
    // Sample sheet: levels 1, 2, 3 need 1, 2, 3 taps.
    struct Case {
        int level;
        std::vector<int> loopsAfterTaps; // the item's looping animation after each tap but the last
    };
    // The list holds one animation fewer than the taps needed: level 3 goes to loop 2, then to
    // loop 4, and its third tap removes it.
    for (const Case& c : {Case{1, {}}, Case{2, {4}}, Case{3, {2, 4}}}) {
        // A count left from the last level would keep frames() from updating the new item.
        m_nRemoved = 0;
        player(100, 100);
        Estrogen* hazard = item(c.level);
        // The last tap takes the item out of the tree, and the checks after the loop still read
        // it.
        engine::RefPtr<Estrogen> keep(hazard);
        EXPECT_FALSE(hazard->isTouch(hazard->getPosition())) << "not in view yet";
        frames(hazard, 40);
        ASSERT_TRUE(hazard->isShown());
        const int taps = static_cast<int>(c.loopsAfterTaps.size()) + 1;
        // The count is what is left to tap; it starts at the level's number of taps and reaches 0
        // with the last one.
        ASSERT_EQ(hazard->getCnt(), taps);
        for (int t = 0; t < taps; ++t) {
            // isTouch() is the tap itself and not just a question: a hit takes one from the count
            // and shows the effect.
            ASSERT_TRUE(hazard->isTouch(hazard->getPosition())) << "tap " << t;
            EXPECT_TRUE(hazard->getEffectSprite()->isVisible());
            // The 40 frames let the break animation finish, so that the loop after it is running
            // and the next tap is accepted.
            frames(hazard, 40);
            if (t + 1 < taps) {
                EXPECT_EQ(hazard->getItemSprite()->m_nSelectedAni, c.loopsAfterTaps[static_cast<size_t>(t)]);
                EXPECT_TRUE(hazard->getItemSprite()->isVisible());
            }
        }
        EXPECT_EQ(hazard->getCnt(), 0);
        EXPECT_FALSE(hazard->isTouch(hazard->getPosition()));
        EXPECT_EQ(m_nRemoved, 1) << c.level;
        // Bases and nodes go before the next level, or its item would share the field with the old
        // base.
        IngameLogicMgr::getInstance()->clear();
        m_root->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(HazardTest, ItWaitsForTheClockThenDriftsTowardsAPlayerBaseOnceAFrame) {
    // The base has the same x as the item, so the whole drift shows in y.
    AITestis* base = player(400, 100);
    Estrogen* hazard = item(2, 2);
    const engine::Point start = hazard->getPosition();
    frames(hazard, 60); // 1 battle second: still waiting, out of sight
    EXPECT_FALSE(hazard->isVisible());
    EXPECT_EQ(hazard->getPosition().y, start.y);
    // 180 frames make 3 battle seconds, one more than the delay, which leaves time for the item to
    // appear.
    frames(hazard, 120);
    ASSERT_TRUE(hazard->isShown());
    EXPECT_EQ(hazard->getTarget(), base);
    const float before = hazard->getPosition().y;
    frames(hazard, 10);
    // Level 2 gives 0.3 + 0.2 = 0.5, times 1.6 / 1.5 about 0.533 a frame, so 10 frames move it
    // about 5.33. A second move in any frame would double that.
    const float perFrame = (0.3f + 0.1f * 2) * 1.6f / 1.5f;
    EXPECT_NEAR(before - hazard->getPosition().y, 10 * perFrame, 0.01f);
}

TEST_F(HazardTest, PoisonTakesUnitsStopsProductionAndEndsAfterItsSeconds) {
    AITestis* base = player(400, 200, 40);
    Estrogen* hazard = item(1);
    engine::RefPtr<Estrogen> keep(hazard);
    // The item has to be in view before it meets the base.
    frames(hazard, 40);
    const ESTROGEN_STAT stat = hazard->getStat();
    hazard->collision(base);
    EXPECT_FLOAT_EQ(base->getTestisCnt(), 40.0f - static_cast<float>(stat.nLoseCnt));
    EXPECT_GT(base->getPoisonTime(), 0.0f);
    // A collision uses up the remaining taps at once, so the item cannot be tapped away while it
    // poisons.
    EXPECT_EQ(hazard->getCnt(), 0);
    EXPECT_FALSE(hazard->isTouch(hazard->getPosition()));
    EXPECT_TRUE(hazard->getIsPoisoning());
    EXPECT_TRUE(hazard->getEffectSprite()->isVisible());
    // The cloud stays for the poison seconds of battle time, then plays out and takes the item away.
    frames(hazard, stat.nPoisonSec * 60 - 10);
    // With 60 frames to a battle second the wait stops 10 frames short of the end of the poison,
    // so the item must still be there.
    EXPECT_EQ(m_nRemoved, 0);
    frames(hazard, 120);
    EXPECT_EQ(m_nRemoved, 1);
    // The base's own poison time has run out too, so the poison does not outlast the cloud.
    EXPECT_FLOAT_EQ(base->getPoisonTime(), 0.0f);
}

TEST_F(HazardTest, LevelsOffTheSheetAreClampedWithALogLine) {
    const std::vector<ESTROGEN_STAT>& rows = DefaultData::getInstance()->vecEstrogenStat;
    ASSERT_EQ(rows.size(), 6u);
    // Each pair is a level and the sheet row it should use. A level in 1..6 uses row level - 1, so
    // 4 uses row 3; 0 and -3 end at row 0, and 9 at row 5.
    for (const auto& [level, row] : std::vector<std::pair<int, size_t>>{{0, 0}, {-3, 0}, {9, 5}, {4, 3}}) {
        // A new capture for each level keeps the line logged for one from counting for the next.
        engine::LogCapture log;
        Estrogen* hazard = item(level);
        EXPECT_EQ(hazard->getStat().nLoseCnt, rows[row].nLoseCnt) << level;
        // The log line is expected for 0, -3 and 9 but not for 4, so a valid level stays quiet.
        EXPECT_EQ(log.contains("is off the sheet"), level < 1 || level > 6);
    }
}

// Walls stay in the shared registry after their test, so they are cleared here before the base
// fixture goes.
class WallTest : public bftest::SceneFixture {
protected:
    void TearDown() override {
        IngameLogicMgr::getInstance()->clear();
        bftest::SceneFixture::TearDown();
    }
};

TEST_F(WallTest, EachLookHasItsObstacleBoxAndTheLineTestRefusesCornerToCornerPassages) {
    WALL_INFO record;
    record.nX = 200;
    record.nY = 100;
    // The look picks the box: 1 and 7 are 36 wide, 2 is 150 wide.
    for (const auto& [look, width] : std::vector<std::pair<int, float>>{{1, 36}, {2, 150}, {7, 36}}) {
        record.nLook = look;
        IngameWall* wall = IngameStageMaker::getInstance()->createWall(record);
        ASSERT_NE(wall, nullptr);
        EXPECT_FLOAT_EQ(wall->getObjectBox().size.width, width) << look;
    }

    // An upright wall box 36 x 150 round (200, 100): x 182..218, y 25..175.
    record.nLook = 1;
    IngameWall* wall = IngameStageMaker::getInstance()->createWall(record);
    m_root->addChild(wall->getWallNode());
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    // isCrossToWall() goes through the registry's walls; the walls made in the loop above were not
    // added, so just this one can block a line.
    registry->addWall(wall);
    struct Case {
        engine::Point a, b;
        bool blocked;
    };
    // A line is blocked when it passes through the inside from one point of the border to another.
    // Running along an edge, touching one corner or lying wholly inside leaves it free.
    const Case cases[] = {
        {{100, 100}, {300, 100}, true},  // straight through
        {{100, 200}, {300, 200}, false}, // above the box
        {{182, 25}, {218, 175}, true},   // corner to opposite corner
        {{146, 61}, {254, 139}, true},   // ... carried on past both corners
        {{100, 25}, {300, 25}, false},   // along the bottom edge
        {{150, 0}, {182, 25}, false},    // touching one corner only
        {{190, 50}, {210, 150}, false},  // inside the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry->isCrossToWall(PT_LINE{c.a, c.b}), c.blocked) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }
}

} // namespace
