// Control point lists.
#include "engine/actions/PointArray.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

// Holds an ordered list of control points for curve actions. Reading and inserting accept an index
// out of range by clamping it, while replacing and removing log and refuse it. New lists, clones
// and reversed copies are autoreleased, so a caller that keeps one must retain it.
PointArray* PointArray::create(std::size_t capacity) {
    auto* array = new PointArray();
    array->m_points.reserve(capacity);
    array->autorelease();
    return array;
}

void PointArray::addControlPoint(const Point& point) { m_points.push_back(point); }

void PointArray::insertControlPoint(const Point& point, std::size_t index) {
    // An index past the end appends the point.
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_points.size())), point);
}

void PointArray::replaceControlPoint(const Point& point, std::size_t index) {
    if (index >= m_points.size()) {
        log("PointArray: replacing point %zu of %zu refused", index, m_points.size());
        return;
    }
    m_points[index] = point;
}

void PointArray::removeControlPointAtIndex(std::size_t index) {
    if (index >= m_points.size()) {
        log("PointArray: removing point %zu of %zu refused", index, m_points.size());
        return;
    }
    m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(index));
}

// With 4 points, index -1 gives the first and index 5 the last, which lets a spline ask for
// neighbours beyond its ends; an empty list gives a default point.
Point PointArray::getControlPointAtIndex(long index) const {
    if (m_points.empty()) return Point();
    long last = static_cast<long>(m_points.size()) - 1;
    return m_points[static_cast<std::size_t>(std::clamp(index, 0L, last))];
}

PointArray* PointArray::clone() const {
    PointArray* copy = create(m_points.size());
    copy->m_points = m_points;
    return copy;
}

PointArray* PointArray::reverse() const {
    PointArray* copy = clone();
    // Reverses the copy, so this list keeps its order.
    copy->reverseInline();
    return copy;
}

void PointArray::reverseInline() { std::reverse(m_points.begin(), m_points.end()); }

} // namespace engine
