// Action timing, the figures of moves, jumps, eases and splines, composition, and safety of
// call-backs that stop actions or remove their node.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::kFrame;

namespace {

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = Scene::create();
        director()->runWithScene(m_scene);
        director()->stepFrame(0.0f); // the scene is on screen from here on
    }
    // A node on the running scene.
    Node* node() {
        Node* n = Node::create();
        m_scene->addChild(n);
        return n;
    }
    Scene* m_scene = nullptr;
};

void expectAt(Node* node, Point expected, const char* what) {
    EXPECT_NEAR(node->getPositionX(), expected.x, 1e-3f) << what;
    EXPECT_NEAR(node->getPositionY(), expected.y, 1e-3f) << what;
}

} // namespace

TEST_F(ActionTest, DelayThenCallBackFiresOnTheFrameItsTimeIsReachedAtEveryBattleSpeed) {
    // The sequence runs from before frame 1; frame 1 counts no time, frame k has counted k - 1
    // steps of dt x scale. Figures include the battle's 2.5 s result delay and 13 s hint delay.
    struct Case {
        float delay;
        float timeScale;
        int expectedFrame;
    };
    const Case cases[] = {
        {3.5f, 1.0f, 211},  {2.5f, 1.0f, 151},  {2.5f, 1.5f, 101}, {2.5f, 2.25f, 68}, {2.5f, 3.0f, 51},
        {0.5f, 2.25f, 15},  {13.0f, 1.5f, 521}, {13.0f, 3.0f, 261}, {0.1f, 1.0f, 7},  {0.0f, 1.0f, 1},
    };
    for (const Case& c : cases) {
        director()->getScheduler()->setTimeScale(c.timeScale);
        int frame = 0;
        int firedAt = -1;
        Node* n = node();
        n->runAction(Sequence::create(DelayTime::create(c.delay), CallFunc::create([&] { firedAt = frame; })));
        for (frame = 1; frame <= 600 && firedAt < 0; ++frame) director()->stepFrame(kFrame);
        EXPECT_EQ(firedAt, c.expectedFrame) << "delay " << c.delay << " at time scale " << c.timeScale;
        n->removeFromParent();
    }
}

TEST_F(ActionTest, AnActionStartedDuringAFrameHasNotMovedAtItsEnd) {
    struct Starter : Node {
        void update(float) override {
            if (!started) runAction(MoveBy::create(1.0f, Point(60, 0)));
            started = true;
        }
        bool started = false;
    };
    auto* n = new Starter();
    n->init();
    m_scene->addChild(n);
    n->release();
    n->scheduleUpdate();
    director()->stepFrame(kFrame); // started in this frame's update
    EXPECT_EQ(n->getPositionX(), 0.0f);
    director()->stepFrame(kFrame); // its first step counts no time
    EXPECT_EQ(n->getPositionX(), 0.0f);
    director()->stepFrame(kFrame);
    EXPECT_NEAR(n->getPositionX(), 1.0f, 1e-4f);
}

TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<void(Node*)> prepare;
        std::function<void(Node*)> check;
    };
    const Case cases[] = {
        {"move to", [] { return MoveTo::create(0.5f, Point(10, 20)); }, [](Node* n) { n->setPosition(100, 100); },
         [](Node* n) { expectAt(n, Point(10, 20), "move to"); }},
        {"move by", [] { return MoveBy::create(0.5f, Point(10, 20)); }, [](Node* n) { n->setPosition(100, 100); },
         [](Node* n) { expectAt(n, Point(110, 120), "move by"); }},
        {"jump to", [] { return JumpTo::create(0.5f, Point(40, 0), 30, 3); }, [](Node*) {},
         [](Node* n) { expectAt(n, Point(40, 0), "jump to"); }},
        {"scale to", [] { return ScaleTo::create(0.5f, 2.0f, -1.0f); }, [](Node*) {},
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
             EXPECT_FLOAT_EQ(n->getScaleY(), -1.0f);
         }},
        {"scale by", [] { return ScaleBy::create(0.5f, 2.0f); }, [](Node* n) { n->setScale(0.5f, -0.5f); },
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f);
             EXPECT_FLOAT_EQ(n->getScaleY(), -1.0f);
         }},
        {"rotate to goes the short way", [] { return RotateTo::create(0.5f, 350.0f); },
         [](Node* n) { n->setRotation(10.0f); }, [](Node* n) { EXPECT_NEAR(n->getRotation(), -10.0f, 1e-3f); }},
        {"rotate by", [] { return RotateBy::create(0.5f, -180.0f); }, [](Node* n) { n->setRotation(30.0f); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), -150.0f, 1e-3f); }},
        {"fade to", [] { return FadeTo::create(0.5f, 64); }, [](Node*) {},
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 64); }},
        {"fade in from any opacity", [] { return FadeIn::create(0.5f); }, [](Node* n) { n->setOpacity(200); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"fade out", [] { return FadeOut::create(0.5f); }, [](Node*) {},
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"hide", [] { return Hide::create(); }, [](Node*) {}, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"show", [] { return Show::create(); }, [](Node* n) { n->setVisible(false); },
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    };
    for (const Case& c : cases) {
        Node* n = node();
        c.prepare(n);
        n->runAction(c.make());
        frames(40);
        SCOPED_TRACE(c.name);
        c.check(n);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, FadeInPassesThroughHalfOpacityHalfWay) {
    Node* n = node();
    n->runAction(FadeIn::create(1.0f));
    frames(1 + 5, 0.1f);
    EXPECT_NEAR(n->getOpacity(), 127, 1);
}

TEST_F(ActionTest, EaseInAndJumpFigures) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        int steps;      // 0.1 s steps after the first (which counts no time)
        Point expected;
    };
    const Case cases[] = {
        {"ease rate 2 at half time", [] { return EaseIn::create(MoveBy::create(1.0f, Point(100, 0)), 2.0f); }, 5,
         {25, 0}},
        {"ease rate 3 at half time", [] { return EaseIn::create(MoveBy::create(1.0f, Point(100, 0)), 3.0f); }, 5,
         {12.5f, 0}},
        {"ease at the end", [] { return EaseIn::create(MoveBy::create(1.0f, Point(100, 40)), 3.0f); }, 10,
         {100, 40}},
        {"jump top of the first of two hops", [] { return JumpBy::create(1.0f, Point(100, 0), 50, 2); }, 2,
         {20, 48}},
        {"jump lands between hops", [] { return JumpBy::create(1.0f, Point(100, 0), 50, 2); }, 5, {50, 0}},
        {"jump down", [] { return JumpBy::create(1.0f, Point(0, 10), -20, 1); }, 5, {0, -15}},
        {"eased jump (the flying items)",
         [] { return EaseIn::create(JumpTo::create(1.5f, Point(90, 0), 30, 1), 3.0f); }, 10, {26.667f, 25.021f}},
    };
    for (const Case& c : cases) {
        Node* n = node();
        n->runAction(c.make());
        frames(1 + c.steps, 0.1f);
        expectAt(n, c.expected, c.name);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, CardinalSplineFollowsTheCurveThroughItsPoints) {
    PointArray* points = PointArray::create();
    RefPtr<PointArray> keep(points); // outlives the first move, which releases it when done
    points->addControlPoint(Point(0, 0));
    points->addControlPoint(Point(100, 0));
    points->addControlPoint(Point(100, 100));
    struct Sample {
        int steps; // 0.1 s steps into a 2 s move
        Point expected;
    };
    // Tension 0 is the Catmull-Rom curve: it passes every point and bulges below the first
    // segment, pulled by the turn ahead.
    const Sample samples[] = {{0, {0, 0}}, {5, {50, -6.25f}}, {10, {100, 0}}, {15, {106.25f, 50}}, {20, {100, 100}}};
    Node* n = node();
    n->setPosition(300, 300); // not on the path: the first step puts it there
    n->runAction(CardinalSplineTo::create(2.0f, points, 0.0f));
    director()->stepFrame(0.1f);
    int done = 0;
    for (const Sample& s : samples) {
        frames(s.steps - done, 0.1f);
        done = s.steps;
        expectAt(n, s.expected, "spline sample");
    }

    // The reverse runs the same curve backwards; the copy is independent of the original.
    CardinalSplineTo* forward = CardinalSplineTo::create(2.0f, points, 0.0f);
    CardinalSplineTo* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    EXPECT_EQ(backward->getPoints()->getControlPointAtIndex(0), Point(100, 100));
    CardinalSplineTo* copy = forward->clone();
    points->replaceControlPoint(Point(-1, -1), 0);
    EXPECT_EQ(copy->getPoints()->getControlPointAtIndex(0), Point(0, 0));
    Node* back = node();
    back->runAction(backward);
    frames(1 + 5, 0.1f);
    expectAt(back, Point(106.25f, 50), "reverse quarter");

    EXPECT_EQ(CardinalSplineTo::create(1.0f, PointArray::create(), 0.0f), nullptr);
}

