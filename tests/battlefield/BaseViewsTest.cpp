// The base views on the sample pack's animation files: the body's look table and animation rules,
// breathing, selection flash and rings, touch and box; the warp gauge; the flashes; and the views
// driven by real bases through captures and shape changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/AITestis.h"
#include "BattleFieldSupport.h"
#include "battle/IngameLogicMgr.h"
#include "Manager/STSpriteData.h"
#include "battle/TestisBoom.h"
#include "battle/TestisEffect.h"
#include "battle/TestisGauge.h"
#include "battle/TestisGaugeNode.h"
#include "battle/TestisInfoLayer.h"
#include "battle/TestisNode.h"
#include "battle/TestisNodeView.h"
#include "battle/TestisSelectNode.h"
#include "engine/actions/Action.h"
#include "engine/render/Texture2D.h"

using bftest::endsWith;
using engine::Point;
using engine::RefPtr;

namespace {

// Drives the views of the bases in fixed steps of 1/60 s and compares the file, animation, scale
// and visibility they show after an exact number of steps. Some tests build a body or gauge alone
// and push it by hand; others create a real base, whose hits, captures and attacks reach the view
// through the base itself. Both kinds hang their nodes under the fixture's root, because actions
// and self-updating flashes advance only with the running scene. The view factory is shared state,
// installed before each test and emptied after it.
constexpr float kStep = 1.0f / 60.0f;

// Frames of the sample pack's body animations: 0 idle 4, 1 selected 4, 2 hit 3, 3 grow 4,
// 4 shrink 4, 5 drained 4, 6 attack 4; the selection flash 6 frames, the gauge fill 64.
constexpr int kHitFrames = 3;
constexpr int kGrowFrames = 4;
constexpr int kFlashFrames = 6;
constexpr int kFillFrames = 64;
// At 1/60 s a frame of 0.125 s lasts 8 steps.
constexpr int kStepsPerFrame = 8;

// Adds the view factory to the scene fixture, with helpers that build a lone body or a complete
// base.
class BaseViewsTest : public bftest::SceneFixture {
protected:
    void SetUp() override {
        bftest::SceneFixture::SetUp();
        TestisNodeView::install();
    }
    void TearDown() override {
        // The factory outlives the fixture, so it is emptied here; otherwise bases created by
        // later tests would still be given these views.
        TestisView::setFactory({});
        bftest::SceneFixture::TearDown();
    }

