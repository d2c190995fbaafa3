// Shared helpers of the action sources.
#pragma once

#include <algorithm>
#include <vector>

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

// Fresh (autoreleased) copies of a composite's actions, in order.
inline std::vector<FiniteTimeAction*> copiesOf(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (const auto& action : actions) copies.push_back(static_cast<FiniteTimeAction*>(action->clone()));
    return copies;
}

// The reverses of a composite's actions (last first when `backwards`); empty when one has none.
inline std::vector<FiniteTimeAction*> reversesOf(const std::vector<RefPtr<FiniteTimeAction>>& actions, bool backwards) {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const auto& action = actions[backwards ? actions.size() - 1 - i : i];
        auto* undo = dynamic_cast<FiniteTimeAction*>(action->reverse());
        if (!undo) return {};
        reversed.push_back(undo);
    }
    return reversed;
}

} // namespace engine
