// Endless runs of one interval action.
#include "engine/actions/RepeatForever.h"

#include "ActionSupport.h"
#include "engine/base/Log.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: no action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->m_inner = action;
    return autoreleased(repeat, true);
}

RepeatForever* RepeatForever::clone() const { return create(static_cast<ActionInterval*>(m_inner->clone())); }

RepeatForever* RepeatForever::reverse() const {
    auto* reversed = dynamic_cast<ActionInterval*>(m_inner->reverse());
    return reversed ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_inner->getTarget()) m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = m_target;
    if (!target) return;
    m_inner->step(dt);
    if (!m_target || !m_inner->isDone()) return;
    // The time past the end of this run starts the next one.
    const double leftOver = m_inner->getElapsed() - m_inner->getDuration();
    m_inner->stop();
    m_inner->startWithTarget(target);
    if (m_inner->getDuration() <= 0.0f) return; // an empty run waits for the next frame
    m_inner->step(0.0f); // the start of the new run
    if (!m_target) return;
    if (leftOver > 0.0) m_inner->step(static_cast<float>(leftOver));
}

} // namespace engine
