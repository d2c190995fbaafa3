// Moves the target by an offset in a number of parabolic hops of a height (negative: downwards).
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Point& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    // Position = start + delta x t, raised by height x 4f(1 - f) with f the fraction of the hop.
    void update(float t) override;

protected:
    JumpBy() = default;
    bool initWithDuration(float duration, const Point& delta, float height, int jumps);

    Point m_delta;         // offset over the whole duration
    float m_height = 0.0f; // top of every hop above the straight path
    int m_jumps = 1;       // number of hops
    Point m_startPosition; // target position at the start
};

} // namespace engine
