// The waiting action.
#include "engine/actions/DelayTime.h"

#include "ActionSupport.h"

namespace engine {

// Builds waits that carry nothing but a duration, so a copy and a reverse are both made from that
// same duration.
DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    return autoreleased(action, action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return create(m_duration); }

DelayTime* DelayTime::reverse() const { return create(m_duration); }

} // namespace engine
