// The host bot's planner on the simulator's battles.
#include "BotPolicy.h"

#include <algorithm>

#include "BattlePlanner.h"
#include "Sight.h"
#include "app/BotView.h"

namespace stagesim {
namespace {

// Window points (y down, as the host's touches) to design points (y up).
engine::Point design(const bot::Point& p) { return engine::Point(p.x, 640.0f - p.y); }

} // namespace

BotPolicy::BotPolicy(std::uint64_t seed) : m_planner(std::make_unique<bot::BattlePlanner>(seed)) {}

BotPolicy::~BotPolicy() = default;

void BotPolicy::reset(int attempt) { m_planner->reset(attempt); }

std::vector<Gesture> BotPolicy::decide() {
    std::vector<Gesture> gestures;
    const bot::Sight sight = bot::Sight::parse(BotView::describeGame());
    for (const bot::BattleMove& move : m_planner->decide(sight)) {
        Gesture g;
        g.from = design(move.from);
        g.to = design(move.to);
        // As the host's hands play them: a stroke is its press, its moves and its lift, a frame
        // each; a tap is a press and a lift.
        g.steps = std::max(1, move.steps);
        switch (move.kind) {
        case bot::BattleMove::Kind::Drag: g.kind = Gesture::Kind::Drag; g.frames = g.steps + 2; break;
        case bot::BattleMove::Kind::Cut: g.kind = Gesture::Kind::Cut; g.frames = g.steps + 2; break;
        case bot::BattleMove::Kind::Tap: g.kind = Gesture::Kind::Tap; g.frames = 2; break;
        }
        gestures.push_back(g);
    }
    return gestures;
}

} // namespace stagesim
