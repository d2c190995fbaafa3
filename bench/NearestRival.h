// The benchmarks' stand-in for the player's drags and the computer camps' turns: each base sends at
// the nearest base of another camp.
#pragma once

#include <limits>
#include <vector>

// The base of another camp nearest to `from`, or null when every base is of its camp.
template <class Base>
Base* nearestRival(const Base* from, const std::vector<Base*>& bases) {
    Base* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Base* to : bases) {
        if (to->getTestisType() == from->getTestisType()) continue;
        const float d = from->getPosition().distance(to->getPosition());
        if (d < best) {
            best = d;
            nearest = to;
        }
    }
    return nearest;
}
