// The bot's battle head: reads the field (bases, camps, counts, lines) and decides what a player's
// finger does next: a drag from every base with a free line, onto an own base about to fall or the
// cheapest base to take, a cut across a line that feeds a full own base, a tap-tap that starts a
// focused attack, the speed button. Pure: fed a Sight, it keeps only its own memory of
// the battle, so a simulator can drive it without the game.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Random.h"
#include "Sight.h"

namespace bot {

struct BattleMove {
    enum class Kind { Drag, Cut, Tap } kind = Kind::Tap;
    Point from;
    Point to;      // a drag's or cut's end
    int steps = 8; // frames a drag or cut takes
};

class BattlePlanner {
public:
    // How the planner weighs the field; the defaults are what the bot plays with.
    struct Tuning {
        int thinkEvery = 10;         // frames between two looks at the field
        int keepHome = 4;            // a base with no more units than this draws no line
        int holdBelow = 10;          // an own base under attack with fewer units than this gets help
        float rivalWeight = 1.0f;    // what a computer base's unit costs against a neutral one (it
                                     // produces, and its units may be the stronger kind)
        float rivalExtra = 0.0f;     // and this much on top
        float walkWeight = 0.025f;   // what a point of the walk from the nearest own base costs
        int safeFull = 50;           // a line feeding an own base with this many and nobody at it is cut
        int dragSteps = 2;           // frames a drag or a cut takes (the field moves on meanwhile)
        int retryAfter = 240;        // frames before a refused drag (a wall, say) is tried again
    };

    explicit BattlePlanner(std::uint64_t seed) : m_seed(seed), m_random(seed) {}
    BattlePlanner(std::uint64_t seed, const Tuning& tuning) : m_seed(seed), m_random(seed), m_tuning(tuning), m_base(tuning) {}

    // A new battle begins: forget the last one. `attempt` (1 for the first try at the stage)
    // varies the bot's choices from one try to the next.
    void reset(int attempt = 1);
    // The moves to make now (empty: wait). Called each frame the hands are free during a battle.
    std::vector<BattleMove> decide(const Sight& sight);

private:
    bool refused(int from, int to) const;
    void tried(int from, int to);
    std::vector<BattleMove> cuts(const Sight& sight) const;
    std::vector<BattleMove> lines(const Sight& sight);

    std::uint64_t m_seed;   // the bot's seed
    Random m_random;        // the bot's own choices
    Tuning m_tuning;        // this battle's weights
    Tuning m_base;          // the weights of a first try
    long m_frames = 0;      // frames decided in this battle
    long m_nextThinkAt = 0; // the planner looks again from this frame
    std::map<std::pair<int, int>, long> m_tried; // drags asked for, by (from, to), and when
    int m_focus = -1;       // the base every free own line goes at first
};

} // namespace bot
