// A side trip the bot makes from a calm screen (the world map, the continent): a tribute, an
// exploration, an evolution, the shop, the options, a cloud restore. The player asks every errand
// whether it is due when it stands on a calm screen with nothing else to do, then steps the first
// due one every frame until it says it is finished.
#pragma once

#include <string>

#include "Hands.h"
#include "Sight.h"

namespace bot {

// How far the campaign has gone, as the player counts it.
struct Progress {
    long frame = 0;          // frames the bot has looked at
    int reachedStage = 0;    // the game's reached stage (doStage)
    int stagesWon = 0;       // battles won in this run
    int stagesPlayed = 0;    // battles ended in this run
    int lastStageWon = -1;   // the stage of the last battle won in this run, -1 none
};

class Errand {
public:
    virtual ~Errand() = default;
    // A short name for the log and the report ("tribute", "shop", ...).
    virtual std::string name() const = 0;
    // Whether the trip should start now. Asked only on a calm screen, with the hands free.
    virtual bool due(const Sight& sight, const Progress& progress) = 0;
    // One frame of the trip: look, then queue gestures.
    virtual void step(const Sight& sight, Hands& hands) = 0;
    // The trip is over (done or given up); the player goes back to the campaign.
    virtual bool finished() const = 0;
};

} // namespace bot
