// The animated nodes without any drawing context: frame timing, loops and repeats, end callbacks,
// hidden nodes, empty animations, frame lookup for drawing, boxes and touch tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "Manager/DRUSpriteNode.h"
#include "Manager/FrameNode.h"
#include "Manager/PXSpriteNode.h"
#include "Manager/STSpriteData.h"
#include "engine/platform/Renderer.h"

using engine::Point;

namespace {

// Stands in for a graphics backend so that visit() can walk a node tree. The begin and end hooks
// do nothing, because the tests read the parts' journal and no picture.
struct NullRenderer : engine::Renderer {
    void beginFrame() override {}
    void endFrame() override {}
};

// A part that writes its name into a journal when drawn.
class JournalPart : public engine::Node {
public:
    // Builds an autoreleased part, so a caller must add it to a parent (makeData adds it to its
    // frame) to keep it. The journal pointer is stored as it is and must stay valid for as long as
    // the part can be drawn.
    static JournalPart* create(std::vector<std::string>* journal, std::string name, engine::Size size) {
        auto* part = new JournalPart();
        part->init();
        part->m_journal = journal;
        part->m_name = std::move(name);
        part->setContentSize(size);
        part->autorelease();
        return part;
    }
    // The renderer and transform are ignored: the journal shows which parts were drawn and in what
    // order, not where.
    void draw(engine::Renderer&, const engine::AffineTransform&) override { m_journal->push_back(m_name); }

private:
    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;
};

// Receives end callbacks.
class Listener : public engine::Ref {
public:
    void onEnd(engine::Node* sender) {
        ++calls;
        last = sender;
    }
    int calls = 0;
    engine::Node* last = nullptr;
};

// A data object whose animation a has frameCounts[a] frames; frame f of animation a has one part
// "a.f" of 40 x 20 points.
STSpriteData* makeData(const std::vector<int>& frameCounts, std::vector<std::string>* journal) {
    // A count of 0 still adds an animation, but with an empty array. {4, 0} gives animation 0 four
    // frames and animation 1 none, which is how the empty case is made.
    STSpriteData* data = STSpriteData::SpriteData();
    for (size_t a = 0; a < frameCounts.size(); ++a) {
        engine::Array* ani = engine::Array::create();
        for (int f = 0; f < frameCounts[a]; ++f) {
            FrameNode* frame = FrameNode::frameNode();
            JournalPart* part = JournalPart::create(journal, std::to_string(a) + "." + std::to_string(f),
                                                    engine::Size(40, 20));
            part->setAnchorPoint(Point(0, 1));
            part->setPosition(Point(30, 50)); // placed anywhere: touch tests centre the box anyway
            frame->addChild(part);
            // The area carries the animation and frame index as its origin, and each frame gets
            // exactly one, so a frame's area list has size 1.
            frame->addObjectArea(engine::Rect(a, f, 1, 1));
            ani->addObject(frame);
        }
        data->addAni(ani);
    }
    return data;
}

// Counts the end hook of the base node and remembers at which step it ran.
class CountingNode : public PXSpriteNode {
public:
    // Notes the step before passing the call on. The base version must still run, or the node
    // would miss its normal handling of the end.
    void overFrameCount() override {
        ends.push_back(step);
        PXSpriteNode::overFrameCount();
    }
    // Set by the test's own loop, not by the node. A test that leaves it alone records step 0 for
    // its ends, so there only the number of ends means something.
    int step = 0;
    std::vector<int> ends;
};

class SpriteNodeTest : public animtest::SceneTest {
protected:
    std::vector<std::string> journal;
    NullRenderer renderer;
    std::vector<std::string> drawn(engine::Node* node) {
        // All parts of a test share this journal, so it is emptied first; the result then holds
        // the draws of this one visit.
        journal.clear();
        node->visit(renderer, engine::AffineTransform::identity());
        return journal;
    }
};

} // namespace

