// A player's battle decisions over the live registry: which own bases drag onto which base, which
// lines to cut. It reads what a player sees on the field (camps, counts, lines) and nothing else.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

class Testis;

namespace stagesim {

struct Gesture {
    enum class Kind { Drag, Cut, Tap2, Tap } kind = Kind::Drag;
    engine::Point from; // design points
    engine::Point to;
    int frames = 1;     // frames a finger takes for it (the next decision waits for them)
    int steps = 8;      // moves of a drag or cut between its ends
};

// Whoever plays the simulated battles.
class BattlePolicy {
public:
    virtual ~BattlePolicy() = default;
    // A new battle: forget the last one. `attempt` counts the tries at this stage (1 for the first).
    virtual void reset(int attempt = 1) = 0;
    // The gestures to make now; called every frame the finger is free while the battle runs.
    virtual std::vector<Gesture> decide() = 0;
};

class StagePlayer : public BattlePolicy {
public:
    void reset(int attempt = 1) override;
    std::vector<Gesture> decide() override;

private:
    Testis* m_focus = nullptr; // the base every free own base is sent against
    int m_turns = 0;           // decisions made in this battle
};

} // namespace stagesim
