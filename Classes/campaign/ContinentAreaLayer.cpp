// One stage marker of a continent map.
#include "campaign/ContinentAreaLayer.h"

#include <algorithm>

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "core/GameInfoMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kStageEffectFile = "2053_stage_effect.ap";
constexpr const char* kStarFile = "2066_star_effect.ap";
constexpr float kStarTimeScale = 1.2f; // the stars run a little faster than the frame
const engine::Point kStarPlace(0.0f, -40.0f);

// Selects the animation and plays it once from its first frame.
void playOnce(DRUSpriteNode* node, int ani) {
    // Accepts null, so callers can pass on a sprite whose file failed to load without checking it
    // first.
    if (!node) return;
    node->setSelectedAni(ani);
    node->setLoop(false, -1, 0, -1);
}

DRUSpriteNode* makeOnce(const char* file, int ani) {
    DRUSpriteNode* node = DRUSpriteNode::spriteWithFile(file, false);
    playOnce(node, ani);
    return node;
}

void setEnd(DRUSpriteNode* node, engine::Ref* target, engine::NodeSelector callback) {
    if (!node) return;
    // A null callback clears the target as well, so the pair is either fully set or fully empty.
    node->m_pTarget = callback ? target : nullptr;
    node->m_pfnSelector = callback;
}

} // namespace

ContinentAreaLayer* ContinentAreaLayer::create() {
    ContinentAreaLayer* layer = new ContinentAreaLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

void ContinentAreaLayer::run(engine::Ref* target, engine::VoidSelector callback) {
    if (target && callback) (target->*callback)();
}

// The stage number is the continent's first stage plus the index: start 20 and index 3 give stage
// 23. Against the stage reached there are three cases: below it the marker shows its stars, at it
// the marker is open with its effect hidden, and beyond it the marker keeps the first look and is
// not made touchable.
bool ContinentAreaLayer::initContinentAreaLayer(int index) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    const int continent = world->getCurWorldState();
    const int reached = game->getDoStage();
    m_nIndex = index;
    m_nStageIdx = world->getStartStageIdx(continent) + index;

    m_pHitImage = ResourceManager::getInstance()->createSpr("Source/WorldMap/stage-icon-03.png");
    if (m_pHitImage) {
        // Never drawn: it only supplies the rectangle for touchEndEvent, and without it the marker
        // takes no touches.
        m_pHitImage->setVisible(false);
        addChild(m_pHitImage);
    }

    // Animation 4 is the look of a stage not yet reached; the branch below replaces it with 2.
    m_pStageEffect = makeOnce(kStageEffectFile, 4);
    if (m_pStageEffect) addChild(m_pStageEffect);

    // The name strip: row `index` of the continent's strip picture; a row past the picture is empty.
    const std::string stripFile = hasNameStrip() ? world->getContinentFileName(static_cast<WORLD_STATE>(continent)) : "";
    if (engine::Texture2D* strip = stripFile.empty() ? nullptr : engine::TextureCache::getInstance().addImage(stripFile)) {
        const float top = kNameRowHeight * static_cast<float>(index);
        // A row only partly inside the picture is left out as well, rather than shown cut off.
        if (top + kNameRowHeight <= static_cast<float>(strip->getPixelsHigh())) {
            m_pNameStrip = engine::Sprite::createWithTexture(
                strip, engine::Rect(0.0f, top, static_cast<float>(strip->getPixelsWide()), kNameRowHeight));
        } else {
            engine::log("ContinentAreaLayer: %s has no name row %d", stripFile.c_str(), index);
        }
    }
    if (m_pNameStrip) {
        m_pNameStrip->setPosition(0.0f, -20.0f);
        addChild(m_pNameStrip);
    }

    if (m_nStageIdx <= reached) {
        m_pStarHolder = makeOnce(kStarFile, 1);
        if (m_pStarHolder) {
            m_pStarHolder->setPosition(kStarPlace);
            addChild(m_pStarHolder);
        }
        playOnce(m_pStageEffect, 2);
        int stars = 0;
        // The check keeps the index inside stageInfo; a stage outside it counts as having no
        // stars.
        if (m_nStageIdx >= 0 && m_nStageIdx < WORLD_STAGE_COUNT) stars = world->stageInfo[m_nStageIdx].nStar;
        if (stars < 0 || stars > kStars) {
            engine::log("ContinentAreaLayer: stage %d has %d stars, counted as %d", m_nStageIdx, stars,
                        std::clamp(stars, 0, kStars));
            // The loops below use this count to index the star arrays, so a bad saved value must
            // not pass kStars.
            stars = std::clamp(stars, 0, kStars);
        }
        m_nStarCount = stars;
        for (int k = 0; k < m_nStarCount; ++k) {
            // Each star owns three animations: 3k + 2 to appear, 3k + 3 to shine and 3k + 4 to
            // rest. Star 1 uses 5, 6 and 7. Stars start at rest here, and the sparkles use 11
            // onwards.
            m_pStar[k] = makeOnce(kStarFile, 3 * k + 4);
            if (m_pStar[k]) {
                m_pStar[k]->setPosition(kStarPlace);
                addChild(m_pStar[k]);
            }
            m_pSparkle[k] = makeOnce(kStarFile, k + 11);
            if (m_pSparkle[k]) {
                m_pSparkle[k]->setPosition(kStarPlace);
                m_pSparkle[k]->setVisible(false);
                addChild(m_pSparkle[k]);
            }
        }
        // Only the stage just before the reached one celebrates, and only while a new stage or
        // continent is flagged: with 8 reached, that is stage 7.
        if ((game->getNewContinent() || game->getNewStage()) && reached - 1 == m_nStageIdx) {
            setEnd(m_pStageEffect, this, engine::selector(&ContinentAreaLayer::clearStageEnd));
            playOnce(m_pStageEffect, 0);
            if (m_nStarCount >= 1) {
                // All stars are hidden first, then the chain from starAppear shows them one by
                // one. With no stars the chain never starts, so its final callback is not run.
                for (DRUSpriteNode* star : m_pStar) {
                    if (star) star->setVisible(false);
                }
                starAppear(0);
            }
        }
        m_nState = 1;
    }
    if (m_nStageIdx == reached) {
        m_nState = 1;
        if (m_pStageEffect) m_pStageEffect->setVisible(false);
    }

    // The cast turns a negative index into a huge one, which fails the size test. Without a map
    // point the marker keeps its default position.
    if (continent >= 0 && continent < WORLD_CONTINENT_COUNT &&
        static_cast<size_t>(index) < world->continentPt[continent].size()) {
        setPosition(world->continentPt[continent][index]);
    }
    return true;
}

