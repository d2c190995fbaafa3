// Battle decisions from what the field shows.
#include "BattlePlanner.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace bot {
namespace {

constexpr int kPlayer = 0;
constexpr int kNeutral = 1;

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool hasLine(const Sight& sight, int from, int to) {
    return std::any_of(sight.lines.begin(), sight.lines.end(), [&](const Line& l) { return l.from == from && l.to == to; });
}

// Enemy units on their way to base `id` (lines of other camps aimed at it).
int incoming(const Sight& sight, const Base& base) {
    int units = 0;
    for (const Line& l : sight.lines) {
        const Base* from = sight.base(l.from);
        if (l.to == base.id && from && from->camp != base.camp) units += l.units;
    }
    return units;
}

bool freeLine(const Base& b) { return b.maxLines <= 0 || b.lines < b.maxLines; }

} // namespace

void BattlePlanner::reset(int attempt) {
    m_frames = 0;
    m_nextThinkAt = 0;
    m_tried.clear();
    m_focus = -1;
    m_random = Random(m_seed ^ (0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(attempt)));
    m_tuning = m_base;
    if (attempt > 1) {
        // A stage lost before is played another way: by turns holding own bases longer and
        // keeping to nearby neutral bases, with a little of the bot's randomness in the weights.
        const bool holding = attempt % 2 == 0;
        m_tuning.holdBelow = m_base.holdBelow + (holding ? 8 : 0) + m_random.below(4);
        m_tuning.keepHome = std::max(1, m_base.keepHome - (holding ? 2 : 0));
        m_tuning.rivalExtra = m_base.rivalExtra + (holding ? 0.0f : 6.0f) + static_cast<float>(m_random.unit()) * 2.0f;
        m_tuning.walkWeight = m_base.walkWeight * (holding ? 1.0f : 2.0f) * (0.8f + static_cast<float>(m_random.unit()) * 0.4f);
    }
}

bool BattlePlanner::refused(int from, int to) const {
    auto it = m_tried.find({from, to});
    return it != m_tried.end() && m_frames - it->second < m_tuning.retryAfter;
}

void BattlePlanner::tried(int from, int to) { m_tried[{from, to}] = m_frames; }

std::vector<BattleMove> BattlePlanner::decide(const Sight& sight) {
    std::vector<BattleMove> moves;
    ++m_frames;
    if (m_frames < m_nextThinkAt) return moves;
    m_nextThinkAt = m_frames + m_tuning.thinkEvery;

    // The speed button to the fastest the game offers.
    if (auto speed = sight.tap("speed"); speed && sight.value("speed", 2) < 2) {
        moves.push_back({BattleMove::Kind::Tap, *speed, *speed, 1});
        return moves;
    }
    moves = cuts(sight);
    std::vector<BattleMove> more = lines(sight);
    moves.insert(moves.end(), more.begin(), more.end());
    return moves;
}

// Lines that no longer pay: one feeding an own base that is full enough and that nobody comes at
// holds a line its sender could aim at a target.
std::vector<BattleMove> BattlePlanner::cuts(const Sight& sight) const {
    std::vector<BattleMove> moves;
    for (const Line& l : sight.lines) {
        const Base* from = sight.base(l.from);
        const Base* to = sight.base(l.to);
        if (!from || !to || from->camp != kPlayer || to->camp != kPlayer || l.confront) continue;
        if (incoming(sight, *to) > 0 || to->count < m_tuning.safeFull) continue;
        // Across the line near its sender, starting off every base.
        const float dx = to->at.x - from->at.x, dy = to->at.y - from->at.y;
        const float length = std::hypot(dx, dy);
        if (length < 1.0f) continue;
        const float along = std::min(length * 0.5f, from->radius * 2.0f + 40.0f);
        const Point mid{from->at.x + dx / length * along, from->at.y + dy / length * along};
        const Point normal{-dy / length, dx / length};
        const float half = 45.0f;
        const Point a{mid.x + normal.x * half, mid.y + normal.y * half};
        const Point b{mid.x - normal.x * half, mid.y - normal.y * half};
        bool clear = true;
        for (const Base& other : sight.bases) {
            if (distance(other.at, a) < other.radius * 2.0f + 8.0f) clear = false;
        }
        if (!clear) continue;
        moves.push_back({BattleMove::Kind::Cut, a, b, m_tuning.dragSteps});
    }
    return moves;
}

// A line costs its sender nothing (the units are made on it, not taken from the base), so every
// free line of every own base is drawn: first to hold an own base that is about to fall, then at
// the focus (the cheapest base to take, kept until it is ours), then at the next cheapest. A
// full focused-attack gauge is spent on the focus: it goes where a wall refuses a drag.
std::vector<BattleMove> BattlePlanner::lines(const Sight& sight) {
    std::vector<BattleMove> moves;
    std::vector<const Base*> targets;
    for (const Base& t : sight.bases) {
        if (t.camp != kPlayer) targets.push_back(&t);
    }
    if (targets.empty()) return moves;
    const auto cost = [&](const Base* t) {
        float nearest = 1e9f;
        for (const Base& s : sight.bases) {
            if (s.camp == kPlayer) nearest = std::min(nearest, distance(s.at, t->at));
        }
        const float units = static_cast<float>(t->count);
        return (t->camp == kNeutral ? units : units * m_tuning.rivalWeight + m_tuning.rivalExtra) + nearest * m_tuning.walkWeight;
    };
    std::vector<std::pair<float, const Base*>> ranked;
    for (const Base* t : targets) ranked.emplace_back(cost(t), t);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const Base* focus = sight.base(m_focus);
    if (!focus || focus->camp == kPlayer) {
        // A little of the bot's own randomness between targets that cost about the same.
        std::size_t pick = 0;
        if (ranked.size() > 1 && ranked[1].first - ranked[0].first < 1.0f && m_random.below(2) == 1) pick = 1;
        focus = ranked[pick].second;
        m_focus = focus->id;
    }

    std::set<int> helped;
    for (const Base& b : sight.bases) {
        if (b.camp != kPlayer || !freeLine(b) || b.count <= m_tuning.keepHome) continue;
        const Base* choice = nullptr;
        for (const Base& own : sight.bases) {
            if (own.camp != kPlayer || own.id == b.id || own.count >= m_tuning.holdBelow || incoming(sight, own) == 0) continue;
            if (helped.count(own.id) || hasLine(sight, b.id, own.id) || refused(b.id, own.id)) continue;
            if (!choice || distance(b.at, own.at) < distance(b.at, choice->at)) choice = &own;
        }
        if (choice) {
            helped.insert(choice->id);
        } else if (auto ready = sight.grpAtk.find(b.id); ready != sight.grpAtk.end() && ready->second) {
            moves.push_back({BattleMove::Kind::Tap, b.at, b.at, 1});
            moves.push_back({BattleMove::Kind::Tap, focus->at, focus->at, 1});
            continue;
        }
        for (std::size_t i = 0; !choice && i <= ranked.size(); ++i) {
            const Base* t = i == 0 ? focus : ranked[i - 1].second;
            if (i > 0 && t == focus) continue;
            if (hasLine(sight, b.id, t->id) || refused(b.id, t->id)) continue;
            choice = t;
        }
        if (!choice) continue;
        tried(b.id, choice->id);
        moves.push_back({BattleMove::Kind::Drag, b.at, choice->at, m_tuning.dragSteps});
    }
    return moves;
}

} // namespace bot
