// Scheduler order, interval selectors, idempotent and in-update scheduling, pause and resume.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/scene/Scene.h"

using engine::Node;
using engine::Scheduler;
using enginetest::EngineTest;
using enginetest::JournalNode;
using enginetest::kFrame;

namespace {

// Runs the scene with the given nodes on it and steps once so everything has entered.
engine::Scene* runScene(engine::Director* director, std::initializer_list<Node*> nodes) {
    engine::Scene* scene = engine::Scene::create();
    // The nodes must be on the scene before the frame below, whose pool drain drops their
    // creators' references.
    for (Node* node : nodes) scene->addChild(node);
    director->runWithScene(scene);
    director->stepFrame(0.0f);
    // The pointer is borrowed: after the frame's drain the director holds the scene, so it is
    // valid until another scene replaces it.
    return scene;
}

// A node whose interval selector records the frame number and the elapsed time it received.
class TickNode : public Node {
public:
    static TickNode* create() {
        auto* node = new TickNode();
        node->init();
        node->autorelease();
        return node;
    }
    void tick(float dt) {
        // The counter is read at the moment of the call, so the test's own loop variable names the
        // frame. It must be set before the selector can fire, since there is no check for null.
        frames.push_back(*frameCounter);
        received.push_back(dt);
    }
    const int* frameCounter = nullptr;
    std::vector<int> frames;
    std::vector<float> received;
};

} // namespace

// The nodes are scheduled in an order that differs from the expected one, so neither scheduling
// order nor child order alone could produce the result.
TEST_F(EngineTest, UpdatesRunByPriorityThenSchedulingOrderThenIntervalSelectors) {
    JournalNode* late = JournalNode::create(&journal, "late");
    JournalNode* early = JournalNode::create(&journal, "early");
    JournalNode* first = JournalNode::create(&journal, "first");
    JournalNode* second = JournalNode::create(&journal, "second");
    JournalNode* timer = JournalNode::create(&journal, "timer");
    runScene(director(), {late, early, first, second, timer});
    journal.clear();
    // Scheduled before all the others but expected last: interval selectors run after every
    // update, whatever the priorities.
    timer->schedule(engine::selector(&JournalNode::tick));
    late->scheduleUpdateWithPriority(5);
    first->scheduleUpdate();
    second->scheduleUpdate();
    early->scheduleUpdateWithPriority(-3);
    director()->stepFrame(kFrame);
    // Lower priorities run first: -3, then the two plain updates in the order they were scheduled,
    // then 5.
    EXPECT_EQ(journal, (std::vector<std::string>{"early:update", "first:update", "second:update", "late:update",
                                                 "timer:tick"}));
}

TEST_F(EngineTest, IntervalSelectorsFireWhenTheirTimeIsReachedThenCountFromZero) {
    struct Case {
        const char* name;
        float interval;
        // Counts the calls after the first, so 2 gives three calls and 0 gives one.
        unsigned int repeat;
        float delay;
        float timeScale;
        std::vector<int> expectedFrames; // frames (1-based) that fire within 20 frames
    };
    // One frame is 1/60 s. An interval of 0.1 s is reached after 6 frames, or after 3 at time
    // scale 2. With a delay of 0.05 s the first call comes at frame 3 and the next ones 6 frames
    // apart, at 9 and 15. An interval shorter than a frame still fires only once per frame.
    const Case cases[] = {
        {"every frame", 0.0f, Scheduler::kRepeatForever, 0.0f, 1.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                                     11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"0.1 s at 60 fps", 0.1f, Scheduler::kRepeatForever, 0.0f, 1.0f, {6, 12, 18}},
        {"0.1 s at time scale 2", 0.1f, Scheduler::kRepeatForever, 0.0f, 2.0f, {3, 6, 9, 12, 15, 18}},
        {"two repeats", 0.05f, 2, 0.0f, 1.0f, {3, 6, 9}},
        {"once after a delay", 0.0f, 0, 0.2f, 1.0f, {12}},
        {"delay then interval", 0.1f, Scheduler::kRepeatForever, 0.05f, 1.0f, {3, 9, 15}},
        {"interval below a frame", 0.001f, Scheduler::kRepeatForever, 0.0f, 1.0f,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    };
    for (const Case& c : cases) {
        int frame = 0;
        TickNode* node = TickNode::create();
        node->frameCounter = &frame;
        runScene(director(), {node});
        // Set after runScene and before scheduling, so the scale applies to the whole 20 frames
        // that are counted.
        director()->getScheduler()->setTimeScale(c.timeScale);
        node->schedule(engine::selector(&TickNode::tick), c.interval, c.repeat, c.delay);
        // The loop variable is also what the node records, so it has to hold the number of the
        // frame while that frame runs.
        for (frame = 1; frame <= 20; ++frame) director()->stepFrame(kFrame);
        EXPECT_EQ(node->frames, c.expectedFrames) << c.name;
        // Picks the plain 0.1 s case, where neither a delay nor a time scale affects the elapsed
        // time.
        if (c.interval == 0.1f && c.timeScale == 1.0f && c.delay == 0.0f) {
            // The selector receives the time since its last call.
            for (float dt : node->received) EXPECT_NEAR(dt, 0.1f, 1e-5f) << c.name;
        }
        // The scheduler is shared by the cases, so the next one must start at normal speed again.
        director()->getScheduler()->setTimeScale(1.0f);
    }
}

TEST_F(EngineTest, SchedulingTwiceKeepsOneEntryAndRescheduleChangesTheInterval) {
    int frame = 0;
    TickNode* node = TickNode::create();
    node->frameCounter = &frame;
    runScene(director(), {node});
    node->schedule(engine::selector(&TickNode::tick), 0.1f);
    // A second entry for the same selector would fire too and record frame 6 twice.
    node->schedule(engine::selector(&TickNode::tick), 0.1f);
    for (frame = 1; frame <= 6; ++frame) director()->stepFrame(kFrame);
    EXPECT_EQ(node->frames, (std::vector<int>{6}));
    node->schedule(engine::selector(&TickNode::tick), 0.0f);
    // Goes on from 7, where the loop above left the counter. With interval 0 the existing entry
    // fires in each of these frames.
    for (; frame <= 8; ++frame) director()->stepFrame(kFrame);
    EXPECT_EQ(node->frames, (std::vector<int>{6, 7, 8}));

    JournalNode* updater = JournalNode::create(&journal, "u");
    runScene(director(), {updater});
    journal.clear();
    updater->scheduleUpdate();
    // Scheduling the update again is a no-op too, so one frame brings one call.
    updater->scheduleUpdate();
    director()->stepFrame(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"u:update"}));
}