void ContinentAreaLayer::update(float dt) {
    if (m_pStarHolder) m_pStarHolder->updateFrame(dt);
    for (int k = 0; k < kStars; ++k) {
        if (m_pStar[k]) m_pStar[k]->updateFrame(dt * kStarTimeScale);
        if (m_pSparkle[k]) m_pSparkle[k]->updateFrame(dt * kStarTimeScale);
    }
    if (m_pStageEffect) m_pStageEffect->updateFrame(dt);
}

bool ContinentAreaLayer::touchEndEvent(const engine::Point& point) {
    if (m_nState != 1 || !m_pHitImage) return false;
    // The hit image is a child of this layer, so the point has to be in the layer's space to be
    // compared with its rectangle.
    const std::optional<engine::Point> local = convertToNodeSpace(point);
    if (!local) return false;
    return DRULib::getInstance()->rectForSprite(m_pHitImage, 2.0f, 1.5f).containsPoint(*local);
}

// First step of a star's chain: the end of this animation calls starShine, the end of that calls
// starRest, and starRest starts the next star. The callbacks carry no index, hence one small
// method per star.
void ContinentAreaLayer::starAppear(int k) {
    DRUSpriteNode* star = getStar(k);
    if (!star) return;
    setEnd(star, this,
           k == 0 ? engine::selector(&ContinentAreaLayer::starEffect1)
                  : k == 1 ? engine::selector(&ContinentAreaLayer::starEffect2)
                           : engine::selector(&ContinentAreaLayer::starEffect3));
    playOnce(star, 3 * k + 2);
    star->setVisible(true);
}

