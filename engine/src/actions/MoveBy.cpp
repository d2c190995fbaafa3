// Moves by an offset and to a position.
#include "engine/actions/MoveBy.h"

#include "ActionSupport.h"
#include "engine/actions/MoveTo.h"
#include "engine/scene/Node.h"

namespace engine {

// Moves a node in a straight line by an offset. The start position is saved when the action
// starts, and each update scales the offset from there. MoveTo reuses this by working out its
// offset at the start.
MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* action = new MoveBy();
    return autoreleased(action, action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    m_delta = delta;
    return ActionInterval::initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(m_duration, m_delta); }

MoveBy* MoveBy::reverse() const { return create(m_duration, -m_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void MoveBy::update(float t) {
    // Nothing is added up from step to step, so rounding does not build up, but position changes
    // made elsewhere during the move are overwritten.
    if (m_target) m_target->setPosition(m_startPosition + m_delta * t);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* action = new MoveTo();
    return autoreleased(action, action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Point& position) {
    m_endPosition = position;
    // The empty offset is replaced in startWithTarget, once the start position is known.
    return MoveBy::initWithDuration(duration, Point());
}

MoveTo* MoveTo::clone() const { return create(m_duration, m_endPosition); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    m_delta = m_endPosition - m_startPosition;
}

} // namespace engine
