// The battle field: its set-up, the touch commands as scripts of touch events, the swipe sampler,
// the computer turns and hazard pick-ups, the removal of finished lines and the per-frame order.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/ArrowSprite.h"
#include "battle/BladeTrail.h"
#include "FieldFixture.h"
#include "core/GameInfoMgr.h"
#include "battle/TadpoleNode.h"
#include "battle/TestisInfoLayer.h"
#include "battle/TestisNode.h"
#include "battle/TestisSelectNode.h"
#include "battle/TestisNodeView.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

using engine::Point;
using Strings = std::vector<std::string>;

namespace {

// Player bases A and B on the left, enemies C (camp 2) and D (camp 3) on the right, a neutral N.
const std::vector<bftest::FieldFixture::Base> kLayout = {
    {"A", TESTIS_TYPE_USER, 200, 200, 30},   {"B", TESTIS_TYPE_USER, 200, 450, 12},
    {"C", TESTIS_TYPE_COM2, 900, 200, 20},   {"D", TESTIS_TYPE_COM3, 900, 500, 20},
    {"N", TESTIS_TYPE_NEUTRAL, 600, 450, 10},
};

class IngameLayerTest : public bftest::FieldFixture {
protected:
    // One touch event: 'b'egan, 'm'oved (from the previous point), 'e'nded, 'c'ancelled.
    struct Touch {
        char kind;
        Point at;
    };
    void play(const std::vector<Touch>& script) {
        Point previous;
        for (const Touch& t : script) {
            switch (t.kind) {
            case 'b': m_field->touchBeganEvent(t.at); break;
            case 'm': m_field->touchMoveEvent(previous, t.at); break;
            case 'e': m_field->touchEndEvent(t.at); break;
            case 'c': m_field->touchCancelEvent(t.at); break;
            }
            previous = t.at;
        }
    }
    Strings calls(const std::string& prefix) const {
        Strings out;
        for (const std::string& c : m_log) {
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        }
        return out;
    }
};

TEST_F(IngameLayerTest, TouchScriptsGiveTheirCommandsAndSelections) {
    const Point A(200, 200), B(200, 450), C(900, 200), empty(500, 320);
    struct Case {
        const char* name;
        std::vector<Touch> script;
        Strings lines;     // lines on the field afterwards
        Strings grp;       // focused attacks asked for
        Strings selected;  // bases still selected
        const char* source;
        size_t cutPoints = 0; // swipe points left: a touch away from every base starts a swipe
    };
    const std::vector<Case> cases = {
        {"dragFromOwnBaseToEnemy",
         {{'b', A}, {'m', {400, 200}}, {'m', {700, 200}}, {'m', C}, {'e', C}},
         {"A->C"}, {}, {}, "none"},
        {"dragIntoEmptySpaceKeepsTheSourceForASecondTap",
         {{'b', A}, {'m', {350, 260}}, {'m', empty}, {'e', empty}},
         {}, {}, {"A"}, "A"},
        {"dragOverASecondOwnBaseAndAwayHandsItOver",
         {{'b', A}, {'m', {200, 300}}, {'m', B}, {'m', {260, 450}}, {'m', {600, 300}}, {'m', C}, {'e', C}},
         {"B->C"}, {}, {}, "none"},
        {"dragEndingOnTheSecondOwnBaseAsksForALineThere",
         {{'b', A}, {'m', {200, 300}}, {'m', B}, {'e', B}},
         {"A->B"}, {}, {}, "none"},
        {"tapTapLaunchesAFocusedAttack",
         {{'b', A}, {'e', A}, {'b', C}, {'e', C}},
         {}, {"grp A->C"}, {}, "none"},
        {"tapThenTouchElsewhereLetsGo",
         {{'b', A}, {'e', A}, {'b', empty}, {'e', empty}},
         {}, {}, {}, "none", 1},
        {"aTouchOnAnEnemyBaseCommandsNothing",
         {{'b', C}, {'m', {700, 200}}, {'m', A}, {'e', A}},
         {}, {}, {}, "none"},
        {"cancelReleasesEverything",
         {{'b', A}, {'m', {400, 200}}, {'m', C}, {'c', C}},
         {}, {}, {}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildField(3, kLayout);
        m_log.clear();
        play(c.script);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(calls("grp"), c.grp);
        EXPECT_EQ(selected(), c.selected);
        EXPECT_EQ(nameOf(m_field->getSourceTestis()), c.source);
        EXPECT_EQ(m_field->getTargetTestis(), nullptr);
        EXPECT_FALSE(m_field->getArrow()->isVisible()) << "no arrow once the finger is off";
        EXPECT_EQ(m_field->getCutPoints().size(), c.cutPoints);
    }
}

TEST_F(IngameLayerTest, DuringADragTheArrowFollowsAndTheBaseUnderTheFingerIsTheOnlyTarget) {
    buildField(3, kLayout);
    m_field->touchBeganEvent(Point(200, 200));
    EXPECT_TRUE(m_field->getArrow()->isVisible());
    EXPECT_EQ(m_field->getArrow()->getStartPoint(), Point(200, 200));
    m_field->touchMoveEvent(Point(200, 200), Point(600, 450)); // onto the neutral base
    EXPECT_EQ(m_field->getTargetTestis(), base("N"));
    EXPECT_EQ(selected(), (Strings{"A", "N"}));
    // 472 points away: 45 pieces, the head 450 points along the way to the finger.
    const Point head = Point(200, 200) + Point(400, 250).normalized() * 450.0f;
    EXPECT_NEAR(m_field->getArrow()->getLastPoint().x, head.x, 0.01);
    EXPECT_NEAR(m_field->getArrow()->getLastPoint().y, head.y, 0.01);
    // Moving on the same target keeps its selection flash running.
    TestisNodeView* view = static_cast<TestisNodeView*>(base("N")->getView());
    frames(12); // 0.3 s of engine time: the flash is two frames in
    const int flashFrame = view->getBody()->getSelectNode()->m_nFrame;
    ASSERT_GT(flashFrame, 0);
    m_field->touchMoveEvent(Point(600, 450), Point(605, 452));
    EXPECT_EQ(view->getBody()->getSelectNode()->m_nFrame, flashFrame);
    EXPECT_TRUE(base("N")->getIsSelected());
    m_field->touchMoveEvent(Point(605, 452), Point(900, 500)); // straight onto D
    EXPECT_EQ(m_field->getTargetTestis(), base("D"));
    EXPECT_EQ(selected(), (Strings{"A", "D"}));
    m_field->touchEndEvent(Point(900, 500));
    EXPECT_EQ(lines(), (Strings{"A->D"}));
}

TEST_F(IngameLayerTest, TheArrowTurnsRedWhileTheLineItAnnouncesWouldCrossAWall) {
    WALL_INFO wall;
    wall.nX = 550;
    wall.nY = 200; // 40 x 200 across the way from A to C
    buildField(3, kLayout, {wall});
    m_field->touchBeganEvent(Point(200, 200));
    m_field->touchMoveEvent(Point(200, 200), Point(450, 210));
    frames(1);
    EXPECT_FALSE(m_field->getArrow()->getIsCross());
    m_field->touchMoveEvent(Point(450, 210), Point(800, 220));
    frames(1);
    EXPECT_TRUE(m_field->getArrow()->getIsCross());
    EXPECT_EQ(m_field->getArrow()->getHeadSprite()->getColor(), engine::Color3B(255, 0, 0));
    m_field->touchMoveEvent(Point(800, 220), Point(500, 320));
    frames(1);
    EXPECT_FALSE(m_field->getArrow()->getIsCross());
    // Dropped on C beyond the wall, the drag asks for a line the registry refuses.
    m_field->touchMoveEvent(Point(500, 320), Point(900, 200));
    m_field->touchEndEvent(Point(900, 200));
    EXPECT_TRUE(lines().empty());
}

TEST_F(IngameLayerTest, AHandedOverDragShowsItsNewSourceSelected) {
    buildField(3, kLayout);
    play({{'b', {200, 200}}, {'m', {200, 300}}, {'m', {200, 450}}, {'m', {260, 450}}});
    EXPECT_EQ(m_field->getSourceTestis(), base("B"));
    EXPECT_EQ(selected(), (Strings{"B"}));
    EXPECT_EQ(m_field->getArrow()->getStartPoint(), Point(200, 450));
    EXPECT_TRUE(m_field->getArrow()->isVisible());
}

TEST_F(IngameLayerTest, ASwipeCutsThePlayersLineItCrossesOneSegmentPerSample) {
    buildField(3, kLayout);
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    registry->addConnectTestis(base("A"), base("C"), m_field);
    registry->addConnectTestis(base("D"), base("N"), m_field);
    ASSERT_EQ(lines(), (Strings{"A->C", "D->N"}));
    // Held: a cut line without units leaves the field at the next frame.
    const engine::RefPtr<ConnectTestis> player(registry->getVecConnectTestis()[0]);
    const engine::RefPtr<ConnectTestis> computer(registry->getVecConnectTestis()[1]);
    // Down the field at x 750: the player's line at y 200, the computer's at about y 475.
    play({{'b', {750, 100}}, {'m', {750, 110}}, {'m', {750, 130}}, {'m', {750, 160}}, {'m', {750, 250}},
          {'m', {750, 560}}, {'e', {750, 570}}});
    // Kept: 100, 130, 160, 250, 560 (the move to 110 was too short) and the lift at 570.
    EXPECT_EQ(m_field->getCutPoints().size(), 6u);
    frames(2); // segments 100-130 and 130-160
    EXPECT_FALSE(player->getIsDisconnect());
    frames(1); // 160-250 crosses the player's line, after the finger has lifted
    EXPECT_TRUE(player->getIsDisconnect());
    frames(5);
    EXPECT_FALSE(computer->getIsDisconnect()) << "a computer line the player does not answer stays";
    EXPECT_EQ(lines(), (Strings{"D->N"}));
    EXPECT_EQ(m_field->getCutPoints().size(), 1u);
    EXPECT_FALSE(m_field->getBladeTrail()->getPoints().empty());
}

TEST_F(IngameLayerTest, ATouchThatBeginsOnAHazardItemSwallowsTheWholeTouch) {
    ESTROGEN_INFO item;
    item.nX = 600;
    item.nY = 100;
    item.nCopies = 1;
    item.nLevel = 1;
    buildField(3, kLayout, {}, {item});
    ASSERT_EQ(m_objects.made.size(), 1u);
    m_log.clear();
    play({{'b', {605, 100}}, {'m', {700, 150}}, {'m', {200, 200}}, {'e', {200, 200}}});
    EXPECT_EQ(calls("tap"), (Strings{"tap"}));
    EXPECT_TRUE(m_field->getIsEstrogenTouched());
    EXPECT_TRUE(m_field->getCutPoints().empty());
    EXPECT_TRUE(m_field->getBladeTrail()->getPoints().empty());
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(m_field->getSourceTestis(), nullptr);
    // With its last tap gone the item takes no more touches: the next one is a swipe.
    play({{'b', {605, 100}}, {'e', {640, 100}}});
    EXPECT_EQ(calls("tap"), (Strings{"tap"}));
    EXPECT_EQ(m_field->getCutPoints().size(), 2u);
}

TEST_F(IngameLayerTest, SetUpBuildsTheStageInItsOrder) {
    WALL_INFO wall;
    wall.nX = 550;
    wall.nY = 320;
    wall.nLook = 2;
    ESTROGEN_INFO item;
    item.nX = 560;
    item.nY = 600;
    item.nCopies = 3;
    item.nLevel = 2;
    buildField(9, kLayout, {wall}, {item});
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    // Camps 0 to 4 in this order, each in its list's order.
    Strings order;
    for (Testis* b : registry->getVecTestis()) order.push_back(nameOf(b));
    EXPECT_EQ(order, (Strings{"A", "B", "N", "C", "D"}));
    for (Testis* b : registry->getVecTestis()) {
        EXPECT_EQ(b->getParent(), m_field);
        EXPECT_EQ(b->getZOrder(), 2);
        TestisInfoLayer* popup = static_cast<TestisNodeView*>(b->getView())->getInfoLayer();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->getParent(), m_field);
        EXPECT_EQ(popup->getZOrder(), 11);
    }
    // Stage 9 shows background "C" (stage modulo 7), under everything.
    auto* background = dynamic_cast<engine::Sprite*>(m_field->getChildren().front());
    ASSERT_TRUE(background && background->getTexture());
    EXPECT_TRUE(bftest::endsWith(background->getTexture()->getPath(), "Source/Background/C.jpg"));
    EXPECT_EQ(background->getPosition(), Point(568, 320));
    EXPECT_EQ(m_field->getBladeTrail()->getZOrder(), 1);
    EXPECT_EQ(m_field->getBladeTrail()->getMaximumPoint(), 15);
    EXPECT_TRUE(m_field->getBladeTrail()->getAutoDim());
    EXPECT_EQ(m_field->getArrow()->getZOrder(), 1);
    EXPECT_EQ(m_field->getArrow()->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_FALSE(m_field->getArrow()->isVisible());
    ASSERT_EQ(registry->getVecWall().size(), 1u);
    EXPECT_EQ(registry->getVecWall()[0]->getWallNode()->getZOrder(), 2);
    EXPECT_EQ(registry->getVecWall()[0]->getWallNode()->getPosition(), Point(550, 320));
    ASSERT_EQ(registry->getVecEstrigen().size(), 3u) << "one item per copy";
    for (bftest::FakeHazard* h : m_objects.made) {
        EXPECT_EQ(h->getZOrder(), 3);
        EXPECT_EQ(h->getPosition(), Point(560, 600)) << "copies start together";
    }
    EXPECT_EQ(m_objects.lastClock, &m_fClock);

    // Stage 0 shows "A"; a stage with walls but no maker installed leaves them out with a log line.
    IngameLayer::setStageObjects(nullptr);
    engine::LogCapture capture;
    buildField(0, kLayout, {wall}, {item});
    background = dynamic_cast<engine::Sprite*>(m_field->getChildren().front());
    EXPECT_TRUE(bftest::endsWith(background->getTexture()->getPath(), "Source/Background/A.jpg"));
    EXPECT_TRUE(registry->getVecWall().empty());
    EXPECT_TRUE(capture.contains("no wall maker"));
}

TEST_F(IngameLayerTest, ComputerTurnsOpenLinesOrLaunchFocusedAttacksByTheirRecords) {
    std::vector<Base> layout = kLayout;
    layout[2].count = 30;  // C holds two lines
    layout[3].atkType = 2; // D attacks only with focused attacks
    WALL_INFO wall;
    wall.nX = 550;
    wall.nY = 200;
    buildField(3, layout, {wall});
    m_comAI.targets[base("C")] = base("A");
    m_comAI.targets[base("D")] = base("B");
    m_log.clear();
    frames(2); // the first decisions come after 0.01 battle seconds
    EXPECT_EQ(calls("grp"), (Strings{"grp D->B"}));
    EXPECT_TRUE(lines().empty()) << "the wall between C and A refuses the line";
    EXPECT_EQ(calls("ai"), (Strings{"ai C", "ai D"}));

    // Without the wall the next turn of C opens the line; five battle seconds later it asks again.
    buildField(3, layout);
    m_comAI.targets.clear();
    m_comAI.targets[base("C")] = base("A");
    frames(2);
    EXPECT_EQ(lines(), (Strings{"C->A"}));
    m_log.clear();
    frames(60 * 5 + 2);
    EXPECT_EQ(calls("ai C").size(), 1u);
    EXPECT_EQ(lines(), (Strings{"C->A"})) << "an existing line is not asked for again";
}

TEST_F(IngameLayerTest, HazardItemsPoisonThePlayerBaseTheyReachOnceTheyAreInView) {
    struct Case {
        const char* name;
        Point at;
        bool shown;
        int taps;
        Strings poisoned;
    };
    // A has 30 units (shape 3): its pick-up reach is 45 + 15 = 60.
    const std::vector<Case> cases = {
        {"withinReach", {255, 200}, true, 2, {"poison A"}},
        {"justOutside", {261, 200}, true, 2, {}},
        {"stillWaitingForItsDelay", {230, 200}, false, 2, {}},
        {"broken", {230, 200}, true, 0, {}},
        {"enemyBasesPickNothingUp", {930, 200}, true, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ESTROGEN_INFO item;
        item.nX = static_cast<int>(c.at.x);
        item.nY = static_cast<int>(c.at.y);
        item.nCopies = 1;
        m_objects.made.clear();
        buildField(3, kLayout, {}, {item});
        m_objects.made[0]->shown = c.shown;
        m_objects.made[0]->taps = c.taps;
        m_log.clear();
        frames(3);
        EXPECT_EQ(calls("poison"), c.poisoned);
    }
}

TEST_F(IngameLayerTest, AFinishedLineLeavesTheRegistryAndTheFieldAtTheNextFrame) {
    buildField(3, kLayout);
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    registry->addConnectTestis(base("A"), base("C"), m_field);
    ConnectTestis* line = registry->getVecConnectTestis().at(0);
    engine::RefPtr<ConnectTestis> watch(line);
    frames(1);
    line->disconnect(base("A")->getPosition()); // before any unit: nothing left on it
    EXPECT_EQ(line->getChildrenCount(), 0u);
    frames(1);
    EXPECT_TRUE(registry->getVecConnectTestis().empty());
    EXPECT_EQ(watch->getParent(), nullptr);
}

TEST_F(IngameLayerTest, MembersThatLeaveDuringTheWalkStayAliveToTheEndOfTheirTurn) {
    ESTROGEN_INFO item;
    item.nX = 600;
    item.nY = 100;
    item.nCopies = 2;
    buildField(3, kLayout, {}, {item});
    // The first item breaks during its own update, when the field holds it alone.
    step(0.0f); // the creation's autorelease is given up
    m_objects.made[0]->removeInUpdate = true;
    m_log.clear();
    frames(1);
    EXPECT_EQ(calls("hazard"), (Strings{"hazard", "hazard"})) << "both items finished their turn";
    EXPECT_EQ(IngameLogicMgr::getInstance()->getVecEstrigen().size(), 1u);
    m_log.clear();
    frames(1);
    EXPECT_EQ(calls("hazard"), (Strings{"hazard"}));

    // A focused-attack unit whose death animation ends inside the field's update removes itself.
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    TadpoleNode* unit = TadpoleNode::create(static_cast<TADPOLE_TYPE>(1));
    ASSERT_TRUE(unit);
    unit->m_pTarget = registry;
    unit->m_pfnSelector = engine::selector(&IngameLogicMgr::removeTadpole);
    m_field->addChild(unit, 1);
    registry->addGrpTadpole(unit);
    step(0.0f); // the creation's autorelease is given up: the field holds the unit alone
    unit->setEffect(false);
    for (int i = 0; i < 60 && !registry->getVecGrpTadpole().empty(); ++i) frames(1);
    EXPECT_TRUE(registry->getVecGrpTadpole().empty());
}

TEST_F(IngameLayerTest, AFieldHeldByValueLeavesItsOwnerSafely) {
    // A battle scene keeps its field as a member and adds it as a child.
    struct Owner : engine::Node {
        IngameLayer field;
    };
    GameInfoMgr::getInstance()->setStageInfo(3);
    auto* owner = new Owner();
    owner->init();
    owner->field.setBattleTime(&m_fClock);
    ASSERT_TRUE(owner->field.initIngameLayer());
    owner->addChild(&owner->field);
    m_root->addChild(owner);
    owner->release();
    step(1.0f / 60.0f);
    // Destroying the owner destroys its member before its node part lets go of its children.
    owner->removeFromParentAndCleanup(true);
    step(1.0f / 60.0f);
    EXPECT_TRUE(IngameLogicMgr::getInstance()->getVecTestis().empty()) << "the bases went with the field";
}

// A base view that records the base's update and the impacts of lines on it.
class LoggingView : public TestisNodeView {
public:
    LoggingView(bftest::CallLog* log, std::map<const Testis*, std::string>* names) : m_log(log), m_names(names) {}
    void initView(Testis* base, TESTIS_SHAPE shape, TESTIS_TYPE camp) override {
        m_base = base;
        TestisNodeView::initView(base, shape, camp);
    }
    void updateBody(float dt) override {
        m_log->push_back("base " + (*m_names)[m_base]);
        TestisNodeView::updateBody(dt);
    }
    void showImpact(int animation, float rotation, float scale) override {
        m_log->push_back("line impact on " + (*m_names)[m_base]);
        TestisNodeView::showImpact(animation, rotation, scale);
    }

private:
    bftest::CallLog* m_log;
    std::map<const Testis*, std::string>* m_names;
    Testis* m_base = nullptr;
};

// A focused-attack unit that records its update.
class LoggingUnit : public TadpoleNode {
public:
    static LoggingUnit* make(bftest::CallLog* log) {
        auto* unit = new LoggingUnit();
        unit->initWithFile("321_MiniSperm_A.ap");
        unit->autorelease();
        unit->m_log = log;
        return unit;
    }
    void update(float dt) override {
        m_log->push_back("unit");
        TadpoleNode::update(dt);
    }

private:
    bftest::CallLog* m_log = nullptr;
};

TEST_F(IngameLayerTest, EachFrameRunsTheFieldInItsFixedOrder) {
    IngameLayer::setTestisViews([this](Testis*) { return std::unique_ptr<TestisView>(new LoggingView(&m_log, &m_names)); });
    WALL_INFO wall;
    wall.nX = 560;
    wall.nY = 620;
    ESTROGEN_INFO item;
    item.nX = 255;
    item.nY = 200;
    item.nCopies = 1;
    // Two bases close together, so the line between them grows in one segment.
    buildField(3, {{"A", TESTIS_TYPE_USER, 200, 200, 30}, {"C", TESTIS_TYPE_COM2, 230, 200, 20}}, {wall}, {item});
    m_objects.made[0]->keepTaps = true;
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    LoggingUnit* unit = LoggingUnit::make(&m_log);
    m_field->addChild(unit, 1);
    registry->addGrpTadpole(unit);
    registry->addConnectTestis(base("A"), base("C"), m_field);
    ASSERT_EQ(lines(), (Strings{"A->C"}));

    bool impact = false;
    for (int frame = 0; frame < 10 && !impact; ++frame) {
        m_log.clear();
        frames(1);
        for (const std::string& call : m_log) impact = impact || call == "line impact on C";
    }
    ASSERT_TRUE(impact);
    // Bases in list order, each with its computer turn and hazard pick-up, then lines, walls,
    // hazard items and focused-attack units.
    EXPECT_EQ(m_log, (Strings{"base A", "poison A", "base C", "ai C", "line impact on C", "wall", "hazard", "unit"}));
}

} // namespace
