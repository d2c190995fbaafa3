// An action with a known duration: the interval actions and the instant ones.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

protected:
    FiniteTimeAction() = default;

    float m_duration = 0.0f; // seconds of engine time
};

} // namespace engine
