// The focused attack: its share and sound flags, its refusals, the path round a box and along a
// clear line, a replay of the path round the stage's obstacles, and warp units round the target.
#include <cmath>
#include <memory>
#include <vector>

#include "BattleFieldSupport.h"
#include "battle/AITestis.h"
#include "battle/IngameGrpAtkRules.h"
#include "battle/IngameLogicMgr.h"
#include "battle/IngameStageMaker.h"
#include "battle/TadpoleNode.h"
#include "core/GameInfoMgr.h"
#include "engine/platform/SystemSeam.h"

namespace {

// Tests the focused attack at two levels: whole attacks started with goGrpAtk() on real bases, and
// the static path functions of IngameGrpAtkRules with figures worked out by hand. SetUp() hands
// the rules object to the registry, and base() registers each base and fills its gauge, since an
// attack needs a full gauge and empties it. The registry, its attack level and the game speed are
// shared between tests, so TearDown() puts them back before the base fixture goes.
class GroupAttackTest : public bftest::SceneFixture {
protected:
    void SetUp() override {
        bftest::SceneFixture::SetUp();
        GameInfoMgr::getInstance()->setIngameSpd(true, 0);
        IngameLogicMgr::getInstance()->setGrpAtk(IngameGrpAtkRules::getInstance());
        // The level belongs to the shared registry; it is kept here because a test may change it.
        m_level = IngameLogicMgr::getInstance()->getGrpPerIdx();
        m_random = std::make_unique<engine::sys::ScopedRandomSource>(engine::sys::SeededRandom(11));
    }
    void TearDown() override {
        m_random.reset();
        IngameLogicMgr* registry = IngameLogicMgr::getInstance();
        registry->setGrpPerIdx(m_level);
        // SetUp() lent the rules object to the registry; it is taken back and the lists are
        // emptied while the nodes of this test still exist.
        registry->setGrpAtk(nullptr);
        registry->clear();
        GameInfoMgr::getInstance()->setIngameSpd(false, 0);
        bftest::SceneFixture::TearDown();
    }
    AITestis* base(TESTIS_TYPE camp, float x, float y, int count, int type = 1) {
        TESTIS_INFO info;
        info.nX = static_cast<int>(x);
        info.nY = static_cast<int>(y);
        info.nClass = 7;
        info.nStartCnt = count;
        info.nNeutralCnt = count;
        info.nCaptureCnt = 5;
        info.nTadpoleType = type;
        AITestis* made = AITestis::createTestis(camp, info);
        m_root->addChild(made, 2);
        IngameLogicMgr::getInstance()->addTestis(made);
        // Without a full gauge goGrpAtk() is refused, so each base starts ready to attack.
        made->ableGrpWarpAtk();
        return made;
    }
    // Each call asks the registry again, so loops that wait for units().empty() see the units
    // disappear as they hit.
    std::vector<TadpoleNode*> units() const { return IngameLogicMgr::getInstance()->getVecGrpTadpole(); }

    int m_level = 1;
    std::unique_ptr<engine::sys::ScopedRandomSource> m_random;
};

TEST_F(GroupAttackTest, APlayerBaseSendsItsLevelsShareAndOnlyTheFirstFewUnitsSound) {
    IngameLogicMgr::getInstance()->setGrpPerIdx(2);
    AITestis* from = base(TESTIS_TYPE_USER, 200, 300, 37);
    AITestis* to = base(TESTIS_TYPE_COM2, 800, 300, 20);
    IngameLogicMgr::getInstance()->goGrpAtk(from, to);
    // At level 2 a base of 37 sends 11 units and keeps 26.
    EXPECT_FLOAT_EQ(from->getTestisCnt(), 26.0f);
    const std::vector<TadpoleNode*> sent = units();
    ASSERT_EQ(sent.size(), 11u);
    // 11 / 20 is an integer division and gives 0, so the bound is 3: units 0, 1 and 2 have their
    // sound on, the other eight are silent.
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i]->getEffectSound(), i < 11 / 20 + 3) << i;
    // The frame limit makes a unit that never arrives fail the next check instead of hanging the
    // test.
    EXPECT_FALSE(from->getGrpWarpAtk());
    // They swim there and hit.
    for (int f = 0; f < 60 * 40 && !units().empty(); ++f) step(1.0f / 60); // 37 s of engine time
    EXPECT_TRUE(units().empty());
    EXPECT_LT(to->getTestisCnt(), 20.0f);
}

