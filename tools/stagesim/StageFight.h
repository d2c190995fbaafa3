// One stage of the sample campaign fought in-process on the director, as the game builds its
// battle scene, by the simulator's player through the scene's own touch handling.
#pragma once

#include <functional>
#include <string>

#include "StagePlayer.h"

namespace stagesim {

struct Outcome {
    int state = 2;             // the scene's end state: 0 won, 1 lost, 2 still running (stalemate)
    float battleSeconds = 0.0f;
    int ownBases = 0;
    int rivalBases = 0;
    long frames = 0;           // frames stepped
};

struct FightOptions {
    int unitType = 1;        // the player's evolution
    float minutes = 20.0f;   // battle minutes before a stage counts as a stalemate
    int attempt = 1;         // the try at this stage (the player may play a retry another way)
    bool trace = false;      // the layout and the camps' totals every 5 battle seconds, on stdout
    // One frame of the battle; the director's plain step when empty (benchmarks time it).
    std::function<void(float dt)> step;
};

// Sets the process up for fights: the asset pack, a writable folder holding the progress
// database, the tables, the design size. False (with a line on stderr) when the database fails.
bool prepare(const std::string& assets, const std::string& writableFolder);

// Fights `stage` to its end (or to the stalemate limit) at the battle's fastest speed.
Outcome fight(int stage, const FightOptions& options, BattlePolicy& player);

// The resident set in kilobytes (Linux: /proc/self/statm), 0 when it cannot be read.
long residentKb();

} // namespace stagesim
