// Turns the target by an angle (degrees, clockwise; negative turns the other way) over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;
    bool initWithDuration(float duration, float deltaAngle);

    float m_deltaAngle = 0.0f; // turn over the whole duration
    float m_startAngle = 0.0f; // target rotation at the start
};

} // namespace engine
