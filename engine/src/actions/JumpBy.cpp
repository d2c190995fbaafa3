// Parabolic hops by an offset and to a position.
#include "engine/actions/JumpBy.h"

#include <cmath>

#include "ActionSupport.h"
#include "engine/actions/JumpTo.h"
#include "engine/scene/Node.h"

namespace engine {

// Moves a node by an offset while adding parabolic hops. Each position is worked out from the one
// saved at the start. JumpTo stores an end position, turns it into an offset once the start is
// known, and then shares the same update.
JumpBy* JumpBy::create(float duration, const Point& delta, float height, int jumps) {
    auto* action = new JumpBy();
    return autoreleased(action, action->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Point& delta, float height, int jumps) {
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return ActionInterval::initWithDuration(duration);
}

JumpBy* JumpBy::clone() const { return create(m_duration, m_delta, m_height, m_jumps); }

// Only the offset is negated; the height keeps its sign, so the way back hops in the same
// direction.
JumpBy* JumpBy::reverse() const { return create(m_duration, -m_delta, m_height, m_jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_target) return;
    // With 2 jumps, t = 0.25 gives hop 0.5 and a lift of the full height; at t = 1 the remainder
    // is 0, so the move ends without lift.
    float hop = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    float lift = m_height * 4.0f * hop * (1.0f - hop);
    m_target->setPosition(m_startPosition + Point(m_delta.x * t, m_delta.y * t + lift));
}

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
    auto* action = new JumpTo();
    bool ok = action->JumpBy::initWithDuration(duration, Point(), height, jumps);
    action->m_endPosition = position;
    return autoreleased(action, ok);
}

JumpTo* JumpTo::clone() const { return create(m_duration, m_endPosition, m_height, m_jumps); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the start position that JumpBy::startWithTarget has just saved.
    m_delta = m_endPosition - m_startPosition;
}

} // namespace engine
