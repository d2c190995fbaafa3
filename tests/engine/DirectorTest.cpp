// The director's frame order, scene replacement, game-thread tasks, view conversion and end.
#include <gtest/gtest.h>

#include <thread>

#include "EngineTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Application.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using engine::Node;
using engine::Point;
using enginetest::EngineTest;
using enginetest::JournalNode;
using enginetest::kFrame;

namespace {

// A renderer that writes the frame's calls into the journal.
class JournalRenderer : public engine::Renderer {
public:
    // The journal is borrowed, not owned, so it must outlive the renderer. The tests pass the
    // fixture's journal, the same vector the nodes write to, and that is what lets one list show
    // how renderer calls and node calls interleave.
    explicit JournalRenderer(std::vector<std::string>* journal) : m_journal(journal) {}
    void beginFrame() override { m_journal->push_back("begin"); }
    void endFrame() override { m_journal->push_back("end"); }
    // Stores the rectangle after applying the transform, so a test compares world coordinates
    // rather than the node's own. Each call overwrites the last one, so with several rectangles in
    // a frame only the final one can be checked.
    void drawSolidRect(const engine::AffineTransform& toWorld, const engine::Rect& rect, engine::Color4B color) override {
        m_journal->push_back("rect");
        lastRect = toWorld.apply(rect);
        lastColor = color;
    }
    engine::Rect lastRect;
    engine::Color4B lastColor;

private:
    std::vector<std::string>* m_journal;
};

// A node that writes its draw calls.
class DrawNode : public JournalNode {
public:
    using JournalNode::JournalNode;
    // The returned node belongs to the autorelease pool. It has to be added to a parent before the
    // next frame ends, because the pool drain there drops the creator's reference.
    static DrawNode* create(std::vector<std::string>* journal, const std::string& name) {
        auto* node = new DrawNode(journal, name);
        node->init();
        node->autorelease();
        return node;
    }
    // Writes "<name>:draw" through the base class's note(), so draw entries look like the
    // life-cycle entries. The renderer gets no call from here, and the journal therefore has no
    // "rect" for these nodes.
    void draw(engine::Renderer&, const engine::AffineTransform&) override { note("draw"); }
};

} // namespace

// Gives every stage of a frame one visible entry in a single journal, so the whole order is
// checked by one comparison.
TEST_F(EngineTest, FrameRunsTasksThenSchedulerThenDrawThenDrainsThePool) {
    JournalRenderer renderer(&journal);
    // The renderer is a local of the test body and is gone by the time TearDown runs. TearDown
    // must therefore clear the director's pointer before it steps its closing frame.
    director()->setRenderer(&renderer);
    engine::Scene* scene = engine::Scene::create();
    DrawNode* node = DrawNode::create(&journal, "n");
    scene->addChild(node);
    director()->runWithScene(scene);
    // A scene is entered during a frame, not by runWithScene, so this frame of zero length puts
    // the node on the running scene before it is scheduled. The entries it causes are cleared
    // below.
    director()->stepFrame(0.0f);
    node->scheduleUpdate();

    // Turns the pool drain into a journal entry: the object's only reference is the one given to
    // the pool, so its destructor runs exactly when the pool lets go.
    struct Counted : engine::Ref {
        explicit Counted(std::vector<std::string>* j) : journal(j) {}
        ~Counted() override { journal->push_back("released"); }
        std::vector<std::string>* journal;
    };
    journal.clear();
    // The task runs inside the stepFrame below, while the locals it captures by reference still
    // exist.
    director()->runOnGameThread([&] {
        journal.push_back("task");
        (new Counted(&journal))->autorelease();
    });
    director()->stepFrame(kFrame);
    // "released" is last although the object was autoreleased in the very first stage: whatever is
    // autoreleased during a frame stays usable until that frame's drawing has ended.
    EXPECT_EQ(journal, (std::vector<std::string>{"task", "n:update", "begin", "n:draw", "end", "released"}));
}

