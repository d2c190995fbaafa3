// The tutorial finger's loop.
#include "battle/FingerLayer.h"

#include "Manager/DRUSpriteNode.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"

// The finger itself is not loaded here; initFingerLayer must run before startFinger can show
// anything.
FingerLayer* FingerLayer::create() {
    auto* layer = new FingerLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

FingerLayer::~FingerLayer() {
    // The finger's end callback points here; it must not outlive this layer.
    if (m_pFinger) {
        m_pFinger->m_pTarget = nullptr;
        m_pFinger->m_pfnSelector = nullptr;
    }
}

void FingerLayer::initFingerLayer() {
    // A second call keeps the existing finger instead of adding another.
    if (m_pFinger) return;
    DRUSpriteNode* finger = DRUSpriteNode::spriteWithFile(kFile, false);
    if (!finger || finger->getSpriteData() == nullptr || finger->getFrameCount() == 0) {
        engine::log("FingerLayer: \"%s\" gives no finger; the tutorial plays without it", kFile);
        return;
    }
    m_pFinger = finger;
    m_pFinger->setVisible(false);
    addChild(m_pFinger);
}

// Does not check for a null finger; the callers do.
void FingerLayer::playOnce(int ani) {
    m_pFinger->setSelectedAni(ani);
    m_pFinger->setLoop(false, -1, 0, -1);
    m_pFinger->setVisible(true);
}

// The loop idles at the start, presses, drags, lifts, idles at the end point and replays. Timed
// actions end the pauses and the drag, while the animation's end callback ends the press and the
// lift.
void FingerLayer::startFinger(const engine::Point& from, const engine::Point& to) {
    // Only `from` is tested, and both its coordinates must be non-zero. A start of (200, 300) is
    // stored as (200, 176).
    if (from.x != 0.0f && from.y != 0.0f) {
        m_ptStart = engine::Point(from.x, from.y - kTipOffset);
        m_ptEnd = engine::Point(to.x, to.y - kTipOffset);
    }
    if (!m_pFinger) return;
    // Cancels the pending step of a running loop, so that a restart does not leave two chains
    // going.
    m_pFinger->stopAllActions();
    m_pFinger->m_pTarget = nullptr;
    m_pFinger->m_pfnSelector = nullptr;
    playOnce(kAniIdle);
    m_pFinger->setPosition(m_ptStart);
    m_pFinger->runAction(engine::Sequence::create(engine::DelayTime::create(kPause),
                                                  engine::CallFunc::create(this, &FingerLayer::pushAni)));
}

void FingerLayer::pushAni() {
    if (!m_pFinger) return;
    m_pFinger->stopAllActions();
    m_pFinger->m_pTarget = this;
    // The drag starts when the press animation ends, not after a set time.
    m_pFinger->m_pfnSelector = engine::selector(&FingerLayer::pushIngAni);
    playOnce(kAniPush);
    m_pFinger->setPosition(m_ptStart);
}

void FingerLayer::pushIngAni(engine::Node*) {
    if (!m_pFinger) return;
    // Cleared before the held animation plays, or its end would call this step again and start a
    // second drag.
    m_pFinger->m_pTarget = nullptr;
    m_pFinger->m_pfnSelector = nullptr;
    playOnce(kAniPushing);
    m_pFinger->runAction(engine::Sequence::create(engine::MoveTo::create(kDragTime, m_ptEnd),
                                                  engine::CallFunc::create(this, &FingerLayer::pushEndAni)));
}

// Reached when the move is over, however long the held animation is.
void FingerLayer::pushEndAni() {
    if (!m_pFinger) return;
    m_pFinger->stopAllActions();
    m_pFinger->m_pTarget = this;
    m_pFinger->m_pfnSelector = engine::selector(&FingerLayer::pushEnd);
    playOnce(kAniLift);
}

void FingerLayer::pushEnd(engine::Node*) {
    if (!m_pFinger) return;
    m_pFinger->m_pTarget = nullptr;
    m_pFinger->m_pfnSelector = nullptr;
    // The finger rests half a second at the end point, then replay() adds another half second at
    // the start.
    playOnce(kAniIdle);
    m_pFinger->runAction(engine::Sequence::create(engine::DelayTime::create(kPause),
                                                  engine::CallFunc::create(this, &FingerLayer::replay)));
}

// Zero points make startFinger keep the stored ones, which are already shifted and must not be
// shifted twice.
void FingerLayer::replay() { startFinger(engine::Point(0, 0), engine::Point(0, 0)); }

// Clears both ways a next step could come, the action and the end callback. The stored points
// remain.
void FingerLayer::endFinger() {
    if (!m_pFinger) return;
    m_pFinger->stopAllActions();
    m_pFinger->m_pTarget = nullptr;
    m_pFinger->m_pfnSelector = nullptr;
    m_pFinger->setVisible(false);
}

// The press and lift callbacks depend on these frames advancing; without this call the loop would
// stall at the press.
void FingerLayer::update(float dt) {
    if (m_pFinger) m_pFinger->updateFrame(dt);
}
