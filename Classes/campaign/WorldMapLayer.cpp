// The world map's picture, markers, taps, tribute grant and the opening of the next continent.
#include "campaign/WorldMapLayer.h"

#include "Manager/DRUSpriteNode.h"
#include "Manager/NodeFactory.h"
#include "core/GameInfoMgr.h"
#include "core/SQLite3Manager.h"
#include "core/SoundManager.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"
#include "java/AdsManager.h"

namespace {

// Draws the world map and turns taps on its continent markers into selection, entry or a tribute
// collection. The marker and flight objects are made first, but update, taps and grants leave them
// alone until visibleWorldMap has built them. A tap on a ready tribute only raises a request in
// AdsManager and remembers the marker. The reward comes back later as a flag, which update polls
// and takeReward matches to that marker before getItem pays. When a continent is cleared,
// appearTribute shows its tribute and openArea then opens the next marker.
bool isReady(WORLD_AREA_ITEM_STATE state) { return state == WAI_STATE_BRO || state == WAI_STATE_DNA; }

} // namespace

// Runs only init. The picture, overlays and marker objects come with initWorldMapLayer, which must
// run before visibleWorldMap.
WorldMapLayer* WorldMapLayer::create() {
    return createInitialised<WorldMapLayer>([](WorldMapLayer* n) { return n->init(); });
}

// Gives null for an index that is no continent, so an outside caller has to test the result, as
// the scene's tutorial does.
WorldMapAreaLayer* WorldMapLayer::getArea(int i) const { return isContinent(i) ? area(i) : nullptr; }

WorldMapGetAreaItemLayer* WorldMapLayer::getAreaItem(int i) const {
    return isContinent(i) ? m_areaItem[static_cast<std::size_t>(i)].get() : nullptr;
}

bool WorldMapLayer::initWorldMapLayer() {
    initMap();
    m_pOverlayA = DRUSpriteNode::spriteWithFile(kMapFile, false);
    m_pOverlayB = DRUSpriteNode::spriteWithFile(kMapFile, false);
    if (m_pOverlayA) m_pOverlayA->setSelectedAni(11);
    if (m_pOverlayB) {
        m_pOverlayB->setSelectedAni(13);
        m_pOverlayB->setSelectedAni(17);
    }
    for (DRUSpriteNode* overlay : {m_pOverlayA, m_pOverlayB}) {
        if (!overlay) continue;
        overlay->setLoop(false, -1, 0, -1);
        overlay->setVisible(false);
        overlay->setPosition(568.0f, 320.0f);
        addChild(overlay, 0);
    }
    // The objects exist from here on, but they are set up only when visibleWorldMap builds the
    // markers.
    for (std::size_t i = 0; i < m_area.size(); ++i) {
        m_area[i] = WorldMapAreaLayer::create();
        m_areaItem[i] = WorldMapGetAreaItemLayer::create();
    }
    return true;
}

void WorldMapLayer::visibleWorldMap() {
    if (m_bMarkersBuilt) return;
    if (m_pOverlayA) m_pOverlayA->setVisible(true);
    if (m_pOverlayB) m_pOverlayB->setVisible(true);
    buildMarkers();
}

// The downcast holds because initWorldMapLayer fills m_area with WorldMapAreaLayer objects.
void WorldMapLayer::initMarker(WorldMapAreaBase* marker, int index) {
    static_cast<WorldMapAreaLayer*>(marker)->initWorldMapAreaLayer(index);
}

void WorldMapLayer::markerBuilt(int index) {
    // The flights go on the map's parent when it has one, so the map must be added to the scene
    // before visibleWorldMap for them to land there.
    engine::Node* effects = getParent() ? getParent() : this;
    WorldMapGetAreaItemLayer* item = m_areaItem[static_cast<std::size_t>(index)].get();
    item->initWorldMapGetAreaItemLayer();
    effects->addChild(item, 2);
}

void WorldMapLayer::update(float dt) {
    if (m_bMarkersBuilt) {
        for (std::size_t i = 0; i < m_area.size(); ++i) {
            m_area[i]->update(dt);
            m_areaItem[i]->update(dt);
        }
    }
    if (AdsManager::getInstance()->getIsRewarded()) takeReward();
}

void WorldMapLayer::takeReward() {
    // A reward that arrives before the markers stand waits for them.
    if (!m_bMarkersBuilt) return;
    AdsManager* ads = AdsManager::getInstance();
    // Cleared before the checks below, so a reward that is dropped is not looked at again on the
    // next frame.
    ads->setIsRewarded(false);
    const int index = m_nRequestIndex;
    if (!isContinent(index)) {
        engine::log("WorldMapLayer: a video reward came with no tribute asked for; dropped");
        return;
    }
    WorldMapAreaLayer* marker = area(index);
    // The marker is tested again because time passes between the tap and the reward, and its
    // tribute may have been collected meanwhile.
    if (!isReady(marker->getWaiState()) || marker->isCollecting()) {
        engine::log("WorldMapLayer: a video reward for continent %d, whose tribute is not ready; dropped", index);
        m_nRequestIndex = -1;
        return;
    }
    // Forgotten before the grant: a second reward without a new tap then finds no continent and is
    // dropped.
    m_nRequestIndex = -1;
    getItem(index);
}

// The flag is not lowered again in this class. It blocks further taps here and keeps the scene's
// back key from opening the exit question.
void WorldMapLayer::enterContinent() {
    m_bIsEntering = true;
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_CONTINENT);
}