void ContinentAreaLayer::starShine(int k) {
    DRUSpriteNode* star = getStar(k);
    if (!star) return;
    setEnd(star, this,
           k == 0 ? engine::selector(&ContinentAreaLayer::starEffectEnd1)
                  : k == 1 ? engine::selector(&ContinentAreaLayer::starEffectEnd2)
                           : engine::selector(&ContinentAreaLayer::starEffectEnd3));
    playOnce(star, 3 * k + 3);
    // The sparkle only accompanies the star. The chain waits for the star's animation, so a
    // missing sparkle does not stop it.
    if (DRUSpriteNode* sparkle = getSparkle(k)) {
        setEnd(sparkle, this, engine::selector(&ContinentAreaLayer::starEffectNodeEnd));
        sparkle->setVisible(true);
    }
}

void ContinentAreaLayer::starRest(int k) {
    DRUSpriteNode* star = getStar(k);
    if (!star) return;
    // The callback must go before the resting animation plays, or its end would bring control back
    // here and repeat the step.
    setEnd(star, nullptr, nullptr);
    playOnce(star, 3 * k + 4);
    // With two stars, star 0 starts star 1; then 2 > 2 fails and the callback for the finished
    // stars runs.
    if (k + 1 < kStars && m_nStarCount > k + 1) {
        starAppear(k + 1);
    } else {
        run(m_pStarsTarget, m_pfnStarsCallback);
    }
}

void ContinentAreaLayer::starEffect1(engine::Node*) { starShine(0); }
void ContinentAreaLayer::starEffectEnd1(engine::Node*) { starRest(0); }
void ContinentAreaLayer::starEffect2(engine::Node*) { starShine(1); }
void ContinentAreaLayer::starEffectEnd2(engine::Node*) { starRest(1); }
void ContinentAreaLayer::starEffect3(engine::Node*) { starShine(2); }
void ContinentAreaLayer::starEffectEnd3(engine::Node*) { starRest(2); }
void ContinentAreaLayer::starEffectStart1() { starAppear(0); }
void ContinentAreaLayer::starEffectStart2() { starAppear(1); }
void ContinentAreaLayer::starEffectStart3() { starAppear(2); }

// Shared by all sparkles, so the sender tells which one to hide.
void ContinentAreaLayer::starEffectNodeEnd(engine::Node* sender) {
    DRUSpriteNode* node = dynamic_cast<DRUSpriteNode*>(sender);
    if (!node) return;
    setEnd(node, nullptr, nullptr);
    node->setVisible(false);
}

void ContinentAreaLayer::clearStageEnd(engine::Node*) {
    // Cleared first so that the end of animation 2 does not report the clear a second time.
    setEnd(m_pStageEffect, nullptr, nullptr);
    playOnce(m_pStageEffect, 2);
    run(m_pClearTarget, m_pfnClearCallback);
}

void ContinentAreaLayer::openStage() {
    SoundManager::getInstance()->playEffect("Sound/stage_open.mp3", 0.0f, false);
    // With no effect to wait for, the callback runs at once, so the caller still learns that the
    // stage is open.
    if (!m_pStageEffect) {
        run(m_pOpenTarget, m_pfnOpenCallback);
        return;
    }
    setEnd(m_pStageEffect, this, engine::selector(&ContinentAreaLayer::openStageEnd));
    playOnce(m_pStageEffect, 5);
    // initContinentAreaLayer hides the effect on the reached stage, so it has to be shown again
    // for the opening.
    m_pStageEffect->setVisible(true);
}

void ContinentAreaLayer::openStageEnd(engine::Node*) {
    setEnd(m_pStageEffect, nullptr, nullptr);
    // Hidden again, the marker looks just as initContinentAreaLayer leaves an open stage.
    if (m_pStageEffect) m_pStageEffect->setVisible(false);
    run(m_pOpenTarget, m_pfnOpenCallback);
}

// Settles on the reached look without telling any outside target.
void ContinentAreaLayer::stageLockEffectEnd(engine::Node*) {
    setEnd(m_pStageEffect, nullptr, nullptr);
    playOnce(m_pStageEffect, 2);
}
