// The simulator's player: gathers every free own base against one target at a time, the cheapest
// to take, and frees lines that feed full own bases.
#include "StagePlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "DRULib/PT_LINE.h"
#include "battle/ConnectTestis.h"
#include "battle/IngameLogicMgr.h"
#include "battle/Testis.h"
#include "core/GameTypes.h"

namespace stagesim {
namespace {

bool mine(const Testis* base) { return base->getTestisType() == TESTIS_TYPE_USER; }
bool neutral(const Testis* base) { return base->getTestisType() == TESTIS_TYPE_NEUTRAL; }

// Damage one of our units deals (every own base sends the player's unit type).
float ourDamage(const std::vector<Testis*>& bases) {
    for (Testis* base : bases) {
        if (mine(base)) return std::max(0.1f, base->getAtkDamage());
    }
    return 1.0f;
}

// Units of ours it takes to capture a base.
float unitsToTake(Testis* base, float damage) {
    if (neutral(base)) {
        const float gained = std::max(0.0f, -base->getCampPoint(TESTIS_TYPE_USER));
        return std::max(0.0f, base->getTestisInfo().nNeutralCnt + 1.0f - gained) / damage;
    }
    return base->getTestisCnt() / damage + 2.0f;
}

bool wallBetween(const engine::Point& a, const engine::Point& b) {
    return IngameLogicMgr::getInstance()->isCrossToWall(PT_LINE{a, b});
}

// A swipe across a line near its middle, starting away from every base.
Gesture cutAcross(ConnectTestis* line) {
    const engine::Point a = line->getFrom()->getPosition(), b = line->getTo()->getPosition();
    const engine::Point mid = a + (b - a) * 0.5f;
    engine::Point dir = b - a;
    const float length = std::max(1.0f, std::sqrt(dir.x * dir.x + dir.y * dir.y));
    const engine::Point normal{-dir.y / length, dir.x / length};
    Gesture g;
    g.kind = Gesture::Kind::Cut;
    g.from = mid + normal * 35.0f;
    g.to = mid - normal * 35.0f;
    return g;
}

} // namespace

void StagePlayer::reset(int /*attempt*/) {
    m_focus = nullptr;
    m_turns = 0;
}

std::vector<Gesture> StagePlayer::decide() {
    std::vector<Gesture> moves;
    // A look at the field every ten frames.
    if (m_turns++ % 10 != 0) return moves;
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    const std::vector<Testis*> bases = registry->getVecTestis();
    const std::vector<ConnectTestis*> lines = registry->getVecConnectTestis();
    if (std::find(bases.begin(), bases.end(), m_focus) == bases.end()) m_focus = nullptr;
    const float damage = ourDamage(bases);

    // Lines that feed an own base which is full give nothing: free them.
    for (ConnectTestis* line : lines) {
        if (line->getIsDisconnect() || !mine(line->getFrom()) || !mine(line->getTo())) continue;
        Testis* to = line->getTo();
        if (to->getTestisCnt() >= 0.9f * to->getMaxCnt() && !to->getIsAttacked()) moves.push_back(cutAcross(line));
    }

    // Where we stand.
    auto nearestOwn = [&](Testis* target) {
        float best = std::numeric_limits<float>::max();
        for (Testis* base : bases) {
            if (mine(base)) best = std::min(best, base->getPosition().distance(target->getPosition()));
        }
        return best;
    };

    // Targets by what they cost to take, counting the walk there; the cheapest is the focus.
    std::vector<std::pair<float, Testis*>> ranked;
    for (Testis* base : bases) {
        if (!mine(base)) ranked.emplace_back(unitsToTake(base, damage) + nearestOwn(base) / 40.0f, base);
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!m_focus || mine(m_focus)) m_focus = ranked.empty() ? nullptr : ranked.front().second;
    if (!m_focus) return moves;

    // Units on a line cost the sender nothing, so every free line of every own base is used:
    // first to hold an own base that is about to fall, then on the focus, then on the next targets.
    std::vector<Testis*> helped;
    for (Testis* base : bases) {
        if (!mine(base) || !base->isPossibleAttack() || base->getTestisCnt() <= 4.0f) continue;
        const engine::Point at = base->getPosition();
        Testis* choice = nullptr;
        float nearest = std::numeric_limits<float>::max();
        for (Testis* own : bases) {
            if (own == base || !mine(own) || !own->getIsAttacked() || own->getTestisCnt() >= 10.0f) continue;
            if (registry->hasConnect(base, own) || wallBetween(at, own->getPosition())) continue;
            if (std::find(helped.begin(), helped.end(), own) != helped.end()) continue;
            const float d = at.distance(own->getPosition());
            if (d < nearest) nearest = d, choice = own;
        }
        if (choice) helped.push_back(choice);
        // A focused attack goes round walls: the ready gauge is spent on the focus first.
        if (!choice && base->getGrpWarpAtk()) {
            Gesture g;
            g.kind = Gesture::Kind::Tap2;
            g.from = at;
            g.to = m_focus->getPosition();
            moves.push_back(g);
            continue;
        }
        for (std::size_t i = 0; !choice && i < ranked.size(); ++i) {
            Testis* target = i == 0 ? m_focus : ranked[i].second;
            if (i > 0 && target == m_focus) continue;
            if (registry->hasConnect(base, target) || wallBetween(at, target->getPosition())) continue;
            choice = target;
        }
        if (!choice) continue;
        Gesture g;
        g.kind = base->getGrpWarpAtk() && !mine(choice) ? Gesture::Kind::Tap2 : Gesture::Kind::Drag;
        g.from = at;
        g.to = choice->getPosition();
        moves.push_back(g);
    }
    return moves;
}

} // namespace stagesim
