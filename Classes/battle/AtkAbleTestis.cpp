// Arrivals of units at a base: friendly units reinforce it, enemy units damage it.
#include "battle/AtkAbleTestis.h"

#include "core/SoundManager.h"
#include "battle/TadpoleNode.h"
#include "engine/platform/SystemSeam.h"

void AtkAbleTestis::tadpoleArrived(engine::Node* node) {
    // A null node or one that is not a unit gives null from the cast and is ignored.
    TadpoleNode* unit = dynamic_cast<TadpoleNode*>(node);
    if (!unit || unit->getIsArrived()) return;
    // Set before the unit takes effect: the change of count below can cut lines, and a line being
    // cut sends on only units that have not arrived.
    unit->setIsArrived(true);
    // 3 in 10 of the audible units play the sound. The line that owns the unit decides whether it
    // is audible.
    if (unit->getEffectSound() && engine::sys::rand() % 10000 < 3000) {
        SoundManager::getInstance()->playEffect("Sound/crash_tadpole.mp3", 0.6f, false);
    }
    // The camp is compared on arrival, so a base that changed camp while the unit was under way is
    // judged by its present one.
    if (unit->getCamp() == m_eTestisType) {
        assist(unit);
    } else {
        damaged(unit);
    }
}

void AtkAbleTestis::assist(TadpoleNode* unit) {
    Testis* owner = unit->getTestisFrom();
    float amount = getTadpoleClassRow(unit->getTadpoleType()).fStat[7];
    if (owner == this) amount = 1.0f;
    addTestisCnt(amount, owner);
}

void AtkAbleTestis::damaged(TadpoleNode* unit) {
    Testis* owner = unit->getTestisFrom();
    const int ani = unit->m_nSelectedAni;
    const bool hitAnimation = ani == TadpoleNode::kAniSwim || ani == TadpoleNode::kAniPathAttack ||
                              ani == TadpoleNode::kAniWarpAttack;
    // 4 in 5 hits in these animations show the flash and the knock-back. The damage below is
    // applied in either case.
    if (hitAnimation && engine::sys::rand() % 5 < 4 && getParent()) {
        // The rotation runs from 0 to 316 degrees in steps of 4 (79 / 10 x 40 = 316), and the size
        // factor below from 1.00 to 1.29.
        const float rotation = static_cast<float>(engine::sys::rand() % 80) / 10.0f * 40.0f;
        const float jitter = 1.0f + static_cast<float>(engine::sys::rand() % 30) / 100.0f;
        if (m_pView) m_pView->showBoom(getParent(), unit->getPosition(), rotation, jitter * m_pView->getBodyScale());
        knockBack(owner ? owner->getPosition() : getPosition(), 2.0f, true);
    }
    addTestisCnt(-unit->getDamage(), owner);
}
