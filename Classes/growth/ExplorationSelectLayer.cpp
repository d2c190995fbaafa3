// The exploration area selection's map: picture, highlight, markers and their taps.
#include "growth/ExplorationSelectLayer.h"

#include "Manager/DRUSpriteNode.h"
#include "Manager/NodeFactory.h"
#include "core/GameInfoMgr.h"
#include "core/SoundManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kMapFile = "2051_world_map.ap";

int reachedArea() {
    return WorldMapMgr::getInstance()->getCurWorldArea(GameInfoMgr::getInstance()->getDoStage());
}

} // namespace

ExplorationSelectLayer* ExplorationSelectLayer::create() {
    return createInitialised<ExplorationSelectLayer>([](ExplorationSelectLayer* n) { return n->init(); });
}

ExplorationSelectAreaLayer* ExplorationSelectLayer::getArea(int i) const {
    return isContinent(i) ? m_area[static_cast<std::size_t>(i)].get() : nullptr;
}

bool ExplorationSelectLayer::initWorldMapLayer() {
    m_pMap = engine::Sprite::create("Source/WorldMap/WorldMap.jpg");
    if (m_pMap) {
        m_pMap->setPosition(568.0f, 320.0f);
        m_pMap->setScale(0.92f);
        addChild(m_pMap, -1);
    }
    m_pSelect = DRUSpriteNode::spriteWithFile(kMapFile, false);
    if (m_pSelect) {
        m_pSelect->setLoop(false, -1, 0, -1);
        m_pSelect->setVisible(false);
        m_pSelect->setPosition(568.0f, 320.0f);
        addChild(m_pSelect, -1);
    }
    for (auto& area : m_area) area = ExplorationSelectAreaLayer::create();
    return true;
}

void ExplorationSelectLayer::startVisible() {
    if (!m_pMap) {
        visibleWorldMap();
        return;
    }
    m_pMap->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.0f),
                                               engine::CallFunc::create(this, &ExplorationSelectLayer::visibleWorldMap)));
}

void ExplorationSelectLayer::visibleWorldMap() {
    if (m_bMarkersBuilt) return;
    for (int i = 0; i < WORLD_CONTINENT_COUNT; ++i) {
        ExplorationSelectAreaLayer* area = m_area[static_cast<std::size_t>(i)].get();
        area->initESAreaLayer(i);
        area->m_pTarget = this;
        area->m_pfnCallback = engine::selector(&ExplorationSelectLayer::openArea);
        addChild(area, 0);
        area->initAreaItemNode();
    }
    m_bMarkersBuilt = true;
}

void ExplorationSelectLayer::update(float dt) {
    if (!m_bMarkersBuilt) return;
    for (auto& area : m_area) area->update(dt);
}

void ExplorationSelectLayer::touchEndEvent(const engine::Point& point) {
    if (!m_bMarkersBuilt) return;
    for (int i = 0; i < WORLD_CONTINENT_COUNT; ++i) {
        if (!m_area[static_cast<std::size_t>(i)]->touchEndEvent(point)) continue;
        SoundManager::getInstance()->playButtonEffect();
        WorldMapMgr* world = WorldMapMgr::getInstance();
        if (m_pSelect) {
            m_pSelect->setSelectedAni(world->getWorldMapSelectIdx(i));
            m_pSelect->setLoop(false, -1, 0, -1);
            m_pSelect->setVisible(true);
        }
        world->setCurWorldState(static_cast<WORLD_STATE>(i));
        nextScene();
        return;
    }
}

void ExplorationSelectLayer::nextScene() {
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_EXPLORATION);
}

void ExplorationSelectLayer::appearTribute() {
    const int cleared = reachedArea() - 1;
    if (isContinent(cleared)) m_area[static_cast<std::size_t>(cleared)]->appearTribute();
}

void ExplorationSelectLayer::openArea(engine::Node*) {
    const int frontier = reachedArea();
    if (isContinent(frontier)) m_area[static_cast<std::size_t>(frontier)]->openArea();
}