TEST_F(ActionTest, SequenceRunsEachActionOnceInOrderEvenWhenAStepSpansSeveral) {
    std::vector<std::string> calls;
    Node* n = node();
    n->setVisible(false);
    auto note = [&calls, n](const char* what) {
        return CallFunc::create([&calls, n, what] { calls.push_back(std::string(what) + (n->isVisible() ? "+" : "-")); });
    };
    n->runAction(Sequence::create(note("a"), Show::create(), DelayTime::create(0.2f), note("b"), Hide::create(),
                                  note("c"), MoveBy::create(0.3f, Point(30, 0)), note("d"), nullptr));
    director()->stepFrame(0.1f); // first step: everything up to the delay
    EXPECT_EQ(calls, (std::vector<std::string>{"a-"}));
    EXPECT_TRUE(n->isVisible());
    director()->stepFrame(5.0f); // one long step finishes the rest, in order
    EXPECT_EQ(calls, (std::vector<std::string>{"a-", "b+", "c-", "d-"}));
    expectAt(n, Point(30, 0), "after the move");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
}

TEST_F(ActionTest, SpawnRunsSideBySideAndEndsWithTheLongest) {
    Node* n = node();
    Action* spawn = n->runAction(Spawn::create(MoveBy::create(1.0f, Point(100, 0)), FadeTo::create(0.5f, 0)));
    EXPECT_FLOAT_EQ(static_cast<Spawn*>(spawn)->getDuration(), 1.0f);
    frames(1 + 5, 0.1f);
    EXPECT_EQ(n->getOpacity(), 0);
    expectAt(n, Point(50, 0), "half way");
    frames(5, 0.1f);
    expectAt(n, Point(100, 0), "end");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatRunsTheCountAndRepeatForeverCarriesTimeIntoTheNextRun) {
    int calls = 0;
    Node* n = node();
    n->runAction(Repeat::create(Sequence::create(MoveBy::create(0.1f, Point(10, 0)), CallFunc::create([&] { ++calls; })),
                                3));
    frames(1 + 2, 0.1f);
    EXPECT_EQ(calls, 2);
    frames(5, 0.1f);
    EXPECT_EQ(calls, 3);
    expectAt(n, Point(30, 0), "three moves");

    Node* spinner = node();
    spinner->runAction(RepeatForever::create(RotateBy::create(0.6f, 180.0f)));
    director()->stepFrame(0.1f); // first step
    frames(3, 0.5f);              // 1.5 s: two and a half turns of 180
    EXPECT_NEAR(spinner->getRotation(), 450.0f, 1e-2f);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);

    // A breathing pulse: a sequence repeated forever keeps alternating.
    Node* pulse = node();
    pulse->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(1.2f, 1.15f), ScaleTo::create(1.2f, 1.0f))));
    director()->stepFrame(0.1f);
    frames(12, 0.1f);
    EXPECT_NEAR(pulse->getScale(), 1.15f, 1e-4f);
    frames(12, 0.1f);
    EXPECT_NEAR(pulse->getScale(), 1.0f, 1e-4f);
    frames(6, 0.1f);
    EXPECT_NEAR(pulse->getScale(), 1.075f, 1e-4f);
}

TEST_F(ActionTest, ReversesUndoAndCopiesStartFresh) {
    Node* n = node();
    auto* there = Sequence::create(MoveBy::create(0.5f, Point(20, 10)), RotateBy::create(0.5f, 90.0f),
                                   ScaleBy::create(0.5f, 2.0f), FadeOut::create(0.5f), Hide::create());
    Sequence* back = there->reverse();
    ASSERT_NE(back, nullptr);
    n->runAction(Sequence::create(there, back));
    frames(100, 0.1f);
    expectAt(n, Point(0, 0), "back home");
    EXPECT_NEAR(n->getRotation(), 0.0f, 1e-3f);
    EXPECT_NEAR(n->getScale(), 1.0f, 1e-5f);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_TRUE(n->isVisible());
    // Moves to a place have no reverse, so neither does a sequence holding one.
    EXPECT_EQ(Sequence::create(MoveTo::create(1.0f, Point()), DelayTime::create(1.0f))->reverse(), nullptr);
}

TEST_F(ActionTest, TaggedActionsCanBeFoundAndStoppedAndARunningActionCannotRunTwice) {
    Node* a = node();
    Node* b = node();
    Action* move = MoveBy::create(1.0f, Point(100, 0));
    move->setTag(7);
    a->runAction(move);
    a->runAction(RotateBy::create(1.0f, 90.0f));
    b->runAction(move); // already running on a: refused
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(a->getActionByTag(7), move);
    a->stopActionByTag(7);
    EXPECT_EQ(a->getActionByTag(7), nullptr);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
    frames(1 + 10, 0.1f);
    EXPECT_EQ(a->getPositionX(), 0.0f);
    EXPECT_NEAR(a->getRotation(), 90.0f, 1e-3f);
}

