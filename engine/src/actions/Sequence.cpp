// Actions one after the other, any number of them.
#include "engine/actions/Sequence.h"

#include "ActionSupport.h"
#include "engine/base/Log.h"

namespace engine {

Sequence* Sequence::createWithActions(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    return autoreleased(sequence, sequence->initWithActions(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0.0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        m_actions.emplace_back(action);
        total += action->getDuration();
        m_ends.push_back(total);
    }
    if (m_actions.empty()) {
        log("Sequence: no actions");
        return false;
    }
    return ActionInterval::initWithDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const { return createWithActions(copiesOf(m_actions)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed = reversesOf(m_actions, true);
    return reversed.empty() ? nullptr : createWithActions(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    if (m_currentStarted && m_current < m_actions.size()) {
        FiniteTimeAction* current = m_actions[m_current].get();
        if (current->getTarget()) current->stop();
    }
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = m_target;
    if (!target) return;
    const double duration = m_duration;
    const double now = t >= 1.0f ? duration : static_cast<double>(t) * duration;
    const double tolerance = boundaryTolerance(duration);
    // A large step may finish several actions; each one is started, run to its end and stopped in
    // turn, so every call-back among them fires exactly once and in order. A call-back may stop
    // this sequence (m_target then becomes null): nothing more happens after that.
    while (m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_currentStarted) {
            m_currentStarted = true;
            action->startWithTarget(target);
        }
        const double start = m_current == 0 ? 0.0 : m_ends[m_current - 1];
        const double end = m_ends[m_current];
        if (t < 1.0f && now + tolerance < end) {
            const double length = end - start;
            action->update(length > 0.0 ? static_cast<float>((now - start) / length) : 1.0f);
            return;
        }
        action->update(1.0f);
        if (!m_target) return;
        action->stop();
        ++m_current;
        m_currentStarted = false;
    }
}

} // namespace engine
