// Scene changes through the fade transition: what each scene receives while it runs, what is drawn,
// and a second change asked for during the first.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::JournalNode;
using enginetest::kFrame;

namespace {

// A scene with one recording node that updates every frame and runs a long move.
struct Stage {
    Scene* scene;
    JournalNode* node;
};

class TransitionTest : public EngineTest {
protected:
    Stage stage(const std::string& name) {
        Scene* scene = Scene::create();
        JournalNode* node = JournalNode::create(&journal, name);
        scene->addChild(node);
        node->scheduleUpdate();
        node->runAction(MoveBy::create(100.0f, Point(100, 0)));
        return {scene, node};
    }
    int countIn(const std::string& entry) const { return static_cast<int>(std::count(journal.begin(), journal.end(), entry)); }
};

// Records the colour over the screen and which scene drew beneath it.
class FadeRenderer : public Renderer {
public:
    void beginFrame() override { scenes.clear(); }
    void endFrame() override {}
    void drawSolidRect(const AffineTransform&, const Rect&, Color4B color) override { overlay = color; }
    Color4B overlay;
    std::vector<std::string> scenes;
};

class Marker : public Node {
public:
    Marker(FadeRenderer* renderer, std::string name) : m_renderer(renderer), m_name(std::move(name)) {}
    void draw(Renderer&, const AffineTransform&) override { m_renderer->scenes.push_back(m_name); }

private:
    FadeRenderer* m_renderer;
    std::string m_name;
};

} // namespace

TEST_F(TransitionTest, TheOutgoingSceneFreezesAndTheIncomingOneRunsUntilTheFadeEnds) {
    Stage out = stage("out");
    director()->runWithScene(out.scene);
    director()->stepFrame(0.0f);
    director()->stepFrame(kFrame);
    director()->stepFrame(kFrame);
    RefPtr<Scene> keepOut(out.scene);

    Stage in = stage("in");
    journal.clear();
    director()->replaceScene(TransitionFade::create(1.0f, in.scene));
    director()->stepFrame(kFrame); // the change starts at the end of this frame
    EXPECT_EQ(journal, (std::vector<std::string>{"out:update", "out:exitStart", "out:exit", "in:enter"}));
    EXPECT_TRUE(director()->isTransitionRunning());
    EXPECT_TRUE(director()->getTouchDispatcher()->isSuspended());
    const float outX = out.node->getPositionX();
    EXPECT_GT(outX, 0.0f);

    journal.clear();
    for (int i = 0; i < 30; ++i) director()->stepFrame(kFrame);
    EXPECT_EQ(countIn("out:update"), 0);        // no more updates for the outgoing scene
    EXPECT_EQ(out.node->getPositionX(), outX);  // nor actions
    EXPECT_EQ(countIn("in:update"), 30);        // the incoming scene runs
    EXPECT_EQ(countIn("in:didFinish"), 0);
    EXPECT_EQ(keepOut->retainCount(), 2u);      // the transition still holds it

    for (int i = 0; i < 31; ++i) director()->stepFrame(kFrame);
    EXPECT_EQ(countIn("in:didFinish"), 1);
    EXPECT_EQ(countIn("out:cleanup"), 1);
    EXPECT_FALSE(director()->isTransitionRunning());
    EXPECT_EQ(director()->getRunningScene(), in.scene);
    EXPECT_FALSE(director()->getTouchDispatcher()->isSuspended());
    EXPECT_EQ(keepOut->retainCount(), 1u); // released by the transition
}

TEST_F(TransitionTest, TheFadeCoversTheOldSceneThenUncoversTheNewOne) {
    FadeRenderer renderer;
    director()->setRenderer(&renderer);
    Scene* out = Scene::create();
    auto* outMarker = new Marker(&renderer, "out");
    out->addChild(outMarker);
    outMarker->release();
    director()->runWithScene(out);
    director()->stepFrame(0.0f);
    Scene* in = Scene::create();
    auto* inMarker = new Marker(&renderer, "in");
    in->addChild(inMarker);
    inMarker->release();
    director()->replaceScene(TransitionFade::create(1.0f, in, Color3B(255, 255, 255)));
    director()->stepFrame(kFrame);
    struct Expect {
        int frames;
        const char* scene;
        int opacity;
    };
    // The first frame after the start counts no time; frame n has counted n - 1 steps. The colour
    // covers everything at half time, when the new scene takes the old one's place beneath it.
    const Expect checkpoints[] = {{1, "out", 0}, {16, "out", 127}, {31, "in", 255}, {46, "in", 127}};
    int done = 0;
    for (const Expect& e : checkpoints) {
        for (; done < e.frames; ++done) director()->stepFrame(kFrame);
        ASSERT_EQ(renderer.scenes.size(), 1u);
        EXPECT_EQ(renderer.scenes[0], e.scene) << "frame " << e.frames;
        EXPECT_NEAR(renderer.overlay.a, e.opacity, 1) << "frame " << e.frames;
        EXPECT_EQ(renderer.overlay.r, 255);
    }
    for (; done < 61; ++done) director()->stepFrame(kFrame);
    EXPECT_EQ(director()->getRunningScene(), in);
    renderer.overlay = Color4B(1, 2, 3, 4);
    director()->stepFrame(kFrame);
    EXPECT_EQ(renderer.scenes, (std::vector<std::string>{"in"}));
    EXPECT_EQ(renderer.overlay, Color4B(1, 2, 3, 4)); // no colour any more
}

