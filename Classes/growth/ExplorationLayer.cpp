// The exploration screen's tunnel.
#include "growth/ExplorationLayer.h"

#include <string>

#include "core/ResourceManager.h"
#include "core/WorldMapMgr.h"
#include "growth/ExploRules.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"

// The init() called here is the inherited one, so the returned layer has no rings yet. Its owner
// must get true from initExplorationLayer() before startExplo(), because explo() uses the rings
// unchecked.
ExplorationLayer* ExplorationLayer::create() {
    auto* layer = new ExplorationLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The pointer leads into one static string that the next call overwrites, so the caller copies it
// at once.
const char* ExplorationLayer::checkMapFileName() {
    static std::string file;
    const ExploRules::CaveArt art = ExploRules::caveArt(static_cast<int>(WorldMapMgr::getInstance()->getCurWorldState()));
    m_bBright = art.bright;
    file = art.file;
    return file.c_str();
}

bool ExplorationLayer::initExplorationLayer() {
    if (!initWithColor(engine::Color4B{100, 100, 100, 255})) return false;
    ResourceManager* resources = ResourceManager::getInstance();
    const std::string art = checkMapFileName();
    float scale = 0.125f;
    for (engine::Sprite*& ring : m_pRing) {
        ring = resources->createSpr(art.c_str());
        ring->setPosition(568.0f, 320.0f);
        ring->setScale(scale);
        addChild(ring, 0);
        scale *= 2.0f;
    }
    const char* overlays[2] = {"Source/Exploration/SearchCave_AA_002.png", "Source/Exploration/SearchCave_AA_003.png"};
    for (int i = 0; i < 2; ++i) {
        m_pOverlay[i] = resources->createSpr(overlays[i]);
        m_pOverlay[i]->setPosition(568.0f, 320.0f);
        addChild(m_pOverlay[i], 45);
    }
    m_pOverlay[0]->setVisible(!m_bBright);
    m_pOverlay[1]->setVisible(m_bBright);
    if (m_bBright) setColor(engine::Color3B{200, 200, 200});
    return true;
}

void ExplorationLayer::startExplo() {
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create(this, &ExplorationLayer::explo), engine::DelayTime::create(kStepTime))));
}

void ExplorationLayer::stopRings() {
    stopAllActions();
    for (engine::Sprite* ring : m_pRing) {
        if (ring) ring->stopAllActions();
    }
}

void ExplorationLayer::explo() {
    // The flag is read only at a step, so a 4 s timer ends the run at about 4.5 s, on the fourth
    // step (0, 1.5, 3, 4.5).
    if (m_pRunOver && *m_pRunOver) {
        stopRings();
        if (m_pEndTarget && m_pfnEndCallback) (m_pEndTarget->*m_pfnEndCallback)(this);
        return;
    }
    for (int i = 0; i < kRingCount; ++i) {
        engine::Sprite* ring = m_pRing[i];
        // At the first step ring 5 stands at 4 and drops to half of ring 0, 0.125 x 0.5 = 0.0625;
        // the doubling below then makes it 0.125 while ring 4 reaches 4 and is next to wrap. The
        // limit of 3.9 leaves room for float error.
        if (ring->getScale() > 3.9f) {
            ring->setScale(m_pRing[(i + 1) % kRingCount]->getScale() * 0.5f);
            ring->setOpacity(0);
            ring->runAction(engine::FadeIn::create(1.0f));
        }
        // Larger rings stand in front, yet under the overlays at 45: scale 0.5 gives 5, scale 2
        // gives 20.
        reorderChild(ring, static_cast<int>(ring->getScale() * 10.0f));
        ring->runAction(engine::EaseIn::create(engine::ScaleBy::create(1.0f, 2.0f), 2.5f));
    }
}

// Stops without the end callback, so no roll or payment follows.
void ExplorationLayer::endExplo() { stopRings(); }
