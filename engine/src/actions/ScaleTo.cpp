// Scaling to factors and by factors.
#include "engine/actions/ScaleTo.h"

#include "ActionSupport.h"
#include "engine/actions/ScaleBy.h"
#include "engine/scene/Node.h"

namespace engine {

// Animates a node's scale in a straight line from the values it has at start. Starting stores the
// start scale and a delta per axis, and each update writes start + delta * t, so ScaleBy only has
// to replace the deltas after the ScaleTo start. The node must be started before updates have
// effect.
ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    return autoreleased(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    m_endScaleX = scaleX;
    m_endScaleY = scaleY;
    return ActionInterval::initWithDuration(duration);
}

// Passes on the configured duration and end factors only; start values and deltas are taken anew
// when the copy starts.
ScaleTo* ScaleTo::clone() const { return create(m_duration, m_endScaleX, m_endScaleY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startScaleX = target->getScaleX();
    m_startScaleY = target->getScaleY();
    m_deltaX = m_endScaleX - m_startScaleX;
    m_deltaY = m_endScaleY - m_startScaleY;
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_startScaleX + m_deltaX * t);
    m_target->setScaleY(m_startScaleY + m_deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    return autoreleased(action, action->initWithDuration(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const { return create(m_duration, m_endScaleX, m_endScaleY); }

ScaleBy* ScaleBy::reverse() const {
    // A zero factor has no inverse, so there is no reverse; otherwise factor 4 becomes 0.25.
    if (m_endScaleX == 0.0f || m_endScaleY == 0.0f) return nullptr;
    return create(m_duration, 1.0f / m_endScaleX, 1.0f / m_endScaleY);
}

void ScaleBy::startWithTarget(Node* target) {
    // Must run first, since it reads the start scale used below. Start 2 with factor 3 gives delta
    // 2 * 3 - 2 = 4, ending at 6.
    ScaleTo::startWithTarget(target);
    // Here the end factors are multipliers of the start.
    m_deltaX = m_startScaleX * m_endScaleX - m_startScaleX;
    m_deltaY = m_startScaleY * m_endScaleY - m_startScaleY;
}

} // namespace engine
