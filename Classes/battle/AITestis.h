// The class of every base of a battle, the player's included: a base with the computer camps'
// decision.
#pragma once

#include <vector>

#include "battle/AtkAbleTestis.h"

class AITestis : public AtkAbleTestis {
public:
    // A new, set-up, autoreleased base of `camp` from its stage record; null on failure.
    static AITestis* createTestis(TESTIS_TYPE camp, const TESTIS_INFO& info);

    bool isPossibleAttack() override;

    // One decision of a computer base over the battle's base list (a copy of the registry's): the
    // target to send units to, or null. Made by the registry's computer rules; null without them.
    Testis* comAI(const std::vector<Testis*>& bases);

protected:
    AITestis() = default;
};
