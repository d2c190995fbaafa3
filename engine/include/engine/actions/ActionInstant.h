// An action that does its work in one step (show, hide, call-back).
#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    // Does the work (update(1)) on the first step.
    void step(float dt) override;

protected:
    ActionInstant() = default;

    bool m_done = false; // the work has been done since the last start
};

} // namespace engine
