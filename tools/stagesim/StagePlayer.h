// A player's battle decisions over the live registry: which own bases drag onto which base, which
// lines to cut. It reads what a player sees on the field (camps, counts, lines) and nothing else.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

class Testis;

namespace stagesim {

struct Gesture {
    enum class Kind { Drag, Cut, Tap2 } kind = Kind::Drag;
    engine::Point from; // design points
    engine::Point to;
};

class StagePlayer {
public:
    // A new battle: forget the last one.
    void reset();
    // The gestures to make now; called every few frames while the battle runs.
    std::vector<Gesture> decide();

private:
    Testis* m_focus = nullptr; // the base every free own base is sent against
    int m_turns = 0;           // decisions made in this battle
};

} // namespace stagesim
