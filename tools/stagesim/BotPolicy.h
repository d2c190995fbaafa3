// The host bot's battle head in the simulator: the library's own description of the screen
// (BotView) parsed as the bot parses it (bot::Sight) and fed to bot::BattlePlanner, whose moves
// become touches on the battle scene. Built when the host's bot is in the tree.
#pragma once

#include <cstdint>
#include <memory>

#include "StagePlayer.h"

namespace bot {
class BattlePlanner;
}

namespace stagesim {

class BotPolicy : public BattlePolicy {
public:
    explicit BotPolicy(std::uint64_t seed);
    ~BotPolicy() override;
    void reset(int attempt = 1) override;
    std::vector<Gesture> decide() override;

private:
    std::unique_ptr<bot::BattlePlanner> m_planner; // the bot's planner, reset for every battle
};

} // namespace stagesim
