// The campaign bot's side trips: a tribute after its rewarded video, the cave exploration, an
// evolution, the shop once, the option pop-up once and one cloud save and restore. Each starts from
// a calm map screen, decides from what the bot sees (the screen's values, with the bot's seed for
// its choices) and ends on a calm screen again (the cloud restore at the title, where the game
// restarts).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Errand.h"

namespace bot {

// What the errands ask of the Java side beyond touches: a cloud save as the cloud service starts
// one (the running map screen's option pop-up writes the blob) and a restore of the kept blob.
class CloudService {
public:
    virtual ~CloudService() = default;
    virtual bool save() = 0;
    virtual bool restore(const std::string& userId) = 0;
};

// Where the errands' own lines go ("tribute of continent 1: gold 100 -> 350"), and the names of
// the moments worth a picture of the frame drawn next ("shop-bought").
struct ErrandNotes {
    std::function<void(const std::string&)> line;
    std::function<void(const std::string&)> picture;
};

std::unique_ptr<Errand> makeTributeErrand(std::uint64_t seed, ErrandNotes notes);
std::unique_ptr<Errand> makeExploreErrand(std::uint64_t seed, ErrandNotes notes);
std::unique_ptr<Errand> makeEvolutionErrand(std::uint64_t seed, ErrandNotes notes);
std::unique_ptr<Errand> makeShopErrand(std::uint64_t seed, ErrandNotes notes);
std::unique_ptr<Errand> makeOptionErrand(std::uint64_t seed, ErrandNotes notes);
std::unique_ptr<Errand> makeCloudErrand(std::uint64_t seed, CloudService& cloud, ErrandNotes notes);

// Every errand, in the order the player asks them. Their names (what --bot-errands takes):
// tribute, options, cloud, shop, evolution, exploration.
std::vector<std::unique_ptr<Errand>> makeErrands(std::uint64_t seed, CloudService& cloud, ErrandNotes notes);

} // namespace bot
