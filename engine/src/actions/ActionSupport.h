// Shared helpers of the action sources.
#pragma once

#include <algorithm>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Finishes a factory: an initialised action is autoreleased and returned, a failed one deleted.
template <class T>
T* autoreleased(T* action, bool initialised) {
    if (!initialised) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// The time tolerance of composite actions: float normalised times carry about 1e-7 of relative
// error, so boundaries within this distance count as reached.
inline double boundaryTolerance(double duration) { return ActionInterval::kTimeTolerance * std::max(1.0, duration); }

} // namespace engine
