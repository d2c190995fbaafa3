// The focused attack and its path geometry.
#include "battle/IngameGrpAtkRules.h"

#include <algorithm>
#include <cmath>

#include "battle/AtkAbleTestis.h"
#include "battle/IngameLogicMgr.h"
#include "battle/TadpoleNode.h"
#include "battle/TadpoleWarpEffectNode.h"
#include "battle/Testis.h"
#include "core/SoundManager.h"
#include "DRULib/DRULib.h"
#include "Manager/PXCardinalSplineTo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/PointArray.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/platform/SystemSeam.h"

namespace {

// A fresh uniform number in [0, 1).
float r() { return static_cast<float>(engine::sys::rand()) / (static_cast<float>(RAND_MAX) + 1.0f); }

// Squared distance: it orders points just as the real distance does, so the comparisons in this
// file need no root. spreadPath takes the root itself, because it needs real lengths.
float squared(const engine::Point& a, const engine::Point& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A zero vector gives (0, 0) instead of a division by zero, so callers can scale the result
// without a check of their own.
engine::Point unitVector(const engine::Point& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? v * (1.0f / length) : engine::Point(0, 0);
}

// Where the segment a-b meets the edge e0-e1, both parameters in [0, 1].
bool edgeCross(const engine::Point& a, const engine::Point& b, const engine::Point& e0, const engine::Point& e1,
               engine::Point& at) {
    // Cross products solve a + d * t = e0 + e * s. With a (0, 5), b (20, 5) and the edge (10,
    // 0)-(10, 10), denom is -200, s and t are both 0.5 and the crossing is (10, 5).
    const engine::Point d = b - a, e = e1 - e0;
    const float denom = e.x * d.y - e.y * d.x;
    // Parallel lines stop here, before the division. A segment lying along the edge counts as no
    // crossing, and so does one of zero length.
    if (denom == 0.0f) return false;
    const engine::Point w = a - e0;
    const float s = (w.x * d.y - w.y * d.x) / denom; // along the edge
    const float t = (w.x * e.y - w.y * e.x) / denom; // along the segment
    if (s < 0.0f || s > 1.0f || t < 0.0f || t > 1.0f) return false;
    // Written only on success; after a false return the caller's point is unchanged.
    at = e0 + e * s;
    return true;
}

// The order matters to callers: isIntersectLineInRect pairs the indices into edges, and the
// nearest-corner searches settle ties by the lowest index.
void corners(const engine::Rect& rect, engine::Point out[4]) {
    out[0] = engine::Point(rect.getMinX(), rect.getMinY());
    out[1] = engine::Point(rect.getMinX(), rect.getMaxY());
    out[2] = engine::Point(rect.getMaxX(), rect.getMinY());
    out[3] = engine::Point(rect.getMaxX(), rect.getMaxY());
}

// One thing a path may have to go round. buildPath sets either base or wall and leaves the other
// null, and tells them apart by testing base; position serves only the sorting.
struct Obstacle {
    Testis* base = nullptr;
    IngameWall* wall = nullptr;
    engine::Point position;
};

} // namespace

IngameGrpAtkRules* IngameGrpAtkRules::getInstance() {
    static IngameGrpAtkRules rules;
    return &rules;
}

// True needs two edge hits, and the search stops at the second. A segment that ends inside the
// rectangle hits one edge and gives false, although first has been written by then, so the points
// count only after a true result.
bool IngameGrpAtkRules::isIntersectLineInRect(const engine::Point& a, const engine::Point& b, const engine::Rect& rect,
                                              engine::Point& first, engine::Point& second) {
    engine::Point c[4];
    corners(rect, c);
    const engine::Point edges[4][2] = {{c[0], c[1]}, {c[2], c[3]}, {c[0], c[2]}, {c[1], c[3]}};
    // Flags say what is set: a crossing at (0, 0) is a crossing like any other.
    bool haveFirst = false;
    first = second = engine::Point(0, 0);
    for (const auto& edge : edges) {
        engine::Point at;
        if (!edgeCross(a, b, edge[0], edge[1], at)) continue;
        if (!haveFirst) {
            first = at;
            haveFirst = true;
        } else {
            second = at;
            return true;
        }
    }
    return false;
}

engine::Point IngameGrpAtkRules::getNearPosInRectFromPos(const engine::Rect& rect, const engine::Point& p) {
    engine::Point c[4];
    corners(rect, c);
    int best = 0;
    for (int i = 1; i < 4; ++i) {
        if (squared(p, c[i]) < squared(p, c[best])) best = i;
    }
    return c[best];
}

// caculateInterRect passes its first corner as p, so that corner costs only its distance to q and
// can win again; the caller then leaves out the duplicate.
engine::Point IngameGrpAtkRules::getNearPosInRectFromTwoPos(const engine::Rect& rect, const engine::Point& p,
                                                            const engine::Point& q) {
    engine::Point c[4];
    corners(rect, c);
    int best = 0;
    for (int i = 1; i < 4; ++i) {
        if (squared(p, c[i]) + squared(q, c[i]) < squared(p, c[best]) + squared(q, c[best])) best = i;
    }
    return c[best];
}

// Adds nothing when the segment does not pass right through, otherwise two to four points. For the
// rectangle (0, 0)-(40, 40) and a line from (-100, 10) to (100, 10), entry is (-10, 10) and exit
// (60, 10), the corners are (0, 0) and (40, 0), and the detour runs entry, (0, 0), (40, 0), exit.
// The inputs a, b and rect must share one space; transform is applied only to the points handed
// out.
void IngameGrpAtkRules::caculateInterRect(const engine::Point& a, const engine::Point& b, const engine::Rect& rect,
                                          const engine::AffineTransform& transform, std::vector<engine::Point>& points) {
    const engine::Point dir = unitVector(b - a);
    engine::Point first, second;
    if (!isIntersectLineInRect(a, b, rect, first, second)) return;
    // The crossings come in edge order, not in travel order, so they are sorted here by their
    // distance from a.
    const bool firstNearer = squared(a, first) < squared(a, second);
    const engine::Point nearPoint = firstNearer ? first : second;
    const engine::Point farPoint = firstNearer ? second : first;
    const engine::Point entry = nearPoint - dir * 10.0f;
    const engine::Point exit = farPoint + dir * 20.0f;
    const engine::Point c1 = getNearPosInRectFromPos(rect, entry);
    const engine::Point c2 = getNearPosInRectFromTwoPos(rect, c1, exit);
    // The entry point is used only if it comes before the corner as seen from a; otherwise the
    // path would go to the entry and then turn back.
    if (squared(a, entry) < squared(a, c1)) points.push_back(transform.apply(entry));
    points.push_back(transform.apply(c1));
    if (c2.x != c1.x || c2.y != c1.y) points.push_back(transform.apply(c2));
    points.push_back(transform.apply(exit));
}

void IngameGrpAtkRules::spreadPath(const engine::Point& a, const std::vector<engine::Point>& detour, float speed,
                                   std::vector<engine::Point>& points, float& duration) {
    points.clear();
    points.push_back(a);
    duration = 0.0f;
    engine::Point previous = a;
    for (const engine::Point& p : detour) {
        const float d = std::sqrt(squared(previous, p));
        // Long legs are cut into k equal parts, with k rounded down: a leg of 120 gives k = 2 and
        // one extra point in the middle, 60 from either end. A leg between 50 and 100 gives k = 1
        // and no extra point.
        if (d > kLegStep) {
            const int k = static_cast<int>(d / kLegStep);
            for (int j = 1; j < k; ++j) {
                points.push_back(previous + (p - previous) * (static_cast<float>(j) / static_cast<float>(k)));
            }
        }
        points.push_back(p);
        // Time grows with both length and speed, so a larger speed value means a slower flight:
        // speed 20 over a leg of 100 adds 20 * 0.02 * 100 / 20 = 2 seconds.
        duration += speed * 0.02f * d / 20.0f;
        previous = p;
    }
}

// Each obstacle is tested against the straight line between the two bases, not against the detour
// gathered so far. Sorting by distance from the target puts the pieces in the order of travel.
// With nothing in the way the detour is just the target's position.
void IngameGrpAtkRules::buildPath(Testis* from, Testis* to, std::vector<engine::Point>& points, float& duration) {
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    const engine::Point a = from->getPosition();
    const engine::Point b = to->getPosition();
    std::vector<Obstacle> obstacles;
    for (Testis* base : registry->getVecTestis()) obstacles.push_back({base, nullptr, base->getPosition()});
    for (IngameWall* wall : registry->getVecWall()) {
        engine::Node* node = wall ? wall->getWallNode() : nullptr;
        // Walls without a node are left out here, which is why the loop below can use
        // getWallNode() unchecked.
        if (node) obstacles.push_back({nullptr, wall, node->getPosition()});
    }
    // Farthest from the target first; equal distances keep the registry's order.
    std::stable_sort(obstacles.begin(), obstacles.end(), [&b](const Obstacle& x, const Obstacle& y) {
        return squared(x.position, b) > squared(y.position, b);
    });
    std::vector<engine::Point> detour;
    for (const Obstacle& obstacle : obstacles) {
        if (obstacle.base) {
            // The line starts and ends at these two bases, so neither may count as an obstacle to
            // it.
            if (obstacle.base == from || obstacle.base == to) continue;
            caculateInterRect(a, b, obstacle.base->getBox(), engine::AffineTransform::identity(), detour);
            continue;
        }
        engine::Node* node = obstacle.wall->getWallNode();
        const std::optional<engine::AffineTransform> toWall = node->getParentToNodeTransform();
        // Without a transform into the wall's space the line cannot be tested against its box, so
        // this wall adds no detour.
        if (!toWall) continue;
        // The line is carried into the wall node's own space, where the box is tested, and the
        // detour points are carried back to the parent's. The box edges stay parallel to the axes
        // even if the wall is turned.
        caculateInterRect(toWall->apply(a), toWall->apply(b), obstacle.wall->getObjectBox(),
                          node->getNodeToParentTransform(), detour);
    }
    detour.push_back(b);
    const float speed = Testis::getTadpoleClassRow(from->getTadpoleType()).fStat[1];
    spreadPath(a, detour, speed, points, duration);
}

// Checks first, then takes the units from the base, then launches them one by one. Kind 1 flies
// along the path from buildPath, kind 2 appears round the target; kinds 0 and 3 are refused, as is
// a base with one unit or less.
void IngameGrpAtkRules::goGrpAtk(Testis* from, Testis* to) {
    if (!from || !to || from == to || !from->getParent()) return;
    const int kind = from->getTadpoleAtkType();
    if (from->getTestisCnt() <= 1.0f || kind == 0 || kind == 3 || !from->getGrpWarpAtk()) return;
    // The arrival callback is a member of AtkAbleTestis, so a target of another class cannot be
    // attacked this way.
    auto* target = dynamic_cast<AtkAbleTestis*>(to);
    if (!target) return;
    // Both bases are held until the method returns, since they are still used after many calls
    // into other objects.
    engine::RefPtr<Testis> keepFrom(from);
    engine::RefPtr<Testis> keepTo(to);
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();

    SoundManager::getInstance()->playEffect(kSound, 0.6f, false);
    std::vector<engine::Point> path;
    float duration = 0.0f;
    if (kind == 1) buildPath(from, to, path, duration);

    // The cast rounds down: 25 units with a share of 0.5 send 12.
    const int n = static_cast<int>(from->getTestisCnt() * registry->getGrpSendShare(from));
    from->addTestisCnt(static_cast<float>(-n), from);
    const float damage = from->getGrpWarpAtkDamage();
    const float angle = DRULib::getInstance()->pt2ptAngle(from->getPosition(), to->getPosition());
    engine::Node* field = from->getParent();
    const engine::Point origin = from->getPosition();
    const engine::Point goal = to->getPosition();

    for (int i = 0; i < n; ++i) {
        TadpoleNode* unit = TadpoleNode::create(from->getTadpoleType());
        if (!unit) continue;
        unit->setScale(1.3f);
        unit->setSelectedAni(TadpoleNode::kAniWarpAttack);
        unit->setTestisFrom(from);
        unit->setRotation(angle);
        // The unit reports its removal to the registry through this target and selector, the
        // counterpart of addGrpTadpole below.
        unit->m_pTarget = registry;
        unit->m_pfnSelector = engine::selector(&IngameLogicMgr::removeTadpole);
        unit->setDamage(damage);
        // Only the first few units make a sound: with n = 100 these are units 0 to 7.
        unit->setEffectSound(i < n / 20 + 3);
        // A scatter of up to 10 each way keeps the units from standing on one spot. The random
        // draws advance the engine's generator, so adding or moving one changes the later units of
        // a replayed seed.
        unit->setPosition(origin + engine::Point((2 * r() - 1) * 10, (2 * r() - 1) * 10));
        field->addChild(unit, 1);
        registry->addGrpTadpole(unit);

        if (kind == 2) {
            const engine::Point destination = goal + engine::Point((2 * r() - 1) * 20, (2 * r() - 1) * 20);
            const float delay = r() + 10 * unit->getFrameDelay();
            const engine::Point dir = unitVector(engine::Point(2 * r() - 1, 2 * r() - 1));
            // Replaces the start position set above: the unit waits hidden on a ring round the
            // target, 110 from its centre for shape 2.
            unit->setPosition(goal + dir * (5.0f * static_cast<float>(to->getTestisShape()) + 100.0f));
            unit->setRotation(DRULib::getInstance()->pt2ptAngle(unit->getPosition(), goal));
            unit->setVisible(false);
            // After the delay the unit shows itself, drifts 20 inwards, pauses and darts to its
            // destination. The arrival call must stand before the removal, because it hands the
            // unit to the target.
            unit->runAction(engine::Sequence::create(
                engine::DelayTime::create(delay), engine::Show::create(), engine::MoveBy::create(0.8f, dir * -20.0f),
                engine::DelayTime::create(0.3f), engine::MoveTo::create(r() * 0.5f, destination),
                engine::CallFuncN::create(target, &AtkAbleTestis::tadpoleArrived),
                engine::CallFunc::create(unit, &TadpoleNode::tadpoleRemove)));
            if (TadpoleWarpEffectNode* flash = TadpoleWarpEffectNode::create()) {
                flash->setPosition(unit->getPosition() + dir * 7.0f);
                flash->setRotation(unit->getRotation());
                flash->setVisible(false);
                field->addChild(flash, 2);
                // The flash comes 0.85 seconds before its unit: a delay of 1.2 shows it at 0.35.
                // Shorter delays are clamped to zero, so it shows at once.
                flash->runAction(engine::Sequence::create(engine::DelayTime::create(std::max(0.0f, delay - 0.85f)),
                                                          engine::Show::create()));
            }
        } else {
            engine::PointArray* points = engine::PointArray::create(path.size());
            for (const engine::Point& p : path) {
                // Each unit gets its own copy of the path, with every point shifted by up to 5
                // each way, so the group flies as a swarm and not in single file.
                points->addControlPoint(p + engine::Point((2 * r() - 1) * 5, (2 * r() - 1) * 5));
            }
            unit->setSelectedAni(TadpoleNode::kAniPathAttack);
            // The duration is the same for the whole group; the random wait of up to half a second
            // is what spreads out departures and arrivals.
            unit->runAction(engine::Sequence::create(
                engine::DelayTime::create(r() * 0.5f), PXCardinalSplineTo::create(duration, points, 0.0f),
                engine::CallFuncN::create(target, &AtkAbleTestis::tadpoleArrived), engine::DelayTime::create(0.1f),
                engine::CallFunc::create(unit, &TadpoleNode::tadpoleRemove)));
        }
    }
    from->grpAtk();
}
