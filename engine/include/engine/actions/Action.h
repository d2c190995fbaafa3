// The base of every action: something that runs on a target node over frames (or at once).
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A new, autoreleased action that does the same and has not started.
    virtual Action* clone() const = 0;
    // A new, autoreleased action that undoes this one, or null when there is none.
    virtual Action* reverse() const { return nullptr; }

    // True once the action has nothing more to do; the action manager then stops and drops it.
    virtual bool isDone() const { return true; }
    // Binds the action to its target; called when it is run (or by a containing action).
    virtual void startWithTarget(Node* target);
    // Ends the action; afterwards it has no target.
    virtual void stop();
    // One frame: dt seconds of engine time have passed.
    virtual void step(float dt) = 0;
    // Shows the state at normalised time t (0 start, 1 end).
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return m_target; }
    // The node the action was started on, kept after stop.
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;         // node being changed while running, else null (not retained)
    Node* m_originalTarget = nullptr; // node it was last started on (not retained)
    int m_tag = kInvalidTag;          // user tag for lookups by tag
};

} // namespace engine
