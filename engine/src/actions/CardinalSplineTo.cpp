// The cardinal-spline move.
#include "engine/actions/CardinalSplineTo.h"

#include <algorithm>

#include "ActionSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Moves a node along a smooth curve through a list of control points. The start fixes the share of
// time each segment gets, and update picks the segment, blends the four points around it and
// passes the result to updatePosition. The point list is shared with the caller, not copied, while
// clone and reverse work on lists of their own.
CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    auto* action = new CardinalSplineTo();
    return autoreleased(action, action->initWithDuration(duration, points, tension));
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension) {
    if (!points || points->count() == 0) {
        log("CardinalSplineTo: no control points");
        return false;
    }
    m_points = points;
    m_tension = tension;
    return ActionInterval::initWithDuration(duration);
}

// The curve runs from p1 at u = 0, where b2 is 1 and the other weights are 0, to p2 at u = 1,
// where only b3 is left. p0 and p3 just bend it, and a tension of 1 makes s zero, giving a
// straight line.
Point CardinalSplineTo::cardinalSplineAt(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                                         float tension, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float s = (1.0f - tension) / 2.0f;
    const float b1 = s * (-u3 + 2.0f * u2 - u);
    const float b2 = s * (-u3 + u2) + (2.0f * u3 - 3.0f * u2 + 1.0f);
    const float b3 = s * (u3 - 2.0f * u2 + u) + (-2.0f * u3 + 3.0f * u2);
    const float b4 = s * (u3 - u2);
    return Point(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

CardinalSplineTo* CardinalSplineTo::clone() const { return create(m_duration, m_points->clone(), m_tension); }

CardinalSplineTo* CardinalSplineTo::reverse() const { return create(m_duration, m_points->reverse(), m_tension); }

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const std::size_t count = m_points->count();
    // A single point has no segments, so 1 avoids a division by zero.
    m_deltaT = count > 1 ? 1.0f / static_cast<float>(count - 1) : 1.0f;
}

void CardinalSplineTo::update(float t) {
    if (!m_target) return;
    long segment;
    float u;
    if (t >= 1.0f) {
        segment = static_cast<long>(m_points->count()) - 1;
        u = 1.0f;
    } else {
        // With 5 points m_deltaT is 0.25, so t = 0.6 gives segment 2 and u = 0.4.
        segment = static_cast<long>(t / m_deltaT);
        u = (t - m_deltaT * static_cast<float>(segment)) / m_deltaT;
    }
    // Indices before the first or past the last point are clamped by PointArray, so the end
    // segments reuse their end points.
    const Point p0 = m_points->getControlPointAtIndex(segment - 1);
    const Point p1 = m_points->getControlPointAtIndex(segment);
    const Point p2 = m_points->getControlPointAtIndex(segment + 1);
    const Point p3 = m_points->getControlPointAtIndex(segment + 2);
    updatePosition(cardinalSplineAt(p0, p1, p2, p3, m_tension, u));
}

void CardinalSplineTo::updatePosition(const Point& position) {
    if (m_target) m_target->setPosition(position);
}

} // namespace engine
