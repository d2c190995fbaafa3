// The tutorial finger: presses at a start point, drags to an end point in 3 s, lifts, and repeats
// until it is ended. It also holds the hint box and label that the battle scene fills and shows.
// The scene decides when and where the finger plays; the finger only plays.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class DRUSpriteNode;

namespace engine {
class Sprite;
class TrueTypeLabel;
} // namespace engine

class FingerLayer : public engine::Node {
public:
    static constexpr const char* kFile = "368_TutoGuide.ap";
    // Animations of the finger file: idle, pressing down, held while moving, lifting.
    static constexpr int kAniIdle = 4;
    static constexpr int kAniPush = 5;
    static constexpr int kAniPushing = 6;
    static constexpr int kAniLift = 7;
    // The finger's tip is drawn this far above the node's point.
    static constexpr float kTipOffset = 124.0f;
    static constexpr float kPause = 0.5f;
    static constexpr float kDragTime = 3.0f;

    static FingerLayer* create();
    ~FingerLayer() override;

    // Makes the finger node, hidden, and adds it. A missing or damaged finger file leaves the finger
    // out (logged); the loop then does nothing.
    void initFingerLayer();
    // Starts (or restarts) the loop from `from` to `to`; a point with a coordinate of 0 keeps the
    // stored points.
    void startFinger(const engine::Point& from, const engine::Point& to);
    // Stops the loop and hides the finger.
    void endFinger();
    // Advances the finger's frames; the scene calls it every frame of the tutorial stages.
    void update(float dt) override;

    // Steps of the loop (action and end callbacks).
    void pushAni();
    void pushIngAni(engine::Node* sender);
    void pushEndAni();
    void pushEnd(engine::Node* sender);
    void replay();

    DRUSpriteNode* getFinger() const { return m_pFinger; }
    const engine::Point& getStartPoint() const { return m_ptStart; }
    const engine::Point& getEndPoint() const { return m_ptEnd; }

    // Filled and shown by the battle scene.
    engine::Sprite* m_pHintBox = nullptr;          // the hint's box (the scene's child), null until built
    engine::TrueTypeLabel* m_pHintLabel = nullptr; // the hint's text (the scene's child), null until built
    bool m_bStage2Hint = false;                    // the stage-2 hint has started

protected:
    FingerLayer() = default;

private:
    void playOnce(int ani);

    DRUSpriteNode* m_pFinger = nullptr; // the finger (a child); null until initFingerLayer
    engine::Point m_ptStart;            // where the press happens (already shifted)
    engine::Point m_ptEnd;              // where the drag ends (shifted the same way)
};
