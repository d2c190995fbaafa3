// The focused attack: a share of a base's units sent at once, along a spline round the bases and
// walls in the way (unit types 1 to 14) or appearing round the target (15 and above), and the
// geometry of its path. Installed in the registry for the process by the battle scene.
#pragma once

#include <vector>

#include "battle/IngameLogicMgrHooks.h"
#include "engine/base/Geometry.h"

class Testis;

class IngameGrpAtkRules : public IngameGrpAtk {
public:
    static constexpr const char* kSound = "Sound/mob_attack.mp3";
    // Control points are added along each leg every this many points at most.
    static constexpr float kLegStep = 50.0f;

    static IngameGrpAtkRules* getInstance();

    void goGrpAtk(Testis* from, Testis* to) override;

    // The path of a path attack from `from` to `to`: its control points (A first, B last) and its
    // duration in engine seconds. Obstacles are every registered base (but the two ends) and wall,
    // farthest from B first, in a stable order so that a seed replays.
    static void buildPath(Testis* from, Testis* to, std::vector<engine::Point>& points, float& duration);
    // Control points and duration of the detour points P from A at unit speed `speed`.
    static void spreadPath(const engine::Point& a, const std::vector<engine::Point>& detour, float speed,
                           std::vector<engine::Point>& points, float& duration);

    // Appends the detour of the segment a-b round `rect`, each point carried by `transform`.
    static void caculateInterRect(const engine::Point& a, const engine::Point& b, const engine::Rect& rect,
                                  const engine::AffineTransform& transform, std::vector<engine::Point>& points);
    // The two points where the segment a-b crosses the edges of `rect` (left, right, bottom, top).
    static bool isIntersectLineInRect(const engine::Point& a, const engine::Point& b, const engine::Rect& rect,
                                      engine::Point& first, engine::Point& second);
    // The corner nearest to p; the corner with the smallest sum of squared distances to p and q.
    // Ties go to the first of (minX, minY), (minX, maxY), (maxX, minY), (maxX, maxY).
    static engine::Point getNearPosInRectFromPos(const engine::Rect& rect, const engine::Point& p);
    static engine::Point getNearPosInRectFromTwoPos(const engine::Rect& rect, const engine::Point& p,
                                                    const engine::Point& q);
};
