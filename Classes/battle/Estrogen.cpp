// Hazard items.
#include "battle/Estrogen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/IngameLogicMgr.h"
#include "battle/Testis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "Manager/DRUSpriteNode.h"
#include "Manager/STSpriteData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"

namespace {

// Rejects a file with fewer than eight animations, because the effect selects up to number 7, the
// cloud. The later setSelectedAni calls rely on this check.
DRUSpriteNode* itemSprite() {
    DRUSpriteNode* sprite = DRUSpriteNode::spriteWithFile(Estrogen::kFile, false);
    if (!sprite || !sprite->getSpriteData() || sprite->getSpriteData()->getAniCount() <= Estrogen::kAniCloud) {
        return nullptr;
    }
    return sprite;
}

// The battle speed's share of the slowest one, as the item's times and drift use it.
float speedFactor() { return GameInfoMgr::getInstance()->getIngameSpd() / 1.5f; }

// Target and selector are cleared together, so a sprite keeps no half-set end callback.
void clearEnd(DRUSpriteNode* sprite) {
    sprite->m_pTarget = nullptr;
    sprite->m_pfnSelector = nullptr;
}

} // namespace

Estrogen* Estrogen::create(const ESTROGEN_INFO& record, float* battleTime) {
    auto* item = new Estrogen();
    if (!item->init() || !item->initEstrogen(record, battleTime)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

// The end callbacks name this item, so they are dropped before it goes. Both pointers are null
// after a failed initEstrogen.
Estrogen::~Estrogen() {
    if (m_pItem) clearEnd(m_pItem);
    if (m_pEffect) clearEnd(m_pEffect);
}

bool Estrogen::initEstrogen(const ESTROGEN_INFO& record, float* battleTime) {
    m_pItem = itemSprite();
    m_pEffect = m_pItem ? itemSprite() : nullptr;
    if (!m_pItem || !m_pEffect) {
        engine::log("Estrogen: \"%s\" gives no hazard item; the item is left out", kFile);
        // create() deletes the item after this failure. Null pointers keep the destructor away
        // from sprites that were never added as children.
        m_pItem = m_pEffect = nullptr;
        return false;
    }
    m_pItem->setLoop(true, -1, 0, -1);
    addChild(m_pItem);
    m_pEffect->setSelectedAni(kAniFlash);
    m_pEffect->m_pTarget = this;
    // The flash's end callback hides and rewinds it, so isTouch only has to reset the frame and
    // show it again.
    m_pEffect->m_pfnSelector = engine::selector(&Estrogen::aniNodeVisibleFalse);
    m_pEffect->setLoop(false, -1, 0, -1);
    m_pEffect->setVisible(false);
    m_pEffect->setScale(1.5f);
    addChild(m_pEffect, 1);

    m_stInfo = record;
    m_pBattleTime = battleTime;
    const std::vector<ESTROGEN_STAT>& rows = DefaultData::getInstance()->vecEstrogenStat;
    if (rows.empty()) {
        engine::log("Estrogen: the hazard sheet has no rows; the item stays harmless");
    } else {
        // Levels count from 1 and rows from 0. On a five-row sheet, level 0 takes the first row
        // and level 9 the fifth.
        const int level = std::clamp(record.nLevel, 1, static_cast<int>(rows.size()));
        if (level != record.nLevel) {
            engine::log("Estrogen: hazard level %d is off the sheet; level %d is used", record.nLevel, level);
        }
        m_stStat = rows[static_cast<size_t>(level - 1)];
    }
    // With a count of 0 the item would neither drift nor accept a tap, since both need m_nCnt
    // above 0.
    if (m_stStat.nTapCnt < 1) {
        engine::log("Estrogen: hazard level %d asks for %d taps; one tap breaks it", record.nLevel, m_stStat.nTapCnt);
        m_stStat.nTapCnt = 1;
    }
    m_nCnt = m_stStat.nTapCnt;

    setPosition(static_cast<float>(record.nX), static_cast<float>(record.nY));
    setScale(0.0f);
    setVisible(false);
    // The speed at creation sets the delay (engine time), as the battle clock will run at it.
    const float delay = std::max(0.0f, speedFactor() * static_cast<float>(record.nDelay) / 1.5f);
    // The item stays hidden through the delay and the half-second scale-in; appear() then shows it
    // at full size.
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::ScaleTo::create(0.5f, 1.0f),
                                       engine::CallFunc::create(this, &Estrogen::appear)));
    return true;
}

// Picks one player base at random and fixes the drift direction once. The item then moves in a
// straight line and is not aimed again. Without a player base, no target or direction is set.
void Estrogen::appear() {
    std::vector<Testis*> players;
    for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) {
        if (base->getTestisType() == TESTIS_TYPE_USER) players.push_back(base);
    }
    if (!players.empty()) {
        m_pTarget = players[static_cast<size_t>(engine::sys::rand()) % players.size()];
    }
    if (m_pTarget) {
        const engine::Point to = m_pTarget->getPosition() - getPosition();
        const float length = std::sqrt(to.x * to.x + to.y * to.y);
        // An offset of (30, 40) has length 50 and gives (0.6, 0.8). An item exactly on the base
        // gets no direction, which avoids dividing by zero.
        m_ptDir = length > 0.0f ? to * (1.0f / length) : engine::Point(0, 0);
    }
    runAction(engine::RepeatForever::create(engine::RotateBy::create(speedFactor() / 1.5f, 180.0f)));
    setVisible(true);
    m_bShown = true;
}

