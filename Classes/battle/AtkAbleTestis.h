// A base that units can arrive at: the arrival handlers that damage or reinforce it.
#pragma once

#include "battle/Testis.h"

class TadpoleNode;

class AtkAbleTestis : public Testis {
public:
    // End of a unit's move at this base (called with the unit): the crash sound now and then, then
    // `assist` for a unit of this camp and `damaged` for any other. A unit arrives once; a second
    // call for the same unit does nothing.
    void tadpoleArrived(engine::Node* unit);
    // A friendly unit: the unit class's assist amount, or 1 for a unit of this base come home.
    void assist(TadpoleNode* unit);
    // An enemy unit: a hit flash and a knock-back now and then, and the unit's damage.
    void damaged(TadpoleNode* unit);

protected:
    AtkAbleTestis() = default;
};