    // Builds a body without a base. The camp is set before changedData, which picks the file from
    // camp and shape, and the node is under the root so that its actions run.
    TestisNode* body(TESTIS_SHAPE shape, TESTIS_TYPE camp, bool neutral = false) {
        TestisNode* node = TestisNode::create(shape, neutral, false);
        node->setTestisCamp(camp);
        node->changedData();
        node->setPosition(300, 300);
        m_root->addChild(node);
        return node;
    }
    // `steps` frames of 1/60 s: the engine's actions and self-updating flashes, and the body.
    void run(int steps, TestisNode* node = nullptr) {
        for (int i = 0; i < steps; ++i) {
            // A lone body has no base to update it, so its animation moves only when it is passed
            // in here. Without it, only actions and nodes that schedule themselves advance.
            if (node) node->update(kStep);
            step(kStep);
        }
    }
    // A node without sprite data gives an empty name, so a comparison fails instead of reading
    // through null.
    static std::string fileOf(PXSpriteNode* node) {
        return node->getSpriteData() ? std::string(node->getSpriteData()->getFileName()) : std::string();
    }
    // Builds a base with its view and popup and registers it with the logic manager. The count is
    // both the starting count and the neutral threshold, and a neutral base has no unit type,
    // whatever type is passed.
    AITestis* base(TESTIS_TYPE camp, int count, int cls = 7, int type = 1) {
        TESTIS_INFO info;
        info.nX = 400;
        info.nY = 300;
        info.nClass = cls;
        info.nStartCnt = count;
        info.nNeutralCnt = count;
        info.nCaptureCnt = 12;
        info.nTadpoleType = camp == TESTIS_TYPE_NEUTRAL ? TADPOLE_TYPE_NONE : type;
        AITestis* b = AITestis::createTestis(camp, info);
        m_root->addChild(b, 2);
        IngameLogicMgr::getInstance()->addTestis(b);
        b->addTestisInfo();
        return b;
    }
    // The cast is unchecked and relies on SetUp having installed the factory that makes
    // TestisNodeView objects.
    static TestisNodeView* view(Testis* b) { return static_cast<TestisNodeView*>(b->getView()); }
};

TEST_F(BaseViewsTest, LookTableGivesEachCampShapeAndNeutralTintItsFile) {
    struct Case {
        TESTIS_TYPE camp;
        TESTIS_SHAPE shape;
        bool neutral;
        bool nutrient;
        const char* file;
    };
    // Apart from the neutral tint, the number is a camp base plus the shape and the letter follows
    // the shape: 100 for the user, neutral and none, 901 for COM2, 915 for COM3, 908 for COM4, so
    // COM3 at shape 3 gives 918 and c. A nutrient user body takes COM4's numbers, 908 + 2 = 910.
    // The neutral look uses the base number itself with z, whatever the shape.
    const std::vector<Case> cases = {
        {TESTIS_TYPE_USER, TESTIS_SHAPE_1, false, false, "101_Level_A_a.ap"},
        {TESTIS_TYPE_NEUTRAL, TESTIS_SHAPE_4, false, false, "104_Level_A_d.ap"},
        {TESTIS_TYPE_NONE, TESTIS_SHAPE_6, false, false, "106_Level_A_f.ap"},
        {TESTIS_TYPE_COM2, TESTIS_SHAPE_1, false, false, "902_Level_A_a.ap"},
        {TESTIS_TYPE_COM2, TESTIS_SHAPE_6, false, false, "907_Level_A_f.ap"},
        {TESTIS_TYPE_COM3, TESTIS_SHAPE_3, false, false, "918_Level_A_c.ap"},
        {TESTIS_TYPE_COM4, TESTIS_SHAPE_5, false, false, "913_Level_A_e.ap"},
        {TESTIS_TYPE_USER, TESTIS_SHAPE_2, false, true, "910_Level_A_b.ap"},
        {TESTIS_TYPE_USER, TESTIS_SHAPE_5, true, false, "100_Level_A_z.ap"},
        {TESTIS_TYPE_COM2, TESTIS_SHAPE_1, true, false, "901_Level_A_z.ap"},
        {TESTIS_TYPE_COM3, TESTIS_SHAPE_6, true, false, "915_Level_A_z.ap"},
        {TESTIS_TYPE_COM4, TESTIS_SHAPE_2, true, false, "908_Level_A_z.ap"},
    };
    for (const Case& c : cases) {
        TestisNode* node = TestisNode::create(c.shape, c.neutral, c.nutrient);
        ASSERT_TRUE(node) << c.file;
        node->setTestisCamp(c.camp);
        node->changedData();
        EXPECT_EQ(fileOf(node), c.file);
        EXPECT_EQ(node->m_nSelectedAni, TestisNode::kAniIdle) << c.file;
    }
}

TEST_F(BaseViewsTest, GrowAndShrinkPlayOnTheOldFileAndShowTheNewShapeAtTheirEnd) {
    struct Case {
        const char* name;
        TESTIS_SHAPE from, to;
        int animation;
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"grow", TESTIS_SHAPE_2, TESTIS_SHAPE_3, TestisNode::kAniGrow, "102_Level_A_b.ap", "103_Level_A_c.ap"},
        {"shrink", TESTIS_SHAPE_5, TESTIS_SHAPE_4, TestisNode::kAniShrink, "105_Level_A_e.ap", "104_Level_A_d.ap"},
    };
    for (const Case& c : cases) {
        TestisNode* node = body(c.from, TESTIS_TYPE_USER);
        // The base's order: the new shape, then the look of the current camp and shape.
        node->setTestisType(c.to, TESTIS_TYPE_USER);
        // This call comes while the change of shape is playing, so it must neither swap the file
        // early nor restart the animation.
        node->changedData();
        EXPECT_EQ(node->m_nSelectedAni, c.animation) << c.name;
        EXPECT_EQ(fileOf(node), c.before) << c.name;
        // These 31 steps last 0.517 s, longer than four frames of 0.125 s, and the old file must
        // still show: time left over at a frame change is not carried into the next frame. The
        // 32nd step ends the animation. Shrinking also has four frames, so the same count serves
        // both cases.
        run(kGrowFrames * kStepsPerFrame - 1, node);
        EXPECT_EQ(fileOf(node), c.before) << c.name << ": still on the old file";
        run(1, node);
        EXPECT_EQ(fileOf(node), c.after) << c.name;
        EXPECT_EQ(node->m_nSelectedAni, TestisNode::kAniIdle) << c.name;
    }
}

