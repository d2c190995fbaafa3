// Moves the target to a position over a duration, from wherever it is when the action starts.
#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    MoveTo* clone() const override;
    // A move to a place has no inverse.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;
    bool initWithDuration(float duration, const Point& position);

    Point m_endPosition; // where the target ends
};

} // namespace engine
