// A number of runs of one action.
#include "engine/actions/Repeat.h"

#include "ActionSupport.h"
#include "engine/base/Log.h"

namespace engine {

// Plays an inner action several times within one total duration. update turns the total time into
// a place among the runs, and finishes, stops and restarts the inner action at each boundary
// passed, so a long frame skips no run. m_done counts the finished runs.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* repeat = new Repeat();
    return autoreleased(repeat, repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action || times == 0) {
        log("Repeat: %s", action ? "0 times" : "no action");
        return false;
    }
    m_inner = action;
    m_times = times;
    return ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const { return create(static_cast<FiniteTimeAction*>(m_inner->clone()), m_times); }

Repeat* Repeat::reverse() const {
    auto* reversed = dynamic_cast<FiniteTimeAction*>(m_inner->reverse());
    return reversed ? create(reversed, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_done = 0;
    m_inner->startWithTarget(target);
}

void Repeat::stop() {
    if (m_done < m_times && m_inner->getTarget()) m_inner->stop();
    m_done = m_times;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = m_target;
    if (!target) return;
    const double runLength = m_inner->getDuration();
    const double now = t >= 1.0f ? static_cast<double>(m_duration) : static_cast<double>(t) * m_duration;
    const double tolerance = boundaryTolerance(m_duration);
    // With 3 runs of 2 seconds, t = 0.5 is second 3: one run is finished and the next gets 0.5. At
    // t = 1 all remaining runs are finished, whatever the rounding.
    while (m_done < m_times && (t >= 1.0f || now + tolerance >= (m_done + 1) * runLength)) {
        m_inner->update(1.0f);
        // The inner update may have stopped this action, which clears m_target; going on would
        // restart the inner one.
        if (!m_target) return;
        m_inner->stop();
        ++m_done;
        if (m_done < m_times) m_inner->startWithTarget(target);
    }
    if (m_done < m_times && runLength > 0.0) {
        m_inner->update(static_cast<float>((now - m_done * runLength) / runLength));
    }
}

} // namespace engine
