// A world map's picture, highlight and markers.
#include "ui/WorldMapLayerBase.h"

#include "Manager/DRUSpriteNode.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"

// Sets up the map picture and highlight, lets the picture grow, and then has the derived map build
// its markers through buildMarkers. The array m_area must be filled before that, and
// updateMarkers, hitMarker and select rely on it or on the highlight afterwards.
void WorldMapLayerBase::initMap() {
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
}

// Without a picture there is nothing to animate, so the markers are requested at once.
void WorldMapLayerBase::startVisible() {
    if (!m_pMap) {
        visibleWorldMap();
        return;
    }
    m_pMap->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.0f),
                                               engine::CallFunc::create(this, &WorldMapLayerBase::visibleWorldMap)));
}

void WorldMapLayerBase::buildMarkers() {
    for (int i = 0; i < WORLD_CONTINENT_COUNT; ++i) {
        WorldMapAreaBase* area = marker(i);
        initMarker(area, i);
        area->m_pTarget = this;
        area->m_pfnCallback = engine::selector(&WorldMapLayerBase::openArea);
        addChild(area, 0);
        // Comes after addChild because a marker puts its icon on its parent.
        area->initAreaItemNode();
        markerBuilt(i);
    }
    m_bMarkersBuilt = true;
}

void WorldMapLayerBase::updateMarkers(float dt) {
    for (auto& area : m_area) area->update(dt);
}

// Where markers overlap, the lowest index wins.
int WorldMapLayerBase::hitMarker(const engine::Point& point) const {
    for (int i = 0; i < WORLD_CONTINENT_COUNT; ++i) {
        if (marker(i)->touchEndEvent(point)) return i;
    }
    return -1;
}

// The index doubles as the WORLD_STATE value, so pass a continent index, not hitMarker's -1.
void WorldMapLayerBase::select(int hit) {
    WorldMapMgr* world = WorldMapMgr::getInstance();
    if (m_pSelect) {
        m_pSelect->setSelectedAni(world->getWorldMapSelectIdx(hit));
        m_pSelect->setLoop(false, -1, 0, -1);
        m_pSelect->setVisible(true);
    }
    world->setCurWorldState(static_cast<WORLD_STATE>(hit));
}