// Covers both halves of the task queue's contract: posting only stores the task, and a frame runs
// just the tasks that were queued before it began running them.
TEST_F(EngineTest, TasksFromOtherThreadsRunAtTheNextFrameInArrivalOrder) {
    std::vector<int> order;
    std::thread producer([&] {
        // The index is captured by value because the loop variable changes and is gone before any
        // task runs. The vector is captured by reference and is touched only when the frame runs
        // the tasks.
        for (int i = 0; i < 100; ++i) director()->runOnGameThread([&order, i] { order.push_back(i); });
    });
    // Joining first means all 100 tasks are queued in a known order, and that the task posted
    // below is certain to come after them.
    producer.join();
    EXPECT_TRUE(order.empty()); // nothing runs on the posting thread
    // A task that posts another: the second one waits for the following frame.
    director()->runOnGameThread([&] { director()->runOnGameThread([&] { order.push_back(-1); }); });
    // Runs the 100 tasks and the outer posting task, 101 in all. The inner task is queued while
    // they run and is left for later, which is why the size is 100 and not 101.
    director()->stepFrame(kFrame);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    // The inner task runs now and adds -1 as the last element.
    director()->stepFrame(kFrame);
    EXPECT_EQ(order.back(), -1);
}

// The children are added in the order 1, -1, 0, so a correct result can only come from sorting by
// z and not from insertion order.
TEST_F(EngineTest, ChildrenDrawBelowOrAboveTheirParentByZAndHiddenNodesSkipTheirSubtree) {
    JournalRenderer renderer(&journal);
    director()->setRenderer(&renderer);
    engine::Scene* scene = engine::Scene::create();
    DrawNode* parent = DrawNode::create(&journal, "p");
    DrawNode* below = DrawNode::create(&journal, "below");
    DrawNode* above = DrawNode::create(&journal, "above");
    DrawNode* hidden = DrawNode::create(&journal, "hidden");
    // This child is itself visible. Its absence from the journal shows that hiding a node stops
    // the walk into its subtree, not just the node's own draw call.
    hidden->addChild(DrawNode::create(&journal, "hiddenChild"));
    hidden->setVisible(false);
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    parent->addChild(hidden, 0);
    scene->addChild(parent);
    director()->runWithScene(scene);
    director()->stepFrame(0.0f);
    journal.clear();
    director()->stepFrame(kFrame);
    // A negative z draws before the parent's own content and a positive z after it. The hidden
    // child has z 0, so it would have shown up between "p:draw" and "above:draw".
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "below:draw", "p:draw", "above:draw", "end"}));
}

TEST_F(EngineTest, ColourLayersCoverTheScreenWithTheirColourAndOpacity) {
    JournalRenderer renderer(&journal);
    director()->setRenderer(&renderer);
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    // Opacity ends up as the alpha of the drawn colour: 255 becomes 128 while red, green and blue
    // stay at 255.
    layer->setOpacity(128);
    scene->addChild(layer);
    director()->runWithScene(scene);
    director()->stepFrame(kFrame);
    // The layer is given no size, yet it covers the 1136 x 640 design resolution that SetUp chose,
    // with its corner at the origin.
    EXPECT_EQ(renderer.lastRect, engine::Rect(0, 0, 1136, 640));
    EXPECT_EQ(renderer.lastColor, engine::Color4B(255, 255, 255, 128));
}

