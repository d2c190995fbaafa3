// One finger on the screen: its id and where it is and was, in view pixels and in design points.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return m_id; }
    // Design coordinates (1136 x 640, origin lower left): what nodes and game code work with.
    Point getLocation() const { return m_location; }
    Point getPreviousLocation() const { return m_previousLocation; }
    Point getStartLocation() const { return m_startLocation; }
    Point getDelta() const { return m_location - m_previousLocation; }
    // View coordinates (pixels of the drawing surface, origin upper left), as the platform reports.
    Point getLocationInView() const { return m_locationInView; }
    Point getPreviousLocationInView() const { return m_previousLocationInView; }

    // Starts the touch at a point (previous = current = start).
    void begin(int id, Point viewPoint, Point designPoint);
    // Moves the touch; the old point becomes the previous one.
    void moveTo(Point viewPoint, Point designPoint);

private:
    int m_id = 0;                    // the platform's pointer id
    Point m_location;                // current point, design space
    Point m_previousLocation;        // point before the last move, design space
    Point m_startLocation;           // where the touch began, design space
    Point m_locationInView;          // current point, view space
    Point m_previousLocationInView;  // point before the last move, view space
};

} // namespace engine
