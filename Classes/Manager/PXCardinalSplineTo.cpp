// The turning spline move.
#include "Manager/PXCardinalSplineTo.h"

#include <cmath>

#include "Manager/NodeFactory.h"
#include "engine/actions/PointArray.h"
#include "engine/scene/Node.h"

// Moves a node along a cardinal spline and turns it to face each step. On every tick update turns
// the elapsed fraction into a segment and a place within it, evaluates the spline there and passes
// the point to updatePosition, which moves the target and derives the rotation from the distance
// covered.
PXCardinalSplineTo* PXCardinalSplineTo::create(float duration, engine::PointArray* points, float tension) {
    return createInitialised<PXCardinalSplineTo>(
        [&](PXCardinalSplineTo* a) { return a->initWithDuration(duration, points, tension); });
}

PXCardinalSplineTo* PXCardinalSplineTo::clone() const { return create(m_duration, m_points->clone(), m_tension); }

PXCardinalSplineTo* PXCardinalSplineTo::reverse() const {
    return create(m_duration, m_points->reverse(), m_tension);
}

void PXCardinalSplineTo::startWithTarget(engine::Node* target) {
    engine::CardinalSplineTo::startWithTarget(target);
    if (target) m_ptPrevious = target->getPosition();
}

void PXCardinalSplineTo::update(float t) {
    if (!m_target) return;
    const long count = static_cast<long>(m_points->count());
    // With fewer than two points there is no second segment to move along.
    if (count < 2) return;
    long segment;
    float u;
    if (t >= 1.0f) {
        // With 4 points the end asks for control points 2, 3, 4 and 5, so the lookup has to accept
        // indices past the last point.
        segment = count - 1;
        u = 1.0f;
    } else {
        // With m_deltaT at 0.25, t = 0.6 gives position 2.4, hence segment 2 and u = (0.6 - 0.5) /
        // 0.25 = 0.4.
        float position = t / m_deltaT;
        // Written as a negation so that a NaN also returns here, before the cast to long.
        if (!(position >= 1.0f)) return; // the first segment (and any time before it)
        segment = static_cast<long>(position);
        if (segment > count - 1) segment = count - 1;
        u = (t - m_deltaT * static_cast<float>(segment)) / m_deltaT;
    }
    updatePosition(cardinalSplineAt(m_points->getControlPointAtIndex(segment - 1),
                                    m_points->getControlPointAtIndex(segment),
                                    m_points->getControlPointAtIndex(segment + 1),
                                    m_points->getControlPointAtIndex(segment + 2), m_tension, u));
}

void PXCardinalSplineTo::updatePosition(const engine::Point& position) {
    if (!m_target) return;
    m_ptPrevious = m_target->getPosition();
    engine::CardinalSplineTo::updatePosition(position);
    engine::Point step = m_target->getPosition() - m_ptPrevious;
    float degrees = -static_cast<float>(180.0 / M_PI) * std::atan2(step.y, step.x);
    // A step straight to the right yields -0.0 from the negation, which becomes plain 0; a step of
    // (0, 5) gives -90.
    m_target->setRotation(degrees == 0.0f ? 0.0f : degrees);
}