TEST_F(BaseViewsTest, AnimationRulesProtectHitsDrainsAndCaptures) {
    // A hit is not cut short by selection, and ends in the selected animation.
    TestisNode* node = body(TESTIS_SHAPE_2, TESTIS_TYPE_USER);
    node->setSelectedAni(TestisNode::kAniHit);
    // The selection is remembered although the hit keeps playing, which is why the hit ends in the
    // selected animation and not in idle.
    node->setSelected(true);
    EXPECT_EQ(node->m_nSelectedAni, TestisNode::kAniHit);
    run(kHitFrames * kStepsPerFrame, node);
    EXPECT_EQ(node->m_nSelectedAni, TestisNode::kAniSelected);

    // At shape 1 the same shape drains (animation 5), which nothing interrupts until it ends.
    TestisNode* small = body(TESTIS_SHAPE_1, TESTIS_TYPE_COM2);
    small->setTestisType(TESTIS_SHAPE_1, TESTIS_TYPE_COM2);
    EXPECT_EQ(small->m_nSelectedAni, TestisNode::kAniDrained);
    // The refused hit is dropped, not queued: after the 32 steps of draining the body goes to
    // idle.
    small->setSelectedAni(TestisNode::kAniHit);
    EXPECT_EQ(small->m_nSelectedAni, TestisNode::kAniDrained);
    run(4 * kStepsPerFrame, small);
    EXPECT_EQ(small->m_nSelectedAni, TestisNode::kAniIdle);

    // The neutral look protects only its capture; its selected variants are 3 to 5.
    TestisNode* neutral = body(TESTIS_SHAPE_3, TESTIS_TYPE_NEUTRAL, true);
    neutral->setSelected(true);
    // The neutral file numbers its animations differently, so 3 means selected idle here, while in
    // the camp files it is the growing animation.
    EXPECT_EQ(neutral->m_nSelectedAni, 3);
    neutral->setSelected(false);
    EXPECT_EQ(neutral->m_nSelectedAni, 0);
    neutral->setSelectedAni(TestisNode::kAniAttack);
    // The capture animation is already playing, so this later hit must not replace it.
    neutral->setSelectedAni(TestisNode::kAniHit);
    EXPECT_EQ(neutral->m_nSelectedAni, TestisNode::kAniAttack);
}

TEST_F(BaseViewsTest, BreathingPulsesSmallerWithTheShapeAndPausesWhileShrinking) {
    struct Case {
        TESTIS_SHAPE shape;
        float peak;
    };
    for (const Case& c : std::vector<Case>{{TESTIS_SHAPE_1, 1.15f}, {TESTIS_SHAPE_4, 1.09f}, {TESTIS_SHAPE_6, 1.05f}}) {
        TestisNode* node = body(c.shape, TESTIS_TYPE_USER);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        // The 72 steps of 1.2 s plus one for the late start reach the peak, and 72 more bring the
        // scale back to 1.
        run(73); // 1.2 s: the top of the pulse (an action starts on the frame after it is run)
        EXPECT_NEAR(node->getScale(), c.peak, 1e-3) << c.shape;
        run(72);
        EXPECT_NEAR(node->getScale(), 1.0f, 1e-3) << c.shape;
    }
    TestisNode* neutral = body(TESTIS_SHAPE_2, TESTIS_TYPE_NEUTRAL, true);
    EXPECT_EQ(neutral->getNumberOfRunningActions(), 0u) << "the neutral look does not breathe";
    TestisNode* node = body(TESTIS_SHAPE_3, TESTIS_TYPE_USER);
    node->setTestisType(TESTIS_SHAPE_2, TESTIS_TYPE_USER);
    // The node is not passed, so the shrinking animation cannot end during these steps. Half a
    // second is also short of the 1.2 s peak, so the scale is still rising above 1.
    run(30);
    const float during = node->getScale();
    EXPECT_GT(during, 1.0f) << "the pulse of before goes on while shrinking, no new one starts";
}

