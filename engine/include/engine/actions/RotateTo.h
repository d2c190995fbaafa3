// Turns the target to an angle (degrees, clockwise) the short way round over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;
    bool initWithDuration(float duration, float angle);

    float m_endAngle = 0.0f;   // wished angle
    float m_startAngle = 0.0f; // start angle, within (-360, 360)
    float m_diffAngle = 0.0f;  // turn, within [-180, 180]
};

} // namespace engine
