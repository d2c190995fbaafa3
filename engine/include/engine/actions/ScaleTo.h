// Scales the target to given factors over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    bool initWithDuration(float duration, float scaleX, float scaleY);

    float m_endScaleX = 1.0f;   // factors at the end
    float m_endScaleY = 1.0f;
    float m_startScaleX = 1.0f; // factors at the start
    float m_startScaleY = 1.0f;
    float m_deltaX = 0.0f;      // change over the whole duration
    float m_deltaY = 0.0f;
};

} // namespace engine
