// The small interfaces through which the battle registry reaches the parts of the battle that the
// wall, focused-attack and computer-camp rules fill in: what a wall is to the line rules, and who
// launches a focused attack or makes a computer base's decision.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

class AITestis;
class Testis;

// A wall as the line rules and focused-attack paths see it: a rectangle in its own node space
// that follows its current animation frame, and its node on the battle field.
class IngameWall {
public:
    virtual ~IngameWall() = default;
    // The obstacle rectangle (the first object area of the current frame), in wall node space.
    virtual engine::Rect getObjectBox() = 0;
    // The wall's node: its parent is the battle field, its transform places the box there.
    virtual engine::Node* getWallNode() = 0;
};

// Launches a focused attack from one base at another (`IngameLogicMgr::goGrpAtk`).
class IngameGrpAtk {
public:
    virtual ~IngameGrpAtk() = default;
    virtual void goGrpAtk(Testis* from, Testis* to) = 0;
};

// One decision of a computer base over the battle's base list (`AITestis::comAI`): the target or
// null. It resets the base's computer timer when it gives a final answer.
class IngameComAI {
public:
    virtual ~IngameComAI() = default;
    virtual Testis* comAI(AITestis* base, const std::vector<Testis*>& bases) = 0;
};
