// Touch point bookkeeping.
#include "engine/input/Touch.h"

namespace engine {

// Tracks a touch in view and design coordinates; a begin sets current and previous points alike.
void Touch::begin(int id, Point viewPoint, Point designPoint) {
    m_id = id;
    m_locationInView = m_previousLocationInView = viewPoint;
    m_location = m_previousLocation = m_startLocation = designPoint;
}

void Touch::moveTo(Point viewPoint, Point designPoint) {
    // The old point is saved before the new one overwrites it.
    m_previousLocationInView = m_locationInView;
    m_previousLocation = m_location;
    m_locationInView = viewPoint;
    m_location = designPoint;
}

} // namespace engine