namespace {
// Schedules, unschedules and removes things from inside its own update.
class MeddlingNode : public Node {
public:
    static MeddlingNode* create() {
        auto* node = new MeddlingNode();
        node->init();
        node->autorelease();
        return node;
    }
    // Counts first and then runs the action if there is one, so a test can change the schedule
    // from within the scheduler's own pass.
    void update(float) override {
        ++updates;
        if (action) action(this);
    }
    void tick(float) { ++ticks; }
    int updates = 0;
    int ticks = 0;
    std::function<void(MeddlingNode*)> action;
};
} // namespace

TEST_F(EngineTest, SchedulingFromInsideAnUpdateStartsNextFrameAndUnschedulingStopsAtOnce) {
    MeddlingNode* a = MeddlingNode::create();
    MeddlingNode* b = MeddlingNode::create();
    MeddlingNode* c = MeddlingNode::create();
    runScene(director(), {a, b, c});
    // a is scheduled before b at the same priority, so its action runs before b's turn in the same
    // frame. That order is what makes unscheduling b meaningful.
    a->scheduleUpdate();
    a->action = [&](MeddlingNode* self) {
        // Both new entries must wait for the next frame; b, unscheduled here, must not run now.
        c->scheduleUpdate();
        self->schedule(engine::selector(&MeddlingNode::tick));
        b->unscheduleUpdate();
        self->action = nullptr;
    };
    b->scheduleUpdate();
    // Only a runs. The entries added during the pass are held back, even the interval selector,
    // whose stage of this frame had not come yet when it was added.
    director()->stepFrame(kFrame);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(c->updates, 0);
    EXPECT_EQ(a->ticks, 0);
    // The action has cleared itself, so this frame changes nothing in the schedule. The two new
    // entries run for the first time and b stays silent.
    director()->stepFrame(kFrame);
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(b->updates, 0);
}

TEST_F(EngineTest, NodeRemovedInsideItsOwnUpdateStaysAliveUntilTheUpdateReturns) {
    struct Dying : MeddlingNode {
        ~Dying() override { *deaths += 1; }
        int* deaths = nullptr;
    };
    int deaths = 0;
    // Made without autorelease, so the references are known exactly: one from the creator and one
    // from the scene. Releasing the first leaves the scene as the only owner.
    auto* node = new Dying();
    node->init();
    node->deaths = &deaths;
    engine::Scene* scene = runScene(director(), {node});
    node->release(); // only the scene holds it now
    node->scheduleUpdate();
    node->action = [&](MeddlingNode* self) {
        // Drops the scene's reference, the last one outside the scheduler. This lambda is stored
        // in the node itself, so the node must also live on for the lambda to finish.
        self->removeFromParent();
        // Still alive: the scheduler holds it for the length of this call.
        EXPECT_EQ(deaths, 0);
        // Writes to the node after its removal, which is valid only while the scheduler still
        // holds it.
        self->updates += 100;
    };
    director()->stepFrame(kFrame);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Shows that the entry went with the node, since a leftover one would call a destroyed object.
    director()->stepFrame(kFrame); // nothing left to call
}

