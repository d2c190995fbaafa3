// Creation of battle bases and the computer decision seam.
#include "battle/AITestis.h"

#include "battle/IngameLogicMgr.h"

AITestis* AITestis::createTestis(TESTIS_TYPE camp, const TESTIS_INFO& info) {
    AITestis* base = new AITestis();
    if (!base->init() || !base->initTestis(camp, info)) {
        base->release();
        return nullptr;
    }
    base->autorelease();
    return base;
}

bool AITestis::isPossibleAttack() { return Testis::isPossibleAttack(); }

Testis* AITestis::comAI(const std::vector<Testis*>& bases) {
    IngameComAI* rules = IngameLogicMgr::getInstance()->getComAI();
    return rules ? rules->comAI(this, bases) : nullptr;
}