TEST_F(BaseViewsTest, SelectionFlashThenTurningRingsAndARingAlignedReleaseFlash) {
    TestisNode* node = body(TESTIS_SHAPE_4, TESTIS_TYPE_USER);
    TestisSelectNode* flash = node->getSelectNode();
    PXSpriteNode* ringA = node->getRingA();
    PXSpriteNode* ringB = node->getRingB();
    run(1); // the flash and rings schedule themselves once they are on the running scene
    EXPECT_FALSE(flash->isVisible());

    node->setSelected(true);
    EXPECT_EQ(node->m_nSelectedAni, TestisNode::kAniSelected);
    EXPECT_TRUE(flash->isVisible());
    EXPECT_EQ(flash->m_nSelectedAni, 0);
    EXPECT_FLOAT_EQ(flash->getScale(), 1.2f);
    // The rings wait for the flash: they appear only when its animation 0 ends, after 6 x 8 = 48
    // steps.
    EXPECT_FALSE(ringA->isVisible());
    run(kFlashFrames * kStepsPerFrame);
    EXPECT_FALSE(flash->isVisible()) << "the flash hides at its end";
    EXPECT_TRUE(ringA->isVisible());
    EXPECT_TRUE(ringB->isVisible());
    run(90); // 1.5 s of 18 s a turn
    // A turn of 360 degrees in 18 s is 20 degrees a second, so 1.5 s gives 30. The tolerance of
    // 0.5 covers a start one frame late, which costs a third of a degree. Ring B turns the
    // opposite way.
    EXPECT_NEAR(ringA->getRotation(), 30.0f, 0.5f);
    EXPECT_NEAR(ringB->getRotation(), -30.0f, 0.5f);

    node->setSelected(false);
    EXPECT_EQ(node->m_nSelectedAni, TestisNode::kAniIdle);
    EXPECT_FALSE(ringA->isVisible());
    EXPECT_EQ(ringA->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(flash->isVisible());
    EXPECT_EQ(flash->m_nSelectedAni, 1);
    // The two rings turn in opposite directions, so it matters that the flash lines up with ring B
    // and not with ring A.
    EXPECT_FLOAT_EQ(flash->getRotation(), ringB->getRotation());
    run(kFlashFrames * kStepsPerFrame);
    EXPECT_FALSE(flash->isVisible());
    // The end of animation 0 shows the rings and the end of animation 1 must not, although the
    // same node plays both.
    EXPECT_FALSE(ringA->isVisible()) << "the release flash brings no rings";
}

TEST_F(BaseViewsTest, TouchUsesTheFramesPartsShrunkTo65PercentAndTheBoxFollowsTheShape) {
    // Shape 1 shows one 64 x 64 part centred on the body: 65 % of it reaches 20.8 from the centre.
    TestisNode* node = body(TESTIS_SHAPE_1, TESTIS_TYPE_USER);
    // Breathing would change the scale and with it the reach, so it is stopped and the scale put
    // back to 1 before the offsets are tried.
    node->stopAllActions();
    node->setScale(1.0f);
    struct Case {
        Point offset;
        bool hit;
    };
    // The area is a square, not a circle: (-20, 20) is about 28 from the centre and still hits.
    // Offsets 22 and 30 lie inside the full part, which reaches 32, but outside the 20.8 that
    // count.
    for (const Case& c : std::vector<Case>{{{0, 0}, true}, {{20, 0}, true}, {{-20, 20}, true}, {{22, 0}, false},
                                           {{0, -22}, false}, {{30, 30}, false}}) {
        EXPECT_EQ(node->isTouch(Point(300, 300) + c.offset), c.hit) << c.offset.x << "," << c.offset.y;
    }
    node->m_nFrame = 40; // beyond the animation: the last frame answers
    EXPECT_TRUE(node->isTouch(Point(300, 300)));

    struct BoxCase {
        TESTIS_SHAPE shape;
        engine::Rect box;
    };
    // The box depends on the shape alone, so these bodies need neither camp nor parent. It need
    // not be centred: shape 4 runs from -55 to 49. No shape gives an empty box.
    for (const BoxCase& c : std::vector<BoxCase>{{TESTIS_SHAPE_1, {-38, -38, 77, 77}},
                                                 {TESTIS_SHAPE_2, {-38, -38, 77, 77}},
                                                 {TESTIS_SHAPE_4, {-55, -55, 104, 104}},
                                                 {TESTIS_SHAPE_6, {-71, -71, 141, 141}},
                                                 {TESTIS_SHAPE_NONE, {0, 0, 0, 0}}}) {
        TestisNode* n = TestisNode::create(c.shape, false, false);
        EXPECT_EQ(n->getBox().origin, c.box.origin) << c.shape;
        EXPECT_EQ(n->getBox().size.width, c.box.size.width) << c.shape;
    }
}

TEST_F(BaseViewsTest, GaugeFillsInItsFramesAndMakesTheBaseReadyEvenWhenHidden) {
    AITestis* b = base(TESTIS_TYPE_USER, 12, 7, 15);
    TestisGauge* gauge = view(b)->getGauge();
    ASSERT_TRUE(gauge);
    EXPECT_TRUE(gauge->isVisible()) << "warp units show their gauge";
    EXPECT_EQ(fileOf(gauge->getBackA()), "353_SpermGage.ap");
    gauge->setVisible(false);
    // The gauge is updated directly, without the scene. These 511 updates stop one short of 64 x 8
    // = 512, and the next one both fills the gauge and makes the base ready.
    for (int i = 0; i < kFillFrames * kStepsPerFrame - 1; ++i) gauge->update(kStep);
    EXPECT_FALSE(b->getGrpWarpAtk());
    EXPECT_EQ(gauge->getFill()->m_nSelectedAni, TestisGaugeNode::kAniFill);
    gauge->update(kStep);
    EXPECT_TRUE(b->getGrpWarpAtk()) << "64 frames of 0.125 s fill it, hidden or not";
    EXPECT_EQ(gauge->getFill()->m_nSelectedAni, TestisGaugeNode::kAniFull);

    // A focused attack empties it; the camp's art restarts it too.
    b->grpAtk();
    // Readiness and the fill have to be reset together, since the base becomes ready again only
    // when the fill completes.
    EXPECT_FALSE(b->getGrpWarpAtk());
    EXPECT_EQ(gauge->getFill()->m_nSelectedAni, TestisGaugeNode::kAniFill);
    EXPECT_EQ(gauge->getFill()->m_nFrame, 0);
    gauge->setHue(Testis::getTestisHue(TESTIS_TYPE_COM3), TESTIS_TYPE_COM3);
    EXPECT_EQ(fileOf(gauge->getBackA()), "924_SpermGage.ap");
    // Only back A takes the camp's file; back B keeps the common one.
    EXPECT_EQ(fileOf(gauge->getBackB()), "353_SpermGage.ap");
}

TEST_F(BaseViewsTest, GaugeBacksTakeTheShapesAnimationsPlaceAndSize) {
    struct Case {
        TESTIS_SHAPE shape;
        int backA, backB;
        float x, scale;
    };
    const std::vector<Case> cases = {
        {TESTIS_SHAPE_1, 2, 3, 1, 0.55f}, {TESTIS_SHAPE_2, 2, 3, 1, 0.6f},  {TESTIS_SHAPE_3, 2, 3, 1, 0.64f},
        {TESTIS_SHAPE_4, 2, 3, 1, 0.68f}, {TESTIS_SHAPE_5, 0, 1, 0, 0.95f}, {TESTIS_SHAPE_6, 2, 3, 0, 0.95f},
        {TESTIS_SHAPE_NONE, 2, 3, 1, 1.0f},
    };
    auto* gauge = new TestisGauge();
    // The RefPtr takes its own reference before release gives up the one from new. In the other
    // order the gauge would be destroyed before init.
    RefPtr<TestisGauge> held(gauge);
    gauge->release();
    gauge->init();
    gauge->initTestisGauge(TESTIS_SHAPE_1);
    m_root->addChild(gauge);
    for (const Case& c : cases) {
        gauge->setTestisShape(c.shape);
        EXPECT_EQ(gauge->getBackA()->m_nSelectedAni, c.backA) << c.shape;
        EXPECT_EQ(gauge->getBackB()->m_nSelectedAni, c.backB) << c.shape;
        EXPECT_EQ(gauge->getBackA()->getPositionX(), c.x) << c.shape;
        // Half a second is 30 steps, plus one for the late start. The next 30 grow the backs to
        // the shape's scale, so each case finishes before the following one starts, and the fill
        // stays at 1 throughout.
        run(31);
        EXPECT_NEAR(gauge->getBackB()->getScale(), 0.2f, 1e-3) << c.shape << ": first it shrinks";
        run(30);
        EXPECT_NEAR(gauge->getBackA()->getScale(), c.scale, 1e-4) << c.shape;
        EXPECT_FLOAT_EQ(gauge->getFill()->getScale(), 1.0f) << c.shape;
    }
}

TEST_F(BaseViewsTest, HitAndImpactFlashesRemoveThemselvesAtTheirEnd) {
    AITestis* b = base(TESTIS_TYPE_COM2, 20);
    const size_t before = m_root->getChildrenCount();
    view(b)->showBoom(m_root, Point(380, 310), 120.0f, 0.9f);
    ASSERT_EQ(m_root->getChildrenCount(), before + 1);
    TestisBoom* boom = nullptr;
    for (engine::Node* child : m_root->getChildren()) {
        // Inside this loop b is the boom being looked for and hides the base of the same name.
        if (auto* b = dynamic_cast<TestisBoom*>(child)) boom = b;
    }
    ASSERT_TRUE(boom);
    EXPECT_EQ(boom->getZOrder(), 2);
    EXPECT_FLOAT_EQ(boom->getRotation(), 120.0f);
    EXPECT_EQ(boom->getPosition(), Point(380, 310));
    view(b)->showImpact(3, 45.0f, 2.0f);
    // Unlike the boom, which goes on the parent passed in, the impact becomes a child of the base
    // and shows up as its last child.
    auto* impact = dynamic_cast<TestisEffect*>(b->getChildren().back());
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->m_nSelectedAni, 3);
    EXPECT_EQ(impact->getZOrder(), 11);
    run(4 * kStepsPerFrame + 1); // both play four frames on their own update
    EXPECT_EQ(m_root->getChildrenCount(), before);
    EXPECT_EQ(dynamic_cast<TestisEffect*>(b->getChildren().back()), nullptr);
}

