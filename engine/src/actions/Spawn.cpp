// Actions side by side.
#include "engine/actions/Spawn.h"

#include "ActionSupport.h"
#include "engine/base/Log.h"

namespace engine {

// Runs several actions on one node at once, lasting as long as the longest. Each update turns the
// shared progress into elapsed time and then into each child's own progress; m_finished, kept
// parallel to m_actions, stops a child from being updated or stopped again once it has ended.
Spawn* Spawn::createWithActions(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    return autoreleased(spawn, spawn->initWithActions(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        m_actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    if (m_actions.empty()) {
        log("Spawn: no actions");
        return false;
    }
    m_finished.assign(m_actions.size(), false);
    return ActionInterval::initWithDuration(longest);
}

Spawn* Spawn::clone() const { return createWithActions(copiesOf(m_actions)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed = reversesOf(m_actions, false);
    return reversed.empty() ? nullptr : createWithActions(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clears the marks of an earlier run, so the action can be started again.
    m_finished.assign(m_actions.size(), false);
    for (const auto& action : m_actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        // Children that ended, or have no target, are not stopped a second time.
        if (!m_finished[i] && m_actions[i]->getTarget()) m_actions[i]->stop();
        m_finished[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!m_target) return;
    const double now = t >= 1.0f ? static_cast<double>(m_duration) : static_cast<double>(t) * m_duration;
    const double tolerance = boundaryTolerance(m_duration);
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* action = m_actions[i].get();
        const double length = action->getDuration();
        // With children of 1 s and 2 s, t = 0.25 gives now = 0.5 and progress 0.5 and 0.25. A zero
        // length counts as done, which also avoids dividing by it.
        const bool done = t >= 1.0f || length <= 0.0 || now + tolerance >= length;
        action->update(done ? 1.0f : static_cast<float>(now / length));
        if (!m_target) return; // a call-back stopped us
        if (done) {
            // Marked before stop(), so a nested Spawn::stop() passes over this child.
            m_finished[i] = true;
            action->stop();
        }
    }
}

} // namespace engine