TEST_F(SpriteNodeTest, PXSpriteNodeShowsEachFrameForEightStepsAtSixtyHertzThenLoops) {
    auto* node = new CountingNode();
    node->autorelease();
    ASSERT_TRUE(node->initWithSpriteData(makeData({4}, &journal), PXSpriteNode::kFrameDelay));
    std::vector<int> frames;
    // The node's own step member is the loop variable, so the end hook can record the step in
    // progress. It counts from 1, matching "after step i" below.
    for (node->step = 1; node->step <= 40; ++node->step) {
        node->update(animtest::kFrame);
        frames.push_back(node->m_nFrame);
    }
    for (int i = 1; i <= 40; ++i) {
        // Steps 1 to 7 show frame 0, step 8 moves to 1 and step 31 still shows 3. Step 32 wraps to
        // 0, which lasts through step 39, and step 40 moves to 1 again.
        int expected = i < 32 ? i / 8 : (i < 40 ? 0 : 1);
        EXPECT_EQ(frames[static_cast<size_t>(i - 1)], expected) << "after step " << i;
    }
    EXPECT_EQ(node->ends, std::vector<int>{32}) << "the step that would have left frame 3";
}

TEST_F(SpriteNodeTest, PXSpriteNodeSchedulesItselfOnceEnteredWhenAskedAndHoldsWhileHidden) {
    PXSpriteNode* node = PXSpriteNode::spriteWithData(makeData({4}, &journal));
    ASSERT_NE(node, nullptr);
    // The request is made before the node joins the scene. Entering the running scene turns it
    // into a scheduled update and clears the flag.
    node->setIsUpdateEnable(true);
    m_scene->addChild(node);
    EXPECT_FALSE(node->getIsUpdateEnable()) << "cleared once scheduled";
    EXPECT_TRUE(node->isUpdateScheduled());
    frames(8);
    EXPECT_EQ(node->m_nFrame, 1);

    node->setVisible(false);
    // Kept to compare after 100 hidden steps, enough for twelve frame changes if time still ran.
    // Eight visible steps afterwards give exactly one more frame, so no hidden time is caught up.
    float elapsed = node->getElapsed();
    frames(100);
    EXPECT_EQ(node->m_nFrame, 1);
    EXPECT_EQ(node->getElapsed(), elapsed);
    node->setVisible(true);
    frames(8);
    EXPECT_EQ(node->m_nFrame, 2);

    // Not asked: never scheduled.
    PXSpriteNode* idle = PXSpriteNode::spriteWithData(makeData({4}, &journal));
    m_scene->addChild(idle);
    EXPECT_FALSE(idle->isUpdateScheduled());
}

TEST_F(SpriteNodeTest, PXSpriteNodeSelectionRestartsOnlyForAnotherAnimation) {
    PXSpriteNode* node = PXSpriteNode::spriteWithData(makeData({4, 3}, &journal));
    // Thirteen steps are eight for the change to frame 1 and five more into that frame. Both the
    // frame and the elapsed time are then non-zero, so an unwanted restart would show.
    for (int i = 0; i < 13; ++i) node->update(animtest::kFrame);
    ASSERT_EQ(node->m_nFrame, 1);
    float elapsed = node->getElapsed();
    // Selecting the animation already playing must change neither the frame nor the elapsed time,
    // so callers may repeat the selection without making the animation stutter.
    node->setSelectedAni(0);
    EXPECT_EQ(node->m_nFrame, 1);
    EXPECT_EQ(node->getElapsed(), elapsed);
    node->setSelectedAni(1);
    EXPECT_EQ(node->m_nSelectedAni, 1);
    EXPECT_EQ(node->m_nFrame, 0);
    EXPECT_EQ(node->getElapsed(), 0.0f);
}