void WorldMapLayer::touchEndEvent(const engine::Point& point) {
    if (!m_bMarkersBuilt || m_bIsEntering) return;
    const int hit = hitMarker(point);
    if (hit < 0) return;
    SoundManager::getInstance()->playButtonEffect();
    WorldMapAreaLayer* marker = area(hit);
    // Taken before select runs, so the tests below judge the marker as it stood when it was
    // tapped.
    const WORLD_AREA_ITEM_STATE state = marker->getWaiState();
    // A tap on the current continent enters it, but only in the WAIT or CURRENT state. In other
    // states, a ready tribute included, the tap ends here without a video request.
    if (WorldMapMgr::getInstance()->getCurWorldState() == hit) {
        engine::log("WorldMapLayer 108");
        if (state == WAI_STATE_WAIT || state == WAI_STATE_CURRENT) enterContinent();
        return;
    }
    engine::log("WorldMapLayer 118");
    select(hit);
    if (isReady(state) && !marker->isCollecting()) {
        engine::log("WorldMapLayer 122");
        // Nothing is sent to Java here: the scene's update sees this flag, makes the request and
        // lowers it.
        AdsManager::getInstance()->setGetItem(true);
        AdsManager::getInstance()->setGetItemIndex(hit);
        // A later tap on another ready marker overwrites this, so the reward goes to the marker
        // tapped last.
        m_nRequestIndex = hit;
    }
}

void WorldMapLayer::touchTutoEvent(const engine::Point& point) {
    if (!m_bMarkersBuilt || m_bIsEntering) return;
    WorldMapAreaLayer* marker = area(0);
    if (!marker->touchEndEvent(point)) return;
    SoundManager::getInstance()->playButtonEffect();
    const WORLD_AREA_ITEM_STATE state = marker->getWaiState();
    // While another continent is current, the tap selects marker 0 and pays a ready tribute at
    // once through getItem, with no video.
    if (WorldMapMgr::getInstance()->getCurWorldState() != WORLD_STATE_TUTORIAL) {
        select(0);
        if (isReady(state) && !marker->isCollecting()) getItem(0);
        return;
    }
    if (state == WAI_STATE_WAIT || state == WAI_STATE_CURRENT) enterContinent();
}

void WorldMapLayer::touchBeganEvent(const engine::Point&) {}

void WorldMapLayer::touchMoveEvent(const engine::Point&) {}

void WorldMapLayer::getItem(int index) {
    if (!isContinent(index)) {
        engine::log("WorldMapLayer: no tribute for continent %d", index);
        return;
    }
    GameInfoMgr* game = GameInfoMgr::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    const TRIBUTE_INFO row = WorldMapAreaLayer::tributeRow(index);
    const int stars = world->getStarCnt(index);
    // The newest stage started and not won pays nothing: the collection still counts.
    const int gold = game->getCurStage() < game->getDoStage() ? WorldMapAreaLayer::tributeGold(row, stars) : 0;
    game->changeGold(gold);
    game->setGetGold(gold);
    game->tributeGoldQueue.push_back(gold);

    const std::tm now = engine::sys::localtime(engine::sys::time());
    // The fields keep the std::tm bases: years from 1900, months from 0. March 2024 is stored as
    // 124 and 2, so a reader has to use the same bases. Minutes are not copied.
    CONTINENT_TRIBUTE collected;
    collected.nContinent = index;
    collected.nYear = now.tm_year;
    collected.nMon = now.tm_mon;
    collected.nDay = now.tm_mday;
    collected.nHour = now.tm_hour;
    engine::log("WorldMapLayer: tribute of continent %d: %d gold", index, gold);
    // The gold and the collection's time in one transaction: a process stopped between them would
    // keep the gold with the tribute still ready, and the next video would pay it again.
    if (!SQLite3Manager::getInstance()->saveTributeCollection(collected)) {
        engine::log("WorldMapLayer: the tribute of continent %d was not saved", index);
    }
    // Set even when the save failed, so for this session the tribute counts as collected.
    world->continentTribute[static_cast<std::size_t>(index)] = collected;

    WorldMapAreaLayer* marker = area(index);
    marker->getItem();
    WorldMapGetAreaItemLayer* flight = m_areaItem[static_cast<std::size_t>(index)].get();
    // Copied at each launch because the scene sets this pair on the map only after
    // initWorldMapLayer has created the flights.
    flight->m_pTarget = m_pTarget;
    flight->m_pfnCallback = m_pfnCallback;
    flight->getItemStart(WAI_STATE_GOLD, marker->getPosition());
}

void WorldMapLayer::appearTribute() {
    // The continent just before the frontier: if the newest stage lies in continent 3, this is 2.
    // A frontier of 0 gives -1, which takes the skip path.
    const int cleared = WorldMapMgr::getInstance()->getCurWorldArea(GameInfoMgr::getInstance()->getDoStage()) - 1;
    if (!m_bMarkersBuilt || !isContinent(cleared)) {
        engine::log("WorldMapLayer: no cleared continent before the frontier; the opening is skipped");
        openArea(nullptr);
        return;
    }
    area(cleared)->appearTribute();
}

void WorldMapLayer::openArea(engine::Node*) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    const int frontier = WorldMapMgr::getInstance()->getCurWorldArea(game->getDoStage());
    engine::log("WORLDMAP_MGR->getCurWorldArea( ) = %d", frontier);
    // Markers run from 0 to 11, so a frontier of 12 means there is no next continent to open.
    if (frontier > 11 || !m_bMarkersBuilt) {
        if (m_bMarkersBuilt) {
            // One of the two states isReady accepts, so the last continent's tribute can be asked
            // for by a tap.
            area(11)->setWaiStateBro();
            area(11)->initAreaItemNode();
        }
        // No marker starts an opening on this path, so the opening is ended here directly.
        WorldMapAreaBase::endOpening();
        return;
    }
    area(frontier)->openArea();
}

void WorldMapLayer::nextScene() { enterContinent(); }
