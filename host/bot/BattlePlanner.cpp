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

// Distance from `p` to the segment a-b.
float segmentDistance(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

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
    m_random = Random(m_seed ^ (0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(attempt)));
    m_tuning = m_base;
    if (attempt > 1) {
        // A stage lost before is played another way: bolder or more patient by turns, and a
        // little of the bot's randomness in how much it waits for.
        const bool bolder = attempt % 2 == 0;
        m_tuning.attackMargin = m_base.attackMargin * (bolder ? 0.85f : 1.25f) + static_cast<float>(m_random.unit()) * 0.1f;
        m_tuning.rivalExtra = bolder ? 0 : m_base.rivalExtra + 4;
        m_tuning.attackExtra = m_random.below(3) + (bolder ? 0 : m_base.attackExtra);
    }
}

bool BattlePlanner::refused(int from, int to) const {
    auto it = m_tried.find({from, to});
    return it != m_tried.end() && m_frames - it->second < m_tuning.retryAfter;
}

void BattlePlanner::tried(int from, int to) { m_tried[{from, to}] = m_frames; }

// A drag from `from` to `to` must not pass over another of the player's bases: the finger leaving
// it would carry the drag on from there.
bool BattlePlanner::pathClear(const Sight& sight, const Base& from, const Base& to) const {
    for (const Base& b : sight.bases) {
        if (b.id == from.id || b.id == to.id || b.camp != kPlayer) continue;
        if (segmentDistance(b.at, from.at, to.at) < b.radius * 2.0f + 10.0f) return false;
    }
    return true;
}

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
    if (!moves.empty()) return moves;
    moves = reinforce(sight);
    if (!moves.empty()) return moves;
    moves = focusedAttack(sight);
    if (!moves.empty()) return moves;
    return attack(sight);
}

// Lines that no longer pay: a line feeding one of the player's own bases that nobody threatens,
// and a line whose sender has run dry while the enemy comes at it.
std::vector<BattleMove> BattlePlanner::cuts(const Sight& sight) const {
    std::vector<BattleMove> moves;
    for (const Line& l : sight.lines) {
        const Base* from = sight.base(l.from);
        const Base* to = sight.base(l.to);
        if (!from || !to || from->camp != kPlayer || l.confront) continue;
        const bool feedsSafeFriend = to->camp == kPlayer && incoming(sight, *to) == 0 && to->count >= 8;
        const bool senderInDanger = to->camp != kPlayer && incoming(sight, *from) > from->count + 2;
        if (!feedsSafeFriend && !senderInDanger) continue;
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
        moves.push_back({BattleMove::Kind::Cut, a, b, 6});
        return moves;
    }
    return moves;
}

// A base whose enemy traffic outnumbers it gets help from the nearest base with units to spare;
// one that can hold answers the line instead (its units meet the enemy's on the way).
std::vector<BattleMove> BattlePlanner::reinforce(const Sight& sight) {
    std::vector<BattleMove> moves;
    for (const Line& l : sight.lines) {
        const Base* from = sight.base(l.from);
        const Base* to = sight.base(l.to);
        if (!from || !to || to->camp != kPlayer || from->camp == kPlayer || from->camp == kNeutral || l.confront) continue;
        if (!freeLine(*to) || to->count < 6 || refused(to->id, from->id) || !pathClear(sight, *to, *from)) continue;
        tried(to->id, from->id);
        moves.push_back({BattleMove::Kind::Drag, to->at, from->at, 10});
        return moves;
    }
    for (const Base& b : sight.bases) {
        if (b.camp != kPlayer) continue;
        const int threat = incoming(sight, b);
        if (threat == 0 || threat < b.count) continue;
        const Base* helper = nullptr;
        for (const Base& h : sight.bases) {
            if (h.camp != kPlayer || h.id == b.id || !freeLine(h) || h.count < threat / 2 + 6) continue;
            if (hasLine(sight, h.id, b.id) || refused(h.id, b.id) || !pathClear(sight, h, b)) continue;
            if (incoming(sight, h) > 0) continue;
            if (!helper || distance(h.at, b.at) < distance(helper->at, b.at)) helper = &h;
        }
        if (!helper) continue;
        tried(helper->id, b.id);
        moves.push_back({BattleMove::Kind::Drag, helper->at, b.at, 10});
        return moves;
    }
    return moves;
}