void Estrogen::update(float dt) {
    // Frames, drift, poison time and removal all wait for the battle clock. A null clock means no
    // wait.
    if (m_pBattleTime && *m_pBattleTime < static_cast<float>(m_stInfo.nDelay)) return;
    m_pItem->updateFrame(dt);
    m_pEffect->updateFrame(dt);
    // A broken or burst item has no taps left, so it stands still while its last animation plays.
    if (m_nCnt > 0) {
        // Once a frame, not scaled by the frame time.
        setPosition(getPosition() + m_ptDir * (m_stStat.fSpeed * speedFactor() * 1.6f / 1.5f));
    }
    if (m_bPoisoning) {
        m_fPoisonTime += IngameLogicMgr::getBattleTimeStep(dt);
        if (m_fPoisonTime > static_cast<float>(m_stStat.nPoisonSec)) {
            // The cloud stops looping and plays out; its end then lifts the poison. Clearing
            // m_bPoisoning makes this happen once.
            m_pEffect->setLoop(false, -1, 0, -1);
            m_pEffect->m_pTarget = this;
            m_pEffect->m_pfnSelector = engine::selector(&Estrogen::estrogenPoisonEnd);
            m_bPoisoning = false;
        }
    }
    // The end callbacks only set this flag. Removal comes last in the frame, after the sprites and
    // the drift are done with the item.
    if (m_bRemove) {
        // Cleared first: the callback takes the item off the field.
        m_bRemove = false;
        // This reference keeps the item, and the m_fnRemove being called, alive until the callback
        // returns.
        engine::RefPtr<Estrogen> keep(this);
        if (m_fnRemove) m_fnRemove(this);
    }
}

bool Estrogen::isTouch(const engine::Point& point) {
    if (!m_bShown || m_nCnt < 1 || !m_pItem->isTouch(point)) return false;
    // Above three taps the first breaking animation repeats.
    const int ani = std::max(1, 7 - 2 * m_nCnt);
    // The count before this tap picks the animation: 3 left gives 1, 2 gives 3, and 1 gives 5, the
    // burst. Five left would give -3, which is raised to 1.
    m_pItem->setSelectedAni(ani);
    m_pItem->setLoop(false, -1, 0, -1);
    m_pItem->m_pTarget = this;
    m_pItem->m_pfnSelector = engine::selector(&Estrogen::estrogenNextAni);
    // A tap during a running flash starts it again from the first frame.
    m_pEffect->m_nFrame = 0;
    m_pEffect->setVisible(true);
    --m_nCnt;
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.1f, 0.95f),
                                       engine::ScaleTo::create(0.1f, 1.0f)));
    return true;
}

// Reads the current animation, so a quick second tap that replaced it is handled correctly.
// Breaking animations 1 and 3 lead to the looping damaged idles 2 and 4; any other one ends the
// item.
void Estrogen::estrogenNextAni(engine::Node*) {
    const int ani = m_pItem->m_nSelectedAni;
    if (ani == 1 || ani == 3) {
        m_pItem->setSelectedAni(ani + 1);
        m_pItem->setLoop(true, -1, 0, -1);
        clearEnd(m_pItem);
        return;
    }
    clearEnd(m_pItem);
    m_pItem->setVisible(false);
    m_bRemove = true;
}

void Estrogen::collision(Testis* base) {
    if (!base) return;
    m_pItem->setSelectedAni(kAniBurst);
    m_pItem->setLoop(false, -1, 0, -1);
    m_pItem->m_pTarget = this;
    // The burst only hides the sprite here and does not ask for removal, as the item must live on
    // while its cloud is on the base.
    m_pItem->m_pfnSelector = engine::selector(&Estrogen::aniNodeVisibleFalse);
    // Stops the spin and any tap bounce. Rotation 0 and scale 1 then let the cloud's child offset
    // equal the plain distance to the base.
    stopAllActions();
    setRotation(0.0f);
    setScale(1.0f);
    m_ptDir = engine::Point(0, 0);
    m_pEffect->setScale(1.0f);
    m_pEffect->setSelectedAni(kAniCloud);
    m_pEffect->setLoop(true, -1, 0, -1);
    // Drops the flash's callback, which would hide the cloud.
    clearEnd(m_pEffect);
    m_pEffect->setVisible(true);
    // With the item at (100, 50) and the base at (300, 200), the cloud sits at (200, 150) inside
    // the item.
    m_pEffect->setPosition(base->getPosition() - getPosition());
    // The base reached may differ from the one aimed at; estrogenPoisonEnd resets the poison on
    // this one.
    m_pTarget = base;
    base->setPoisonStat(static_cast<float>(m_stStat.nLoseCnt), static_cast<float>(m_stStat.nPoisonSec));
    // Ends taps and drift for good.
    m_nCnt = 0;
    m_bPoisoning = true;
}

// Runs when the cloud has played out: it zeroes the base's poison values and leaves the removal to
// update().
void Estrogen::estrogenPoisonEnd(engine::Node*) {
    clearEnd(m_pEffect);
    m_pEffect->setVisible(false);
    if (m_pTarget) m_pTarget->setPoisonStat(0.0f, 0.0f);
    m_bRemove = true;
}

void Estrogen::aniNodeVisibleFalse(engine::Node* node) {
    if (!node) return;
    node->setVisible(false);
    // Rewinds the sprite so that its next showing starts at the first frame.
    if (auto* sprite = dynamic_cast<DRUSpriteNode*>(node)) sprite->m_nFrame = 0;
}
