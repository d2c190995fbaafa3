// An action that runs over a duration. Its first step after it starts counts no time (so an action
// started during a frame has not moved at the end of it); every later step adds dt and shows the
// state at min(1, elapsed / duration).
#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    // Time accumulated so far (double: float sums of 1/60 drift by a frame over a few seconds).
    double getElapsed() const { return m_elapsed; }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    // Steps are taken as having reached the duration when they come this close (seconds).
    static constexpr double kTimeTolerance = 1e-6;

protected:
    ActionInterval() = default;
    // A negative or non-finite duration becomes 0 (the action completes on its first step).
    bool initWithDuration(float duration);

    double m_elapsed = 0.0;  // engine time counted since the start
    bool m_firstTick = true; // the next step is the first one: it counts no time
};

} // namespace engine
