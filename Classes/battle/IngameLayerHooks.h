// What the battle field asks of the stage objects a later part of the battle brings, walls and
// hazard items: how to make them from their records and what the field's update and touches call
// on them. Without a maker installed a stage's walls and hazard items are left out (logged).
#pragma once

#include "core/GameTypes.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

class Estrogen;
class IngameLayer;
class IngameWall;
class Testis;

class IngameStageObjects {
public:
    virtual ~IngameStageObjects() = default;

    // A new, autoreleased wall of a record: placed at (x, y), animation 0 for look 1 and any look
    // but 2, animation 1 for look 2. Null when it cannot be made.
    virtual IngameWall* createWall(const WALL_INFO& record) = 0;
    // A new, autoreleased hazard item of a record on the scene's battle clock; its remove callback
    // calls `field->removeEstrogen(item)`. Null when it cannot be made.
    virtual Estrogen* createEstrogen(const ESTROGEN_INFO& record, float* battleTime, IngameLayer* field) = 0;

    // The item's node on the field.
    virtual engine::Node* getEstrogenNode(Estrogen* item) = 0;
    // The per-frame update of the item.
    virtual void updateEstrogen(Estrogen* item, float dt) = 0;
    // A tap on the item that breaks it further: true when it took the tap.
    virtual bool isEstrogenTouch(Estrogen* item, const engine::Point& point) = 0;
    // Taps left; 0 once broken or once it has poisoned a base.
    virtual int getEstrogenCnt(Estrogen* item) = 0;
    // True once the item has come into view (its appear delay and its scale-in are over).
    virtual bool isEstrogenShown(Estrogen* item) = 0;
    // The item has come close to a player base: it poisons it.
    virtual void estrogenCollision(Estrogen* item, Testis* base) = 0;
};
