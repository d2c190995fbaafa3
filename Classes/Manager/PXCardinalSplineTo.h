// The spline move of the focused attack: the engine's cardinal-spline move, except that the mover
// holds its place during the first segment and turns to face its direction after every step.
#pragma once

#include "engine/actions/CardinalSplineTo.h"
#include "engine/base/Geometry.h"

class PXCardinalSplineTo : public engine::CardinalSplineTo {
public:
    // Null without points.
    static PXCardinalSplineTo* create(float duration, engine::PointArray* points, float tension);

    PXCardinalSplineTo* clone() const override;
    PXCardinalSplineTo* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    // Nothing during the first segment (a path of one point never moves); then the spline point
    // of the segment, as the engine's move computes it.
    void update(float t) override;
    // Moves the target and turns it along the step it just made (0 when it did not move).
    void updatePosition(const engine::Point& position) override;

    virtual bool getIsDrawPos() const { return m_bIsDrawPos; }
    virtual void setIsDrawPos(bool draw) { m_bIsDrawPos = draw; }

    PXCardinalSplineTo() = default;

private:
    bool m_bIsDrawPos = false;   // kept for the path debug drawing; nothing reads it
    engine::Point m_ptPrevious;  // the target's position before the last step
};
