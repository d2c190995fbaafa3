// Moves the target along a cardinal spline through control points over a duration. The path
// passes through every point; the tension shapes the curve between them (0 gives a Catmull-Rom
// curve). Subclasses may change how a point of the path is applied (updatePosition).
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/PointArray.h"

namespace engine {

class CardinalSplineTo : public ActionInterval {
public:
    // Null without points.
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);

    // The cardinal spline through p1 and p2 at u in [0, 1], with p0 and p3 as the neighbours.
    static Point cardinalSplineAt(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float tension,
                                  float u);

    CardinalSplineTo* clone() const override;
    // The same move over the points in reverse order.
    CardinalSplineTo* reverse() const override;
    // Segment length in normalised time := 1 / (points - 1) (1 with a single point).
    void startWithTarget(Node* target) override;
    // Segment p = t / segment length, local time u within it; the point of the spline through
    // points p - 1 .. p + 2 (clamped to the array) at u goes to updatePosition.
    void update(float t) override;
    // Applies a point of the path: places the target there.
    virtual void updatePosition(const Point& position);

    PointArray* getPoints() const { return m_points.get(); }
    float getTension() const { return m_tension; }

protected:
    CardinalSplineTo() = default;
    bool initWithDuration(float duration, PointArray* points, float tension);

    RefPtr<PointArray> m_points; // the control points (retained)
    float m_deltaT = 1.0f;       // length of one segment in normalised time
    float m_tension = 0.0f;      // curve tension
};

} // namespace engine
