// The flying-items effect: ten particles jump to a resource counter, the first one lands with a flash.
#include "campaign/WorldMapGetAreaItemLayer.h"

#include "Manager/DRUSpriteNode.h"
#include "Manager/NodeFactory.h"
#include "core/SoundManager.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"

namespace {

// Flies collected items to their counter in the resource bar. The init method has to run first, as
// it creates the hidden particles and the arrival effect that later flights reuse. getItemStart
// gives the particles a random start, spin and arc; the first one ends in getItemEffect, which
// shows the flash, plays the sound and calls the owner, while the others just vanish through
// getEnd. The flash's own end hides the layer. m_eKind carries the kind from the start to the
// arrival, where it picks the flash and its place.
constexpr const char* kParticleFile = "352_WorldMap_BroAni.ap";
constexpr const char* kEffectFile = "2050_green_effect.ap";
constexpr const char* kArrivalSound = "Sound/get_tribute.mp3";

bool isFlyingKind(WORLD_AREA_ITEM_STATE kind) {
    return kind == WAI_STATE_BRO || kind == WAI_STATE_DNA || kind == WAI_STATE_GOLD;
}

int particleAnimation(WORLD_AREA_ITEM_STATE kind) {
    switch (kind) {
    case WAI_STATE_BRO: return 14;
    case WAI_STATE_DNA: return 9;
    default: return 6;
    }
}

int effectAnimation(WORLD_AREA_ITEM_STATE kind) { return kind == WAI_STATE_DNA ? 1 : 0; }

} // namespace

WorldMapGetAreaItemLayer* WorldMapGetAreaItemLayer::create() {
    return createInitialised<WorldMapGetAreaItemLayer>([](WorldMapGetAreaItemLayer* n) { return n->init(); });
}

engine::Point WorldMapGetAreaItemLayer::targetOf(WORLD_AREA_ITEM_STATE kind) {
    switch (kind) {
    case WAI_STATE_BRO: return engine::Point(685.0f, 613.0f);
    case WAI_STATE_DNA: return engine::Point(500.0f, 613.0f);
    case WAI_STATE_GOLD: return engine::Point(870.0f, 613.0f);
    default: return engine::Point();
    }
}

bool WorldMapGetAreaItemLayer::initWorldMapGetAreaItemLayer() {
    for (int i = 0; i < kParticleCount; ++i) {
        // A repeated call creates only what is absent, such as a particle whose file did not load
        // before.
        if (m_pParticle[i]) continue;
        m_pParticle[i] = DRUSpriteNode::spriteWithFile(kParticleFile, false);
        if (!m_pParticle[i]) continue;
        m_pParticle[i]->setVisible(false);
        addChild(m_pParticle[i]);
    }
    if (!m_pEffect) {
        m_pEffect = DRUSpriteNode::spriteWithFile(kEffectFile, false);
        if (m_pEffect) {
            m_pEffect->setVisible(false);
            addChild(m_pEffect, 1);
        }
    }
    setVisible(false);
    return true;
}

void WorldMapGetAreaItemLayer::getItemStart(WORLD_AREA_ITEM_STATE kind, const engine::Point& from) {
    m_eKind = kind;
    if (!isFlyingKind(kind)) {
        engine::log("WorldMapGetAreaItemLayer: item kind %d does not fly", static_cast<int>(kind));
        return;
    }
    const engine::Point target = targetOf(kind);
    for (int i = 0; i < kParticleCount; ++i) {
        DRUSpriteNode* particle = m_pParticle[i];
        if (!particle) continue;
        // A particle still in flight carries an endless spin and a pending arrival call; left
        // running, they would add to the new ones.
        particle->stopAllActions();
        particle->setSelectedAni(particleAnimation(kind));
        particle->setLoop(false, -1, 0, -1);
        particle->m_nFrame = 0;

        // The draws keep this order, so a seeded source gives the same flight every time.
        const float x = from.x + static_cast<float>(engine::sys::rand() % 61 - 30);
        // The start spreads 0 to 60 upwards only, while x spreads 30 to either side.
        const float y = from.y + static_cast<float>(engine::sys::rand() % 61);
        particle->setPosition(x, y);
        // Scale from 0.30 to 0.70; a draw of 20 gives 0.50.
        particle->setScale(static_cast<float>(engine::sys::rand() % 41) / 100.0f + 0.3f);
        // Seconds for half a turn, from 0.5 to 1.5; a draw of 25 gives 1.0.
        const float spinTime = static_cast<float>(engine::sys::rand() % 51) / 50.0f + 0.5f;
        const float spin = (engine::sys::rand() % 2 == 1) ? 180.0f : -180.0f;
        particle->runAction(engine::RepeatForever::create(engine::RotateBy::create(spinTime, spin)));
        // Integer division keeps whole heights from 10 to 70: a draw of 457 gives 10 + 45 = 55.
        // The next draw turns about half of the arcs downwards.
        float height = static_cast<float>(10 + (engine::sys::rand() % 610) / 10);
        if (engine::sys::rand() % 2 != 1) height = -height;

        engine::FiniteTimeAction* arrival =
            i == 0 ? engine::CallFuncN::create(this, &WorldMapGetAreaItemLayer::getItemEffect)
                   : engine::CallFuncN::create(this, &WorldMapGetAreaItemLayer::getEnd);
        // One single jump, eased in so that the items leave slowly and land fast. The arrival call
        // comes after it in the sequence, once the particle is on the target.
        particle->runAction(engine::Sequence::create(
            engine::EaseIn::create(engine::JumpTo::create(kFlightTime, target, height, 1), 3.0f), arrival));
        particle->setVisible(true);
    }
    setVisible(true);
}

void WorldMapGetAreaItemLayer::update(float dt) {
    // The flash has to be advanced here to reach its end, which is what leads to getItemEnd and
    // hides the layer.
    if (m_pEffect) m_pEffect->updateFrame(dt);
}

void WorldMapGetAreaItemLayer::getEnd(engine::Node* node) {
    if (!node) return;
    node->setVisible(false);
    // Ends the RepeatForever spin, which has no end of its own and would go on turning the hidden
    // particle.
    node->stopAllActions();
}

void WorldMapGetAreaItemLayer::getItemEffect(engine::Node* node) {
    getEnd(node);
    if (m_pEffect) {
        m_pEffect->setSelectedAni(effectAnimation(m_eKind));
        m_pEffect->setLoop(false, -1, 0, -1);
        m_pEffect->m_nFrame = 0;
        m_pEffect->setPosition(targetOf(m_eKind));
        // Set anew for each flight, because getItemEnd clears both fields.
        m_pEffect->m_pTarget = this;
        m_pEffect->m_pfnSelector = engine::selector(&WorldMapGetAreaItemLayer::getItemEnd);
        m_pEffect->setVisible(true);
    }
    SoundManager::getInstance()->playEffect(kArrivalSound, 0.6f, false);
    if (m_pTarget) {
        // Both callback forms run if both are set, the void one first.
        if (m_pfnCallback) (m_pTarget->*m_pfnCallback)();
        if (m_pfnSenderCallback) (m_pTarget->*m_pfnSenderCallback)(this);
    }
}

void WorldMapGetAreaItemLayer::getItemEnd(engine::Node*) {
    if (m_pEffect) {
        // Cleared so that the finished flash has no handler left to call.
        m_pEffect->m_pTarget = nullptr;
        m_pEffect->m_pfnSelector = nullptr;
        m_pEffect->setVisible(false);
    }
    setVisible(false);
}
