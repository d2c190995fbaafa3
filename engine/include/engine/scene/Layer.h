// A layer: a full-screen node that can take touches. Enabling touch registers the layer with the
// touch dispatcher while it is on a running scene (registerWithTouchDispatcher says how); leaving
// the scene unregisters it.
#pragma once

#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node, public TouchDelegate {
public:
    enum class TouchMode {
        AllAtOnce, // a standard delegate: sets of touches
        OneByOne,  // a targeted delegate: one touch at a time, claimed in onTouchBegan
    };

    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // How the default registration registers; changing them re-registers an enabled layer.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    // Registers the layer with the director's touch dispatcher: by default as a standard delegate
    // (all at once) or a targeted one (one by one) with the layer's priority. Override to register
    // differently (a scene: targeted, priority 0, swallowing).
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

private:
    void unregister();
    void reregister();

    bool m_touchEnabled = false;                   // registered while on a running scene
    TouchMode m_touchMode = TouchMode::AllAtOnce;  // how the default registration registers
    int m_touchPriority = 0;                       // priority of the default registration
    bool m_swallowsTouches = true;                 // targeted default registration swallows
};

} // namespace engine