TEST_F(BaseViewsTest, ANeutralBaseTakesTheLeadersTintAndItsCaptorsArtAfterTheCapture) {
    // Threshold 10: camp 3's hits tint the body first, the capture plays animation 6.
    AITestis* neutral = base(TESTIS_TYPE_NEUTRAL, 10);
    AITestis* attacker = base(TESTIS_TYPE_COM3, 40);
    TestisNode* node = view(neutral)->getBody();
    ASSERT_TRUE(node);
    EXPECT_EQ(fileOf(node), "100_Level_A_z.ap");
    EXPECT_FALSE(view(neutral)->getGauge()->isVisible());
    neutral->addTestisCnt(-4.0f, attacker);
    // The first hit takes 4 of the 10, which is not enough to capture, so the base stays neutral
    // and only its tint changes to that of the leading camp.
    EXPECT_EQ(fileOf(node), "915_Level_A_z.ap");
    EXPECT_EQ(node->m_nSelectedAni, TestisNode::kAniHit);
    // Together the hits make 11, past the threshold of 10. The camp changes at once, but the body
    // keeps the neutral look until the capture animation has ended.
    neutral->addTestisCnt(-7.0f, attacker);
    ASSERT_EQ(neutral->getTestisType(), TESTIS_TYPE_COM3);
    EXPECT_EQ(node->m_nSelectedAni, TestisNode::kAniAttack);
    EXPECT_TRUE(node->getIsNeutral());
    // The base updates its own body here. The limit of 72 steps, 1.2 s, lets the test fail instead
    // of looping forever if the look never changes.
    for (int i = 0; i < 12 * 6 && node->getIsNeutral(); ++i) neutral->update(kStep);
    EXPECT_FALSE(node->getIsNeutral());
    // The shape after the capture is read from the base, not assumed. COM3's files start at 915,
    // so shape 1 would expect 916_Level_A_a.ap and shape 3 would expect 918_Level_A_c.ap.
    const std::string expected = std::string(1, '9') + std::to_string(15 + neutral->getTestisShape()) + "_Level_A_" +
                                 static_cast<char>('a' + neutral->getTestisShape() - 1) + ".ap";
    EXPECT_EQ(fileOf(node), expected);
    EXPECT_TRUE(endsWith(view(neutral)->getInfoLayer()->getBackground()->getTexture()->getPath(),
                         "Battle_Popup.png"));
}

TEST_F(BaseViewsTest, ABaseThatGoesTakesItsPopupOffTheField) {
    AITestis* b = base(TESTIS_TYPE_USER, 12);
    TestisInfoLayer* popup = view(b)->getInfoLayer();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getParent(), m_root);
    // This reference keeps the popup alive so that its parent can still be read once the base is
    // gone.
    RefPtr<TestisInfoLayer> watch(popup);
    step(0.0f); // the creation's autorelease is given up
    // The manager must let go of the base before it is removed, or the base would live on and its
    // popup would stay. The popup hangs on the root and not on the base, so removing the base's
    // own children does not take it away. After the removal b must not be used.
    IngameLogicMgr::getInstance()->clear();
    b->removeFromParentAndCleanup(true); // the field held the only reference
    EXPECT_EQ(watch->getParent(), nullptr);
    for (engine::Node* child : m_root->getChildren()) EXPECT_NE(child, popup);
}

} // namespace