TEST_F(TransitionTest, ASecondChangeDuringAFadeCompletesTheFirstAndStartsFromItsNewScene) {
    Stage first = stage("first");
    director()->runWithScene(first.scene);
    director()->stepFrame(0.0f);
    Stage second = stage("second");
    director()->replaceScene(TransitionFade::create(1.0f, second.scene));
    for (int i = 0; i < 10; ++i) director()->stepFrame(kFrame);
    journal.clear();

    // Mid-fade, another fade (a second tap, say): the first change completes at once.
    Stage third = stage("third");
    director()->replaceScene(TransitionFade::create(1.0f, third.scene));
    director()->stepFrame(kFrame);
    EXPECT_EQ(countIn("first:cleanup"), 1);
    EXPECT_EQ(countIn("second:didFinish"), 1);
    EXPECT_EQ(countIn("second:exit"), 1);
    EXPECT_EQ(countIn("third:enter"), 1);
    EXPECT_TRUE(director()->isTransitionRunning());

    // And a plain replace while that one runs.
    Stage fourth = stage("fourth");
    director()->replaceScene(fourth.scene);
    director()->stepFrame(kFrame);
    EXPECT_EQ(countIn("second:cleanup"), 1);
    EXPECT_EQ(countIn("third:didFinish"), 1);
    EXPECT_EQ(countIn("third:cleanup"), 1);
    EXPECT_EQ(countIn("fourth:didFinish"), 1);
    EXPECT_EQ(director()->getRunningScene(), fourth.scene);
    EXPECT_FALSE(director()->isTransitionRunning());
    EXPECT_FALSE(director()->getTouchDispatcher()->isSuspended());
}

TEST_F(TransitionTest, AChangeAskedForOnTheFrameTheFadeEndsIsNotLost) {
    Stage first = stage("first");
    director()->runWithScene(first.scene);
    director()->stepFrame(0.0f);
    Stage second = stage("second");
    RefPtr<Scene> third(Scene::create());
    director()->replaceScene(TransitionFade::create(1.0f, second.scene));
    director()->stepFrame(kFrame);
    for (int i = 0; i < 60; ++i) director()->stepFrame(kFrame);
    EXPECT_TRUE(director()->isTransitionRunning());
    // The fade ends in the action step of the next frame; a Java callback's task, run at the start
    // of that frame, asks for another scene first. Both must happen.
    director()->runOnGameThread([&] { director()->replaceScene(third.get()); });
    director()->stepFrame(kFrame);
    EXPECT_EQ(countIn("second:didFinish"), 1);
    EXPECT_EQ(countIn("second:cleanup"), 1);
    EXPECT_EQ(director()->getRunningScene(), third.get());
}

namespace {
class TapLayer : public Layer {
public:
    static TapLayer* create(int* taps) {
        auto* layer = new TapLayer();
        layer->m_taps = taps;
        layer->init();
        layer->setTouchEnabled(true);
        layer->setTouchMode(TouchMode::OneByOne);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch*) override {
        ++*m_taps;
        return true;
    }
    int* m_taps = nullptr;
};
} // namespace

TEST_F(TransitionTest, TouchesAreOffWhileTheFadeRuns) {
    int oldTaps = 0;
    int newTaps = 0;
    Scene* out = Scene::create();
    out->addChild(TapLayer::create(&oldTaps));
    director()->runWithScene(out);
    director()->stepFrame(0.0f);
    Scene* in = Scene::create();
    in->addChild(TapLayer::create(&newTaps));
    director()->replaceScene(TransitionFade::create(0.5f, in));
    director()->stepFrame(kFrame);
    int id = 1;
    float x = 10, y = 10;
    for (int i = 0; i < 31; ++i) {
        director()->handleTouchesBegin(1, &id, &x, &y);
        director()->handleTouchesEnd(1, &id, &x, &y);
        director()->stepFrame(kFrame);
    }
    EXPECT_EQ(oldTaps, 0);
    EXPECT_EQ(newTaps, 0);
    EXPECT_FALSE(director()->isTransitionRunning());
    director()->handleTouchesBegin(1, &id, &x, &y);
    director()->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(oldTaps, 0);
    EXPECT_EQ(newTaps, 1);
}