TEST_F(GroupAttackTest, RefusedAttacksDoNothingAndOneAndAHalfUnitsSendNoneButEmptyTheGauge) {
    AITestis* from = base(TESTIS_TYPE_USER, 200, 300, 30);
    AITestis* to = base(TESTIS_TYPE_COM2, 800, 300, 20);
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    registry->goGrpAtk(from, from); // a double tap on one base
    registry->goGrpAtk(from, nullptr);
    // grpAtk() on the base alone uses up the gauge that base() filled and sends nothing, so the
    // next call is refused for the gauge although its target is valid.
    from->grpAtk();                 // gauge not full
    registry->goGrpAtk(from, to);
    EXPECT_FLOAT_EQ(from->getTestisCnt(), 30.0f);
    EXPECT_TRUE(units().empty());

    AITestis* one = base(TESTIS_TYPE_USER, 200, 100, 1);
    registry->goGrpAtk(one, to);
    // A refused attack must not cost anything: a base with one unit keeps its full gauge.
    EXPECT_TRUE(one->getGrpWarpAtk());

    AITestis* small = base(TESTIS_TYPE_USER, 200, 500, 1);
    // Half a unit more lifts the base to 1.5, past the refusal, yet its share still comes to no
    // whole unit.
    small->addTestisCnt(0.5f, small);
    // The gauge is filled again right before the attack, so finding it empty afterwards can only
    // come from goGrpAtk().
    small->ableGrpWarpAtk();
    registry->goGrpAtk(small, to);
    EXPECT_TRUE(units().empty());
    EXPECT_FALSE(small->getGrpWarpAtk());
    EXPECT_FLOAT_EQ(small->getTestisCnt(), 1.5f);
}