// A full gauge on a strong base: tap it, then the weakest enemy or neutral base.
std::vector<BattleMove> BattlePlanner::focusedAttack(const Sight& sight) {
    std::vector<BattleMove> moves;
    for (const auto& [id, ready] : sight.grpAtk) {
        const Base* from = sight.base(id);
        if (!ready || !from || from->camp != kPlayer || from->count < m_tuning.grpAtkMinimum) continue;
        const Base* target = nullptr;
        for (const Base& t : sight.bases) {
            if (t.camp == kPlayer) continue;
            // Computer bases first: the attack takes their units at once.
            const auto score = [&](const Base& b) { return b.count * (b.camp == kNeutral ? 1.5f : 1.0f) + distance(from->at, b.at) * 0.02f; };
            if (!target || score(t) < score(*target)) target = &t;
        }
        if (!target) continue;
        moves.push_back({BattleMove::Kind::Tap, from->at, from->at, 1});
        moves.push_back({BattleMove::Kind::Tap, target->at, target->at, 1});
        return moves;
    }
    return moves;
}

// The next base to take: the cheapest one that the player's free bases can beat together. A base
// already sending units at an enemy or neutral base is committed there; while the cheapest target
// is fed enough the planner waits rather than open a second front.
std::vector<BattleMove> BattlePlanner::attack(const Sight& sight) {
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
        return static_cast<float>(t->count) + (t->camp == kNeutral ? 0.0f : m_tuning.rivalExtra) + nearest * 0.03f;
    };
    std::stable_sort(targets.begin(), targets.end(), [&](const Base* a, const Base* b) { return cost(a) < cost(b); });
    // A little of the bot's own randomness between targets that cost about the same.
    if (targets.size() > 1 && std::fabs(cost(targets[0]) - cost(targets[1])) < 1.0f && m_random.below(2) == 1) {
        std::swap(targets[0], targets[1]);
    }
    const auto committed = [&](const Base& s) {
        for (const Line& l : sight.lines) {
            const Base* to = sight.base(l.to);
            if (l.from == s.id && to && to->camp != kPlayer) return true;
        }
        return false;
    };

    for (const Base* target : targets) {
        const int need = static_cast<int>(std::ceil(target->count * m_tuning.attackMargin)) + m_tuning.attackExtra +
                         (target->camp == kNeutral ? 0 : m_tuning.rivalExtra);
        // What is on its way already: the units on the player's lines there and their senders'.
        int have = 0;
        for (const Line& l : sight.lines) {
            const Base* from = sight.base(l.from);
            if (l.to == target->id && from && from->camp == kPlayer) have += l.units + from->count;
        }
        if (have >= need) return moves; // fed enough: wait for it to fall
        std::vector<const Base*> sources;
        for (const Base& s : sight.bases) {
            if (s.camp != kPlayer || !freeLine(s) || s.count <= m_tuning.keepHome || committed(s)) continue;
            if (hasLine(sight, s.id, target->id) || refused(s.id, target->id) || !pathClear(sight, s, *target)) continue;
            // A base under attack keeps its units.
            if (incoming(sight, s) > s.count / 2) continue;
            sources.push_back(&s);
        }
        std::stable_sort(sources.begin(), sources.end(),
                         [&](const Base* a, const Base* b) { return distance(a->at, target->at) < distance(b->at, target->at); });
        std::vector<const Base*> chosen;
        for (const Base* s : sources) {
            if (have >= need) break;
            chosen.push_back(s);
            // A line carries the sender's units over and its production on top.
            have += s->count;
        }
        if (have < need || chosen.empty()) continue;
        for (const Base* s : chosen) {
            tried(s->id, target->id);
            moves.push_back({BattleMove::Kind::Drag, s->at, target->at, 10});
        }
        return moves;
    }
    return moves;
}

} // namespace bot
