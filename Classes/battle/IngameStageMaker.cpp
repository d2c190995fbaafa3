// Walls and hazard items of the stage records.
#include "battle/IngameStageMaker.h"

#include "battle/Estrogen.h"
#include "battle/IngameLayer.h"
#include "battle/WallNode.h"
#include "engine/base/Log.h"

// Turns stage records into wall and hazard nodes and passes later calls on to the hazard item. It
// keeps no state of its own, so one shared instance is enough. The forwarding calls accept a null
// item and answer with nothing done, false or 0.
IngameStageMaker* IngameStageMaker::getInstance() {
    static IngameStageMaker maker;
    return &maker;
}

IngameWall* IngameStageMaker::createWall(const WALL_INFO& record) {
    WallNode* wall = WallNode::create();
    if (!wall) return nullptr;
    // Look 2 selects animation 1; any other value, such as 0 or 3, falls back to 0.
    wall->setSelectedAni(record.nLook == 2 ? 1 : 0);
    wall->setPosition(static_cast<float>(record.nX), static_cast<float>(record.nY));
    return wall;
}

Estrogen* IngameStageMaker::createEstrogen(const ESTROGEN_INFO& record, float* battleTime, IngameLayer* field) {
    Estrogen* item = Estrogen::create(record, battleTime);
    if (!item) return nullptr;
    // The callback holds a raw pointer, so the field must still exist whenever it runs; the check
    // only covers a null field given at creation.
    item->m_fnRemove = [field](Estrogen* gone) {
        if (field) field->removeEstrogen(gone);
    };
    return item;
}

// The upcast needs the full Estrogen type, and a null item stays null.
engine::Node* IngameStageMaker::getEstrogenNode(Estrogen* item) { return item; }

void IngameStageMaker::updateEstrogen(Estrogen* item, float dt) {
    if (item) item->update(dt);
}

bool IngameStageMaker::isEstrogenTouch(Estrogen* item, const engine::Point& point) {
    return item && item->isTouch(point);
}

int IngameStageMaker::getEstrogenCnt(Estrogen* item) { return item ? item->getCnt() : 0; }

bool IngameStageMaker::isEstrogenShown(Estrogen* item) { return item && item->isShown(); }

void IngameStageMaker::estrogenCollision(Estrogen* item, Testis* base) {
    if (item) item->collision(base);
}