TEST_F(SpriteNodeTest, PXSpriteNodeDrawsItsFrameClampedAndTwoNodesOnOneFileDrawIndependently) {
    STSpriteData* data = makeData({4, 0}, &journal);
    PXSpriteNode* a = PXSpriteNode::spriteWithData(data);
    PXSpriteNode* b = PXSpriteNode::spriteWithData(data);
    // Both nodes share one data object but the frame index belongs to the node, so setting one
    // does not move the other.
    a->m_nFrame = 1;
    b->m_nFrame = 3;
    EXPECT_EQ(drawn(a), std::vector<std::string>{"0.1"});
    EXPECT_EQ(drawn(b), std::vector<std::string>{"0.3"});

    // A frame set beyond the animation draws the last one and ends at the next step.
    auto* beyond = new CountingNode();
    beyond->autorelease();
    beyond->initWithSpriteData(data, PXSpriteNode::kFrameDelay);
    // Animation 0 has frames 0 to 3, so index 10 is drawn as frame 3. After the eight steps of one
    // frame delay the node ends once and returns to 0.
    beyond->m_nFrame = 10;
    EXPECT_EQ(drawn(beyond), std::vector<std::string>{"0.3"});
    for (int i = 0; i < 8; ++i) beyond->update(animtest::kFrame);
    EXPECT_EQ(beyond->ends.size(), 1u);
    EXPECT_EQ(beyond->m_nFrame, 0);

    // An empty animation draws nothing and has no box, touch or areas.
    a->setSelectedAni(1);
    EXPECT_TRUE(drawn(a).empty());
    EXPECT_EQ(a->getBox(), engine::Rect());
    EXPECT_FALSE(a->isTouch(Point(0, 0)));
    EXPECT_TRUE(a->getObjectAreas().empty());
    // 0.2 s is twelve steps at 60 Hz, more than the eight a frame lasts, so a filled animation
    // would move on here. With no frames the index has to stay 0.
    a->update(0.2f);
    EXPECT_EQ(a->m_nFrame, 0);
    // A hidden node draws nothing.
    b->setVisible(false);
    EXPECT_TRUE(drawn(b).empty());
}

TEST_F(SpriteNodeTest, PXSpriteNodeHandsItsHueToHueFramesAtEveryDraw) {
    STSpriteData* data = makeData({1}, &journal);
    PXSpriteNode* a = PXSpriteNode::spriteWithData(data);
    PXSpriteNode* b = PXSpriteNode::spriteWithData(data);
    a->m_fHue = 1.0f;
    b->m_fHue = 2.0f;
    // This is the frame object that both nodes draw through the shared data, so its hue shows
    // which node wrote to it last.
    FrameNode* frame = data->getFrameNode(0, 0, STSpriteData::kKeepAvatar);
    drawn(a);
    EXPECT_EQ(frame->getHue(), 0.0f) << "plain data leaves the frame's hue alone";
    // Hue use is switched on after both nodes were made. It works from the next draw on because
    // the hue is handed over while drawing, not when the node is created.
    data->setIsUseHue(true);
    drawn(a);
    EXPECT_EQ(frame->getHue(), 1.0f);
    drawn(b);
    EXPECT_EQ(frame->getHue(), 2.0f) << "the next node's draw overwrites it";
}

TEST_F(SpriteNodeTest, PXSpriteNodeFlipsByTheSignOfItsScaleAndCallsBackOnlyWithATarget) {
    PXSpriteNode* node = PXSpriteNode::spriteWithData(makeData({1}, &journal));
    node->setScaleX(0.5f);
    // Flipping changes the sign and keeps the size: 0.5 becomes -0.5 and returns to 0.5. A scale
    // set earlier therefore survives a flip and its undoing.
    node->setFlipX(true);
    EXPECT_EQ(node->getScaleX(), -0.5f);
    EXPECT_TRUE(node->isFlipX());
    node->setFlipX(false);
    EXPECT_EQ(node->getScaleX(), 0.5f);
    node->setFlipY(true);
    EXPECT_EQ(node->getScaleY(), -1.0f);

    node->exe(); // no target: nothing
    Listener listener;
    // The callback needs both the target and the selector. The node passes itself as the sender,
    // which lets one listener serve several nodes.
    node->m_pTarget = &listener;
    node->m_pfnSelector = engine::selector(&Listener::onEnd);
    node->exe();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.last, node);
}