TEST_F(ActionTest, PausedNodesKeepTheirActionsWhereTheyWere) {
    Node* n = node();
    n->runAction(MoveBy::create(1.0f, Point(100, 0)));
    frames(1 + 3, 0.1f);
    n->pauseSchedulerAndActions();
    frames(20, 0.1f);
    expectAt(n, Point(30, 0), "paused");
    n->resumeSchedulerAndActions();
    frames(2, 0.1f);
    expectAt(n, Point(50, 0), "resumed");

    // An action run on a node that is not on the scene waits until the node enters.
    Node* offstage = Node::create();
    RefPtr<Node> keep(offstage);
    offstage->runAction(MoveBy::create(1.0f, Point(100, 0)));
    frames(5, 0.1f);
    EXPECT_EQ(offstage->getPositionX(), 0.0f);
    m_scene->addChild(offstage);
    frames(1 + 5, 0.1f);
    expectAt(offstage, Point(50, 0), "entered");
}

namespace {
struct Mortal : Node {
    explicit Mortal(int* deaths) : m_deaths(deaths) {}
    ~Mortal() override { ++*m_deaths; }
    void selfDestruct() {
        removeFromParent();
        alive = (*m_deaths == 0);
    }
    void arrivedAt(Node* sender) { senders.push_back(sender); }
    int* m_deaths;
    bool alive = false;
    std::vector<Node*> senders;
};
} // namespace

TEST_F(ActionTest, CallBacksMayStopActionsOrRemoveTheirNodeSafely) {
    // A unit's move ends in the base's arrival call-back with the unit, then the unit's own removal.
    int deaths = 0;
    auto* unit = new Mortal(&deaths);
    unit->init();
    auto* base = new Mortal(&deaths);
    base->init();
    m_scene->addChild(unit);
    m_scene->addChild(base);
    unit->release();
    base->release();
    unit->runAction(Sequence::create(MoveTo::create(0.2f, Point(50, 50)), CallFuncN::create(base, &Mortal::arrivedAt),
                                     CallFunc::create(unit, &Mortal::selfDestruct),
                                     CallFunc::create([] { ADD_FAILURE() << "ran after the node was removed"; })));
    frames(1 + 2, 0.1f);
    EXPECT_EQ(base->senders, (std::vector<Node*>{unit}));
    EXPECT_EQ(deaths, 1); // the unit, after its call-back returned
    EXPECT_EQ(m_scene->getChildrenCount(), 1u);
    frames(3, 0.1f);
    // The base counts its death in this body's counter: it leaves now, not in the fixture's tear-down.
    base->removeFromParent();
    EXPECT_EQ(deaths, 2);

    // Stopping every action of the node from inside one of them.
    Node* n = node();
    int after = 0;
    n->runAction(Sequence::create(CallFunc::create([n] { n->stopAllActions(); }), CallFunc::create([&] { ++after; })));
    n->runAction(MoveBy::create(1.0f, Point(10, 0)));
    frames(5, 0.1f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPositionX(), 0.0f);

    // A call-back target stays alive while its action may still call it.
    int targetDeaths = 0;
    auto* target = new Mortal(&targetDeaths);
    Node* runner = node();
    runner->runAction(Sequence::create(DelayTime::create(0.2f), CallFuncN::create(target, &Mortal::arrivedAt)));
    target->release(); // only the action holds it
    frames(1 + 2, 0.1f);
    EXPECT_EQ(targetDeaths, 1); // released with the finished action

    // A member of the target's base class: the node leaves through Node's own removeFromParent.
    int leaverDeaths = 0;
    auto* leaver = new Mortal(&leaverDeaths);
    leaver->init();
    m_scene->addChild(leaver);
    leaver->release();
    leaver->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(leaver, &Node::removeFromParent)));
    frames(1 + 1, 0.1f);
    EXPECT_EQ(leaverDeaths, 1);
}

TEST_F(ActionTest, RepeatForeverWithACallBackThatRemovesItsNode) {
    int deaths = 0;
    auto* n = new Mortal(&deaths);
    n->init();
    m_scene->addChild(n);
    n->release();
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create(n, &Mortal::selfDestruct))));
    frames(5, 0.1f);
    EXPECT_EQ(deaths, 1);
}
