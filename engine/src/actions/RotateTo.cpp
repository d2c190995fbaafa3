// Turning to an angle and by an angle.
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "ActionSupport.h"
#include "engine/actions/RotateBy.h"
#include "engine/scene/Node.h"

namespace engine {

// Turns a node to an angle or by an angle, interpolating from the rotation saved at the start.
// RotateTo picks its direction when it starts, while RotateBy keeps the sign and size of the angle
// it was given.
RotateTo* RotateTo::create(float duration, float angle) {
    auto* action = new RotateTo();
    return autoreleased(action, action->initWithDuration(duration, angle));
}

bool RotateTo::initWithDuration(float duration, float angle) {
    m_endAngle = angle;
    return ActionInterval::initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(m_duration, m_endAngle); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startAngle = std::fmod(target->getRotation(), 360.0f);
    // A difference beyond half a turn is taken the other way round: from 350 to 10 it is -340,
    // which becomes 20. The node then ends at 370, the same heading as 10.
    m_diffAngle = m_endAngle - m_startAngle;
    if (m_diffAngle > 180.0f) m_diffAngle -= 360.0f;
    if (m_diffAngle < -180.0f) m_diffAngle += 360.0f;
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_startAngle + m_diffAngle * t);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* action = new RotateBy();
    return autoreleased(action, action->initWithDuration(duration, deltaAngle));
}

bool RotateBy::initWithDuration(float duration, float deltaAngle) {
    m_deltaAngle = deltaAngle;
    return ActionInterval::initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(m_duration, m_deltaAngle); }

RotateBy* RotateBy::reverse() const { return create(m_duration, -m_deltaAngle); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn, and the delta is not either, so turning by 720 makes two full
    // turns.
    m_startAngle = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_startAngle + m_deltaAngle * t);
}

} // namespace engine
