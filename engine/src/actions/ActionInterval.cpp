// Time keeping of interval actions.
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps the elapsed time of timed actions and hands update a normalised time from 0 to 1; a
// negative, infinite or NaN duration becomes 0, which counts as done at once.
bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    m_elapsed = 0.0;
    m_firstTick = true;
    return true;
}

bool ActionInterval::isDone() const { return m_elapsed + kTimeTolerance >= static_cast<double>(m_duration); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_firstTick = true;
}

void ActionInterval::step(float dt) {
    // The first step after a start drops its dt, so a run with a real duration begins at time 0.
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0.0;
    } else {
        m_elapsed += std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
    }
    float t = 1.0f;
    if (!isDone()) t = std::min(1.0f, static_cast<float>(m_elapsed / static_cast<double>(m_duration)));
    update(t);
}

} // namespace engine
