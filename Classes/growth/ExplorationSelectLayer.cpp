// The exploration area selection's map: picture, highlight, markers and their taps.
#include "growth/ExplorationSelectLayer.h"

#include "Manager/DRUSpriteNode.h"
#include "Manager/NodeFactory.h"
#include "core/GameInfoMgr.h"
#include "core/SoundManager.h"

// Setup runs in two steps: initWorldMapLayer fills the map and creates the area objects, and
// visibleWorldMap later builds the markers. Until m_bMarkersBuilt is set, frame updates and taps
// are ignored. A tap that hits a marker first selects its continent and then changes the scene, so
// the selection is in place when the exploration opens.
ExplorationSelectLayer* ExplorationSelectLayer::create() {
    return createInitialised<ExplorationSelectLayer>([](ExplorationSelectLayer* n) { return n->init(); });
}

ExplorationSelectAreaLayer* ExplorationSelectLayer::getArea(int i) const {
    return isContinent(i) ? area(i) : nullptr;
}

bool ExplorationSelectLayer::initWorldMapLayer() {
    initMap();
    for (auto& slot : m_area) slot = ExplorationSelectAreaLayer::create();
    return true;
}

void ExplorationSelectLayer::visibleWorldMap() {
    if (m_bMarkersBuilt) return;
    buildMarkers();
}

void ExplorationSelectLayer::initMarker(WorldMapAreaBase* marker, int index) {
    // The cast holds because initWorldMapLayer puts only ExplorationSelectAreaLayer objects into
    // the slots.
    static_cast<ExplorationSelectAreaLayer*>(marker)->initESAreaLayer(index);
}

void ExplorationSelectLayer::update(float dt) {
    if (m_bMarkersBuilt) updateMarkers(dt);
}

void ExplorationSelectLayer::touchEndEvent(const engine::Point& point) {
    if (!m_bMarkersBuilt) return;
    const int hit = hitMarker(point);
    if (hit < 0) return;
    SoundManager::getInstance()->playButtonEffect();
    select(hit);
    nextScene();
}

void ExplorationSelectLayer::nextScene() {
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_EXPLORATION);
}

void ExplorationSelectLayer::appearTribute() {
    // The cleared area lies one before the frontier: with reachedArea() at 5, area 4 shows its
    // tribute, while openArea works on area 5 itself.
    const int cleared = WorldMapAreaBase::reachedArea() - 1;
    if (isContinent(cleared)) area(cleared)->appearTribute();
}

void ExplorationSelectLayer::openArea(engine::Node*) {
    const int frontier = WorldMapAreaBase::reachedArea();
    if (isContinent(frontier)) area(frontier)->openArea();
}