TEST_F(SpriteNodeTest, PXSpriteNodeTouchUsesPartSizesCentredOnTheNodeAndBoxUsesTheFirstPart) {
    PXSpriteNode* node = PXSpriteNode::spriteWithData(makeData({1}, &journal));
    m_scene->addChild(node);
    node->setPosition(Point(100, 100));
    struct Case {
        Point at;
        float scale;
        bool inside;
    };
    // The 40 x 20 part is centred on (100, 100), covering x 80 to 120 and y 90 to 110. At scale 2
    // it covers x 60 to 140 and y 80 to 120, so 135 is inside and 141 outside. At -2 the area is
    // the same, and its corner (60, 80) still counts as inside.
    const Case cases[] = {
        {{115, 105}, 1, true}, {{125, 100}, 1, false}, {{100, 111}, 1, false},
        {{135, 100}, 2, true}, {{141, 100}, 2, false}, {{60, 80}, -2, true},
    };
    for (const Case& c : cases) {
        node->setScale(c.scale);
        EXPECT_EQ(node->isTouch(c.at), c.inside) << c.at.x << "," << c.at.y << " at scale " << c.scale;
    }
    node->setScale(0.0f);
    EXPECT_FALSE(node->isTouch(Point(100, 100))) << "a collapsed node has no inside";
    // The first part's box in frame space: anchor (0, 1) at (30, 50).
    EXPECT_EQ(node->getBox(), engine::Rect(30, 30, 40, 20));
    ASSERT_EQ(node->getObjectAreas().size(), 1u);
}

TEST_F(SpriteNodeTest, DRUSpriteNodeWithoutLoopEndsAtOnceAndKeepsFiringEveryStep) {
    auto* node = new DRUSpriteNode();
    node->autorelease();
    ASSERT_TRUE(node->initWithSpriteData(makeData({5}, &journal), DRUSpriteNode::kFrameDelay));
    Listener listener;
    node->m_pTarget = &listener;
    node->m_pfnSelector = engine::selector(&Listener::onEnd);
    // At 60 steps a second a 0.1 s frame lasts 7 steps.
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(node->updateFrame(animtest::kFrame));
    EXPECT_EQ(listener.calls, 0);
    EXPECT_TRUE(node->updateFrame(animtest::kFrame));
    EXPECT_EQ(listener.calls, 1) << "end frame 0 until setLoop or another animation";
    EXPECT_EQ(node->m_nFrame, 0);
    // Fourteen steps are two more frame times. The node stands on its end frame, 0, so each of
    // them calls back again and the count goes from 1 to 3.
    for (int i = 0; i < 14; ++i) node->updateFrame(animtest::kFrame);
    EXPECT_EQ(listener.calls, 3);
}

