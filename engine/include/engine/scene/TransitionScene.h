// A scene that carries the change from the running scene to a new one over a duration. While it
// runs the outgoing scene has exited (it gets no updates, actions or touches but is still drawn),
// the incoming scene has entered, and the touch dispatcher is suspended. At the end the outgoing
// scene is cleaned up and released and the incoming one gets onEnterTransitionDidFinish.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }
    bool isFinished() const { return m_completed; }

    // Subclasses call this when their effect is over; the director completes the change after
    // this frame's scheduler step.
    void finish() { m_finishRequested = true; }
    // Switches the drawing from the outgoing to the incoming scene.
    void hideOutShowIn();

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;
    // A negative or non-finite duration becomes 0; fails without an incoming scene.
    bool initWithDuration(float duration, Scene* scene);
    // Starts the subclass's effect (its actions run on the transition or its children).
    virtual void startEffect() {}

private:
    friend class Director;
    // The director's side of the change.
    void begin(Scene* outgoing);
    void complete();

    RefPtr<Scene> m_inScene;    // the scene being changed to
    RefPtr<Scene> m_outScene;   // the scene being left, until the end
    float m_duration = 0.0f;    // seconds of engine time
    bool m_showingIn = false;   // the incoming scene is the one drawn
    bool m_begun = false;       // begin() ran
    bool m_completed = false;   // complete() ran
    bool m_finishRequested = false; // the effect is over; complete at the next switch point
};

} // namespace engine
