// Hops the target to a position (see JumpBy), from wherever it is when the action starts.
#pragma once

#include "engine/actions/JumpBy.h"

namespace engine {

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Point& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    JumpTo() = default;

    Point m_endPosition; // where the target lands
};

} // namespace engine