TEST_F(SpriteNodeTest, DRUSpriteNodeRepeatsItsRangeThenCallsBack) {
    struct Case {
        const char* what;
        bool loop;
        int repeat, start, end;
        // In the second row the first pass runs from 0 to 5, two repeats add 3, 4, 5 each, and the
        // closing 5 is the step that calls back without moving.
        std::vector<int> frames; // frame after each frame step, until the first callback
    };
    const Case cases[] = {
        {"play once", false, -1, 0, -1, {1, 2, 3, 4, 5, 5}},
        {"twice more from 3", true, 2, 3, -1, {1, 2, 3, 4, 5, 3, 4, 5, 3, 4, 5, 5}},
        {"a shorter range", false, -1, 0, 2, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        auto* node = new DRUSpriteNode();
        node->autorelease();
        node->initWithSpriteData(makeData({1, 6}, &journal), DRUSpriteNode::kFrameDelay);
        node->setSelectedAni(1);
        // Must follow the selection, which sets the end frame to the new animation's last one,
        // here 5. The other way round, the end of 2 in the third row would be lost.
        node->setLoop(c.loop, c.repeat, c.start, c.end);
        Listener listener;
        node->m_pTarget = &listener;
        node->m_pfnSelector = engine::selector(&Listener::onEnd);
        std::vector<int> frames;
        // The limit stops the test if no callback comes. The longest row needs 12 frame steps of 7
        // updates, 84 in all, well below 200.
        for (int step = 0; step < 200 && listener.calls == 0; ++step) {
            int before = node->m_nFrame;
            bool ended = listener.calls;
            node->updateFrame(animtest::kFrame);
            // The callback step leaves the frame unchanged, so the call count is compared too.
            // Without that the repeated last entry of each row would be missing.
            if (node->m_nFrame != before || listener.calls != ended) frames.push_back(node->m_nFrame);
        }
        EXPECT_EQ(listener.calls, 1) << c.what;
        EXPECT_EQ(frames, c.frames) << c.what;
        // Holds for the row that started with looping on as well: using up the repeats switches
        // the loop off.
        EXPECT_FALSE(node->isLoop()) << c.what;
    }
}

TEST_F(SpriteNodeTest, DRUSpriteNodeEndlessLoopNeverCallsBack) {
    auto* node = new DRUSpriteNode();
    node->autorelease();
    node->initWithSpriteData(makeData({1, 3}, &journal), DRUSpriteNode::kFrameDelay);
    node->setSelectedAni(1);
    node->setLoop(true, -1, 0, -1);
    Listener listener;
    node->m_pTarget = &listener;
    node->m_pfnSelector = engine::selector(&Listener::onEnd);
    // 600 steps are about 85 frame steps, or 28 passes over three frames. A repeat count of -1 is
    // not counted down, so no pass becomes the last.
    for (int i = 0; i < 600; ++i) node->updateFrame(animtest::kFrame);
    EXPECT_EQ(listener.calls, 0);
    EXPECT_TRUE(node->isWaiting());
    EXPECT_EQ(node->getRepeatCount(), -1);
}

TEST_F(SpriteNodeTest, DRUSpriteNodeLoopSettingsFollowTheirRules) {
    auto* node = new DRUSpriteNode();
    node->autorelease();
    node->initWithSpriteData(makeData({4, 6}, &journal), DRUSpriteNode::kFrameDelay);
    node->setLoop(true, 1, 2, 3);
    // With looping off, the start value 7 is ignored and 2 stays. The end value is still taken: -1
    // stands for the last frame of the four, index 3.
    node->setLoop(false, 0, 7, -1);
    EXPECT_EQ(node->getLoopStartFrame(), 2) << "the start moves only when looping";
    EXPECT_EQ(node->getEndFrame(), 3) << "-1 before selecting: the animation selected now (4 frames)";
    node->setSelectedAni(1);
    EXPECT_EQ(node->getEndFrame(), 5);
    EXPECT_EQ(node->getLoopStartFrame(), 2) << "selection leaves the loop settings";

    // Hidden: false, and neither frame time nor pause time runs.
    node->setVisible(false);
    // One second is ten frame times, so a single counted update would show in the elapsed time or
    // the pause time.
    EXPECT_FALSE(node->updateFrame(1.0f));
    EXPECT_EQ(node->getPauseTime(), 0.0f);
    EXPECT_EQ(node->getElapsed(), 0.0f);
}

TEST_F(SpriteNodeTest, DRUSpriteNodeRectIsItsScaledBoxPlacedByPositionAndAnchor) {
    auto* node = new DRUSpriteNode();
    node->autorelease();
    node->initWithSpriteData(makeData({1}, &journal), DRUSpriteNode::kFrameDelay);
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(Point(200, 100));
    node->setScale(1.5f);
    // The 40 x 20 box at scale 1.5 is 60 x 30. The centre anchor moves it back by half, from (200,
    // 100) to (170, 85).
    EXPECT_EQ(node->rectForSprite(1, 1), engine::Rect(170, 85, 60, 30));
    node->setScaleX(-1.26f); // 40 x -1.26 = -50.4: whole and positive, 50
    // The vertical scale is still 1.5 and the second argument doubles the height: 20 x 1.5 x 2 =
    // 60. Half of 50 x 60 taken from (200, 100) gives (175, 70).
    EXPECT_EQ(node->rectForSprite(1, 2), engine::Rect(175, 70, 50, 60));
}