TEST_F(GroupAttackTest, DetourRoundABoxAndAClearPathSpreadTheirControlPoints) {
    std::vector<engine::Point> detour;
    IngameGrpAtkRules::caculateInterRect(engine::Point(0, 100), engine::Point(400, 100), engine::Rect(150, 50, 100, 100),
                                         engine::AffineTransform::identity(), detour);
    const std::vector<engine::Point> expected{{140, 100}, {150, 50}, {250, 50}, {270, 100}};
    ASSERT_EQ(detour.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(detour[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(detour[i].y, expected[i].y) << i;
    }
    // The detour ends behind the box, so the caller has to add the target as the last corner.
    detour.push_back(engine::Point(400, 100));
    std::vector<engine::Point> points;
    float duration = 0.0f;
    IngameGrpAtkRules::spreadPath(engine::Point(0, 100), detour, 61.0f, points, duration);
    // The legs are 140, 50.99, 100, 53.85 and 130 long, 474.84 in all. With (int)(d / 50) - 1
    // points inside each leg they add 1, 0, 1, 0 and 1, which with the six corners makes 9.
    EXPECT_EQ(points.size(), 9u);
    EXPECT_NEAR(duration, 61.0f * 0.001f * 474.84f, 0.01f);

    // Nothing in the way: one leg with (int)(d / 50) - 1 points between its ends.
    AITestis* from = base(TESTIS_TYPE_USER, 100, 300, 30);
    AITestis* to = base(TESTIS_TYPE_COM2, 500, 300, 20);
    IngameGrpAtkRules::buildPath(from, to, points, duration);
    // A leg of 400 has 400 / 50 - 1 = 7 inner points, plus its two ends.
    EXPECT_EQ(points.size(), 9u);
    // Row 1 matches the default type of base(). The value is a time per distance, so a greater one
    // means a longer swim.
    const float speed = Testis::getTadpoleClassRow(1).fStat[1];
    EXPECT_NEAR(duration, speed * 0.001f * 400.0f, 0.01f);
}

TEST_F(GroupAttackTest, ACrossingAtTheOriginIsACrossing) {
    engine::Point first, second;
    // The line enters this box at (0, 0), a point that must not be taken for an unset result. The
    // first point is the one nearer the start of the line.
    EXPECT_TRUE(IngameGrpAtkRules::isIntersectLineInRect(engine::Point(-10, 0), engine::Point(30, 0),
                                                         engine::Rect(0, -5, 20, 10), first, second));
    EXPECT_FLOAT_EQ(first.x, 0.0f);
    EXPECT_FLOAT_EQ(second.x, 20.0f);
}

TEST_F(GroupAttackTest, PathGoesRoundBasesAndWallsTheSameWayForTheSameSeed) {
    AITestis* from = base(TESTIS_TYPE_USER, 100, 300, 30);
    AITestis* to = base(TESTIS_TYPE_COM2, 900, 300, 20);
    // This base at x = 300 and the wall at x = 600 both stand on the straight line from 100 to
    // 900, so the path has to leave it for each of them.
    base(TESTIS_TYPE_NEUTRAL, 300, 300, 10, TADPOLE_TYPE_NONE);
    WALL_INFO record{600, 300, 1};
    IngameWall* wall = IngameStageMaker::getInstance()->createWall(record);
    ASSERT_NE(wall, nullptr);
    m_root->addChild(wall->getWallNode(), 2);
    IngameLogicMgr::getInstance()->addWall(wall);
    std::vector<engine::Point> points, again;
    float duration = 0.0f, duration2 = 0.0f;
    IngameGrpAtkRules::buildPath(from, to, points, duration);
    IngameGrpAtkRules::buildPath(from, to, again, duration2);
    // Straight, the 800 would give 800 / 50 - 1 + 2 = 17 points; more than that shows that detours
    // were added.
    ASSERT_GT(points.size(), 17u); // longer than the straight 800 px
    EXPECT_EQ(points.size(), again.size());
    EXPECT_FLOAT_EQ(duration, duration2);
    const engine::Rect box = wall->getObjectBox();
    for (const engine::Point& p : points) {
        // The box is relative to the wall's position, so the point is shifted by (600, 300) first.
        // The comparisons are strict: a point on the edge of the box is allowed.
        const engine::Point local(p.x - 600, p.y - 300);
        EXPECT_FALSE(local.x > box.getMinX() && local.x < box.getMaxX() && local.y > box.getMinY() &&
                     local.y < box.getMaxY())
            << p.x << "," << p.y;
    }
}

TEST_F(GroupAttackTest, WarpUnitsComeIntoViewRoundTheTargetThroughWalls) {
    AITestis* from = base(TESTIS_TYPE_USER, 100, 300, 40, 15);
    AITestis* to = base(TESTIS_TYPE_COM2, 700, 300, 30);
    // The wall stands on the line between the two bases, where it would be in the way of swimming
    // units.
    WALL_INFO record{400, 300, 1};
    IngameWall* wall = IngameStageMaker::getInstance()->createWall(record);
    m_root->addChild(wall->getWallNode(), 2);
    IngameLogicMgr::getInstance()->addWall(wall);
    // Type 15 has to be a warp type, or the rest of the test would check ordinary swimming.
    ASSERT_EQ(from->getTadpoleAtkType(), 2);
    IngameLogicMgr::getInstance()->goGrpAtk(from, to);
    const std::vector<TadpoleNode*> sent = units();
    ASSERT_FALSE(sent.empty());
    // Warp units start on a circle round the target whose radius grows with its shape: 5 for each
    // step of the shape, plus 100.
    const float reach = 5.0f * static_cast<float>(to->getTestisShape()) + 100.0f;
    for (TadpoleNode* unit : sent) {
        // Right after the order they are already placed round the target but not yet shown.
        EXPECT_FALSE(unit->isVisible());
        const engine::Point d = unit->getPosition() - to->getPosition();
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), reach, 0.5f);
    }
    for (int f = 0; f < 60 * 6 && !units().empty(); ++f) step(1.0f / 60);
    EXPECT_TRUE(units().empty());
    EXPECT_LT(to->getTestisCnt(), 30.0f);
}

} // namespace