// Both nodes are scheduled before the switch, so the journal shows which side of the scheduler
// step the scene change falls on.
TEST_F(EngineTest, ReplacingASceneExitsAndCleansTheOldOneAfterTheSchedulerStep) {
    engine::Scene* first = engine::Scene::create();
    JournalNode* a = JournalNode::create(&journal, "a");
    first->addChild(a);
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), nullptr); // the switch happens in the frame
    director()->stepFrame(0.0f);
    EXPECT_EQ(director()->getRunningScene(), first);

    engine::Scene* second = engine::Scene::create();
    JournalNode* b = JournalNode::create(&journal, "b");
    second->addChild(b);
    a->scheduleUpdate();
    b->scheduleUpdate();
    // The test's own reference keeps the old scene alive after the director drops it, so its count
    // can still be read below. The pool's reference already went in the drain of the previous
    // frame.
    first->retain();
    journal.clear();
    director()->replaceScene(second);
    director()->stepFrame(kFrame);
    // The old scene still gets its update in the frame that replaces it, then exits and is cleaned
    // up before the new one enters. There is no "b:update" because b enters after this frame's
    // scheduler step.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:update", "a:exitStart", "a:exit", "a:cleanup", "b:enter",
                                                 "b:didFinish"}));
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(first->retainCount(), 1u); // the director let go of it
    first->release();
}

// View points count y downwards from the top, design points count it upwards from the bottom, and
// each axis is scaled on its own to fit the frame.
TEST_F(EngineTest, ViewPointsConvertToDesignPointsWithExactFit) {
    struct Case {
        engine::Size frame;
        Point view;
        Point design;
    };
    // In the last case the 800 x 480 frame gives x = 400 * 1136 / 800 = 568. For y, 360 * 640 /
    // 480 = 480 from the top, which is 640 - 480 = 160 from the bottom.
    const Case cases[] = {
        {{1136, 640}, {0, 0}, {0, 640}},
        {{1136, 640}, {1136, 640}, {1136, 0}},
        {{2272, 1280}, {1136, 640}, {568, 320}},
        {{1920, 1080}, {960, 0}, {568, 640}},
        {{800, 480}, {400, 360}, {568, 160}},
    };
    for (const Case& c : cases) {
        director()->setFrameSize(c.frame);
        Point design = director()->convertToDesign(c.view);
        EXPECT_NEAR(design.x, c.design.x, 1e-3f);
        EXPECT_NEAR(design.y, c.design.y, 1e-3f);
        // Converts the computed design point back, so the two functions must be inverses. The view
        // can be up to twice as large as the design (2272 / 1136), which enlarges rounding errors,
        // and the tolerance here is wider.
        Point back = director()->convertToView(design);
        EXPECT_NEAR(back.x, c.view.x, 1e-2f);
        EXPECT_NEAR(back.y, c.view.y, 1e-2f);
        // With exact fit the whole design area is visible whatever the frame's shape, so size and
        // origin do not depend on the case.
        EXPECT_EQ(director()->getVisibleSize(), engine::Size(1136, 640));
        EXPECT_EQ(director()->getVisibleOrigin(), Point(0, 0));
    }
    // An origin set by hand stays until the design resolution is set again. Setting it resets the
    // origin to (0, 0) even when the size and policy are the same as before.
    director()->setVisibleOrigin(Point(80, 0));
    EXPECT_EQ(director()->getVisibleOrigin(), Point(80, 0));
    director()->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ExactFit);
    EXPECT_EQ(director()->getVisibleOrigin(), Point(0, 0));
}

TEST_F(EngineTest, StoppedAnimationRunsNoFramesAndRestartsWithAZeroFrame) {
    double now = 100.0;
    // mainLoop takes its frame time from this clock, unlike stepFrame, which is handed one. The
    // test can thus move time by changing the variable. The clock refers to a local, so it must be
    // removed before the test returns.
    director()->setClock([&] { return now; });
    enginetest::DtNode* node = enginetest::DtNode::create();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    director()->runWithScene(scene);
    director()->mainLoop(); // enters the scene, 0 s
    // Scheduled only after the entering frame, so that frame's 0 s is not among the recorded
    // values.
    node->scheduleUpdate();
    now += 0.02;
    director()->mainLoop();
    director()->stopAnimation();
    // The 30 s pass while the animation is stopped. They must show up neither as a frame of their
    // own nor in the frame time after the restart.
    now += 30.0;
    director()->mainLoop(); // nothing
    director()->startAnimation();
    director()->mainLoop(); // the restart frame counts 0 s, not the 30 s away
    now += 0.01;
    director()->mainLoop();
    // Four loops ran after scheduling, but the stopped one gave no update, which leaves 0.02, 0
    // and 0.01.
    ASSERT_EQ(node->seen.size(), 3u);
    EXPECT_NEAR(node->seen[0], 0.02f, 1e-6f);
    EXPECT_EQ(node->seen[1], 0.0f);
    EXPECT_NEAR(node->seen[2], 0.01f, 1e-6f);
    // The director is shared by all tests, so the clock must not go on pointing at this test's
    // local variable.
    director()->setClock(nullptr);
}