// Parent and child have the same interval, so any difference between their frames comes from the
// pauses alone.
TEST_F(EngineTest, PausedNodesNeitherRunNorCountTimeAndResumeWhereTheyStopped) {
    int frame = 0;
    TickNode* parent = TickNode::create();
    TickNode* child = TickNode::create();
    parent->frameCounter = child->frameCounter = &frame;
    parent->addChild(child);
    runScene(director(), {parent});
    parent->schedule(engine::selector(&TickNode::tick), 0.1f);
    child->schedule(engine::selector(&TickNode::tick), 0.1f);
    // Leaves both nodes at 3 of the 6 frames they need, and the counter at 4.
    for (frame = 1; frame <= 3; ++frame) director()->stepFrame(kFrame);
    parent->pauseSchedulerAndActions(); // the child keeps running
    for (; frame <= 9; ++frame) director()->stepFrame(kFrame);
    EXPECT_TRUE(parent->frames.empty());
    EXPECT_EQ(child->frames, (std::vector<int>{6}));
    parent->resumeSchedulerAndActions();
    // The parent's time stood still from frame 4 to 9, so frames 10 to 12 complete its interval.
    // The child counted on and also fires at 12.
    for (; frame <= 12; ++frame) director()->stepFrame(kFrame);
    EXPECT_EQ(parent->frames, (std::vector<int>{12})); // 3 frames before the pause, 3 after

    // This form reaches the child as well. Both stop right after firing at 12, so their elapsed
    // time is zero when frame 13 begins.
    parent->pauseSchedulerAndActionsRecursive();
    for (; frame <= 30; ++frame) director()->stepFrame(kFrame);
    EXPECT_EQ(child->frames, (std::vector<int>{6, 12}));
    parent->resumeSchedulerAndActionsRecursive();
    for (; frame <= 36; ++frame) director()->stepFrame(kFrame);
    // Frames 13 to 30 count for nothing, and six full frames from 31 bring the next call at 36.
    EXPECT_EQ(child->frames, (std::vector<int>{6, 12, 36}));
}

// Follows one scheduled update through entering, removal without clean-up and removal with it. The
// journal is cleared after each move so that only updates remain in it.
TEST_F(EngineTest, SchedulingBeforeEnteringWaitsForTheSceneAndCleanupForgetsIt) {
    JournalNode* node = JournalNode::create(&journal, "n");
    engine::RefPtr<Node> keep(node); // held across the frames' pool drains
    node->scheduleUpdate(); // not on a running scene yet: paused until it enters
    director()->stepFrame(kFrame);
    EXPECT_TRUE(journal.empty());
    // An empty running scene. Adding the node to it makes the node enter at once, which also
    // resumes the waiting update.
    engine::Scene* scene = runScene(director(), {});
    scene->addChild(node);
    journal.clear();
    director()->stepFrame(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"n:update"}));

    // Removed without clean-up: paused, and running again once re-added.
    node->removeFromParentAndCleanup(false);
    journal.clear();
    director()->stepFrame(kFrame);
    EXPECT_TRUE(journal.empty());
    // Nothing is scheduled again here: the entry outlived the removal and runs once the node
    // enters.
    scene->addChild(node);
    journal.clear();
    director()->stepFrame(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"n:update"}));

    // Removed with clean-up: the update is gone for good.
    node->removeFromParent();
    // Entering resumes only what is still scheduled. Clean-up removed the entry, so the node is
    // running but gets no update.
    scene->addChild(node);
    journal.clear();
    director()->stepFrame(kFrame);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(node->isUpdateScheduled());
}

TEST_F(EngineTest, TimeScaleMultipliesEveryUpdatesFrameTime) {
    enginetest::DtNode* node = enginetest::DtNode::create();
    runScene(director(), {node});
    node->scheduleUpdate();
    // A new scale takes effect in the very next frame: at 1.5 the node receives 1.5 / 60 = 0.025
    // s. Only the latest value is compared, because each round adds one.
    for (float scale : {1.0f, 1.5f, 2.25f, 3.0f}) {
        director()->getScheduler()->setTimeScale(scale);
        director()->stepFrame(kFrame);
        EXPECT_FLOAT_EQ(node->seen.back(), kFrame * scale);
    }
}
