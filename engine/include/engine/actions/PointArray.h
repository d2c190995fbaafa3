// An engine object holding a list of points: the control points of a spline move.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class PointArray : public Ref {
public:
    // A new, autoreleased, empty array.
    static PointArray* create(std::size_t capacity = 0);

    void addControlPoint(const Point& point);
    // Inserts before `index`; past the end appends.
    void insertControlPoint(const Point& point, std::size_t index);
    void replaceControlPoint(const Point& point, std::size_t index);
    void removeControlPointAtIndex(std::size_t index);
    // The point at `index`, clamped into the array (the spline reads past both ends); (0, 0) when
    // the array is empty.
    Point getControlPointAtIndex(long index) const;
    std::size_t count() const { return m_points.size(); }
    const std::vector<Point>& getControlPoints() const { return m_points; }

    // New, autoreleased copies: the same points, or the points in reverse order.
    PointArray* clone() const;
    PointArray* reverse() const;
    void reverseInline();

protected:
    PointArray() = default;

private:
    std::vector<Point> m_points; // the control points in path order
};

} // namespace engine