// Separates asking for the end from carrying it out: end() is called first and the following frame
// does the teardown.
TEST_F(EngineTest, EndReleasesTheSceneAndEverythingScheduled) {
    engine::Scene* scene = engine::Scene::create();
    JournalNode* node = JournalNode::create(&journal, "n");
    scene->addChild(node);
    director()->runWithScene(scene);
    director()->stepFrame(0.0f);
    node->scheduleUpdate();
    // Keeps the scene readable after the director has released it. The count of 1 at the bottom is
    // this reference alone.
    scene->retain();
    director()->end();
    // Clearing after end() proves that the exit entries come from the next frame and not from the
    // call itself.
    journal.clear();
    director()->stepFrame(kFrame);
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // The node was scheduled, yet there is no "n:update": the ending frame tears the scene down
    // without running updates on it first.
    EXPECT_EQ(journal, (std::vector<std::string>{"n:exitStart", "n:exit", "n:cleanup"}));
    EXPECT_EQ(scene->retainCount(), 1u);
    scene->release();
}

TEST_F(EngineTest, PurgeRunsEveryHookInOrderUntilRemoved) {
    std::vector<int> calls;
    // The returned id is the only handle for removing the hook. The lambda refers to a local
    // vector, so both hooks have to be removed before the test returns.
    int first = director()->addPurgeHook([&] { calls.push_back(1); });
    int second = director()->addPurgeHook([&] { calls.push_back(2); });
    director()->purgeCachedData();
    director()->removePurgeHook(first);
    director()->purgeCachedData();
    director()->removePurgeHook(second);
    director()->purgeCachedData();
    // The first purge adds 1 and 2, the second only 2 because the first hook is gone, and the
    // third adds nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

// A negative, NaN or infinite frame time does not cancel the frame. The node is still updated,
// with 0 s. A NaN let through would fail the comparison, since NaN is not equal to itself.
TEST_F(EngineTest, OddFrameTimesAreTakenAsZero) {
    enginetest::DtNode* node = enginetest::DtNode::create();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    director()->runWithScene(scene);
    director()->stepFrame(0.0f);
    node->scheduleUpdate();
    director()->stepFrame(-1.0f);
    director()->stepFrame(std::numeric_limits<float>::quiet_NaN());
    director()->stepFrame(std::numeric_limits<float>::infinity());
    EXPECT_EQ(node->seen, (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(EngineTest, ApplicationLaunchesAndForwardsBackgroundAndForeground) {
    // Records the callbacks and lets the test choose the answer to the launch question, which
    // decides what run() returns.
    struct App : engine::Application {
        bool applicationDidFinishLaunching() override {
            calls.push_back("launch");
            return launches;
        }
        void applicationDidEnterBackground() override { calls.push_back("background"); }
        void applicationWillEnterForeground() override { calls.push_back("foreground"); }
        bool launches = true;
        std::vector<std::string> calls;
    };
    {
        // Constructing an application registers it as the instance, and leaving this block
        // destroys it and clears the registration. That is why the instance is null below.
        App app;
        EXPECT_EQ(engine::Application::getInstance(), &app);
        EXPECT_EQ(app.run(), 0);
        app.enterBackground();
        app.enterForeground();
        EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    App failing;
    failing.launches = false;
    // A launch callback that returns false makes run() return 1, where the successful launch above
    // returned 0.
    EXPECT_EQ(failing.run(), 1);
}
