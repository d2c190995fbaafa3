// One stage marker of the field map.
#include "campaign/FieldAreaLayer.h"

#include "Manager/DRUSpriteNode.h"
#include "core/GameInfoMgr.h"
#include "core/ResourceManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

// Builds a field-map marker on top of the continent marker and gives it a looping figure while a
// reached stage is near the screen. After create, initFieldAreaLayer must run, since it sets the
// reached flag that setResourceVisible tests; update then advances whichever figure
// setResourceVisible has left.
FieldAreaLayer* FieldAreaLayer::create() {
    FieldAreaLayer* layer = new FieldAreaLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FieldAreaLayer::initFieldAreaLayer(int index) {
    initContinentAreaLayer(index);
    m_pIcon = ResourceManager::getInstance()->createSpr("Source/WorldMap/stage-icon-01.png");
    if (m_pIcon) {
        addChild(m_pIcon, -1);
    } else {
        engine::log("FieldAreaLayer: no picture Source/WorldMap/stage-icon-01.png, stage %d draws without it",
                    getStageIdx());
    }
    if (engine::Sprite* hit = getHitImage()) {
        hit->setPosition(0.0f, 0.0f);
        hit->setVisible(true);
    }
    // Taken once, so later progress does not change this marker; with reached stage 5, stage 5
    // itself still counts.
    m_bReached = getStageIdx() <= GameInfoMgr::getInstance()->getDoStage();
    if (m_bReached) {
        setState(1);
        if (DRUSpriteNode* effect = getStageEffect()) effect->setVisible(false);
    }
    return true;
}

void FieldAreaLayer::setResourceVisible() {
    const float x = convertToWorldSpace(engine::Point()).x;
    // Both tests are strict: x = 2000 allows a figure, 2300 removes it, and exactly 2272 leaves
    // things unchanged.
    const bool near = x > -kFigureReach && x < kFigureReach;
    const bool far = x < -kFigureReach || x > kFigureReach;
    if (m_pFigure && far) {
        m_pFigure->removeFromParent();
        // Cleared so update skips the removed figure and a later approach builds a new one.
        m_pFigure = nullptr;
    } else if (!m_pFigure && near && m_bReached) {
        m_pFigure = DRUSpriteNode::spriteWithFile("367_Sperm.ap", false);
        if (!m_pFigure) return;
        m_pFigure->setLoop(true, -1, 0, -1);
        m_pFigure->setPosition(0.0f, 0.0f);
        m_pFigure->setScale(kFigureScale);
        addChild(m_pFigure);
    }
}

void FieldAreaLayer::update(float dt) {
    ContinentAreaLayer::update(dt);
    if (m_pFigure) m_pFigure->updateFrame(dt);
}
