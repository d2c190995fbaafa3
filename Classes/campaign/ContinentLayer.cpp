// The map of the continent screen.
#include "campaign/ContinentLayer.h"

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "campaign/ContinentAreaLayer.h"
#include "core/ExploMgr.h"
#include "core/GameInfoMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/WorldMapMgr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "ui/BtnMgr.h"

namespace {

// Builds one continent's map and plays the opening of a newly reached stage. initContinentLayer
// sets the picture, size and stage count, startVisible lets the picture grow, and visibleWorldMap
// then adds markers, roads, arrows and the cave. The opening is a chain of callbacks: a marker's
// clear effect ends in chkClearEff, the drawn road in loadEffectEnd, and the opened marker in
// areaEffectEnd, which releases the new-stage flag and the buttons. reachedIndex ties the player's
// global progress to the local marker and road numbers used along the way.
constexpr const char* kWorldMapFile = "2051_world_map.ap";
constexpr const char* kCaveFile = "2067_dungeon_stage.ap";
constexpr int kStageArrowAni = 29;
constexpr int kCaveArrowAni = 27;
constexpr int kCaveArrowLoopAni = 28;
const engine::Point kMapCentre(568.0f, 320.0f);

void play(DRUSpriteNode* node, int ani, bool loop) {
    if (!node) return;
    node->setSelectedAni(ani);
    node->setLoop(loop, -1, 0, -1);
}

void advance(DRUSpriteNode* node, float dt) {
    if (node) node->updateFrame(dt);
}

bool isContinent(int w) { return w >= 0 && w < WORLD_CONTINENT_COUNT; }

} // namespace

ContinentLayer* ContinentLayer::create() {
    ContinentLayer* layer = new ContinentLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Callbacks are optional: a missing target or a missing selector means nothing is called.
void ContinentLayer::run(engine::Ref* target, engine::VoidSelector callback) {
    if (target && callback) (target->*callback)();
}

void ContinentLayer::initContinentLayer() {
    WorldMapMgr* world = WorldMapMgr::getInstance();
    const int continent = world->getCurWorldState();
    if (!isContinent(continent)) engine::log("ContinentLayer: no continent %d, the map stays empty", continent);
    const std::string file = "Source/WorldMap/" + DRULib::getInstance()->int2string(continent) + ".jpg";
    m_pBackground = isContinent(continent) ? ResourceManager::getInstance()->createSpr(file.c_str()) : nullptr;
    if (m_pBackground) {
        m_pBackground->setPosition(kMapCentre);
        // Starts a little small so that startVisible has room to grow it to 1.0.
        m_pBackground->setScale(0.92f);
        addChild(m_pBackground);
        setContentSize(m_pBackground->getContentSize());
    } else {
        setContentSize(engine::Size());
    }
    m_nStageCount = world->getStageCount(continent);
}

void ContinentLayer::startVisible() {
    if (m_pBackground) {
        m_pBackground->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.0f),
                                                          engine::CallFunc::create(this, &ContinentLayer::visibleWorldMap)));
    } else {
        // Without a picture the same half second passes before the markers are built.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                           engine::CallFunc::create(this, &ContinentLayer::visibleWorldMap)));
    }
}

// Turns the global stage number into an index on this continent: with a start index of 10, a
// reached stage of 12 gives 2. The result can be negative or past the last marker when the reached
// stage lies on another continent, so users check the range.
int ContinentLayer::reachedIndex() const {
    const int continent = WorldMapMgr::getInstance()->getCurWorldState();
    return GameInfoMgr::getInstance()->getDoStage() - WorldMapMgr::getInstance()->getStartStageIdx(continent);
}

DRUSpriteNode* ContinentLayer::openingRoad() const {
    // Road i joins markers i and i + 1, so the road leading to marker 2 is road 1. The first stage
    // has no road before it and yields null.
    const int i = reachedIndex() - 1;
    return i >= 0 && static_cast<size_t>(i) < m_vecRoad.size() ? m_vecRoad[i] : nullptr;
}

ContinentAreaLayer* ContinentLayer::reachedMarker() const {
    const int i = reachedIndex();
    return i >= 0 && static_cast<size_t>(i) < m_vecArea.size() ? m_vecArea[i] : nullptr;
}

ContinentAreaLayer* ContinentLayer::makeMarker(int index) {
    ContinentAreaLayer* marker = ContinentAreaLayer::create();
    if (marker) marker->initContinentAreaLayer(index);
    return marker;
}

void ContinentLayer::buildMarkers() {
    for (int i = 0; i < m_nStageCount; ++i) {
        ContinentAreaLayer* marker = makeMarker(i);
        if (!marker) continue;
        marker->m_pClearTarget = this;
        marker->m_pfnClearCallback = engine::selector(&ContinentLayer::chkClearEff);
        marker->m_pOpenTarget = this;
        marker->m_pfnOpenCallback = engine::selector(&ContinentLayer::areaEffectEnd);
        // The review callback is copied here by value, so the owner must have set it before the
        // markers are built.
        marker->m_pStarsTarget = m_pReviewTarget;
        marker->m_pfnStarsCallback = m_pfnReviewCallback;
        addChild(marker, 1);
        m_vecArea.push_back(marker);
    }
}

void ContinentLayer::visibleWorldMap() {
    if (!m_vecArea.empty()) return; // built once
    GameInfoMgr* game = GameInfoMgr::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    const int continent = world->getCurWorldState();

    buildMarkers();

    const std::string roadFile = world->getContinentRoadFileName(continent);
    // The road to a stage that is about to open stays hidden until chkClearEff draws it. With
    // reachedIndex 3 that is road 2; -1 matches no road.
    const int opening = game->getNewStage() ? reachedIndex() - 1 : -1;
    for (int i = 0; i + 1 < static_cast<int>(m_vecArea.size()); ++i) {
        DRUSpriteNode* road = DRUSpriteNode::spriteWithFile(roadFile, false);
        if (!road) continue;
        road->setPosition(kMapCentre);
        const bool open = m_vecArea[i + 1]->getCAState() == 1 && i != opening;
        // Each road owns two animations: 2 * i draws it and 2 * i + 1 shows it finished. Road 2
        // therefore uses 4 and 5.
        road->setSelectedAni(open ? 2 * i + 1 : 2 * i);
        road->setVisible(open);
        road->setLoop(false, -1, 0, -1);
        addChild(road);
        m_vecRoad.push_back(road);
    }

    m_pStageArrow = DRUSpriteNode::spriteWithFile(kWorldMapFile, false);
    if (m_pStageArrow) {
        play(m_pStageArrow, kStageArrowAni, true);
        // Hidden until its place is known, either at the end of this method or in areaEffectEnd.
        m_pStageArrow->setVisible(false);
        addChild(m_pStageArrow, 1);
    }

    const engine::Point cavePt = isContinent(continent) ? world->exploPt[continent] : engine::Point();
    if (isContinent(continent)) {
        m_pCave = DRUSpriteNode::spriteWithFile(kCaveFile, false);
        if (m_pCave) {
            m_pCave->setPosition(cavePt);
            play(m_pCave, 1, false);
            addChild(m_pCave);
        }
        m_pCaveArrow = DRUSpriteNode::spriteWithFile(kWorldMapFile, false);
        if (m_pCaveArrow) {
            // The arrow plays its first animation once; arrowNodeEnd then moves it on to the
            // looping one.
            m_pCaveArrow->m_pTarget = this;
            m_pCaveArrow->m_pfnSelector = engine::selector(&ContinentLayer::arrowNodeEnd);
            play(m_pCaveArrow, kCaveArrowAni, false);
            m_pCaveArrow->setPosition(cavePt.x, cavePt.y + 85.0f);
            // With no stamina only the arrow is hidden; the cave stays visible and still takes
            // taps.
            if (ExploMgr::getInstance()->getStamina() == 0) m_pCaveArrow->setVisible(false);
            addChild(m_pCaveArrow, 1);
        }
    }

    // While a new stage or continent is being presented the arrow waits, because the stage it
    // would point at has not been opened on the map yet.
    if (!game->getNewContinent() && !game->getNewStage() && m_pStageArrow) {
        if (ContinentAreaLayer* marker = reachedMarker()) {
            m_pStageArrow->setPosition(marker->getPosition());
            m_pStageArrow->setVisible(true);
        }
    }
}

void ContinentLayer::arrowNodeEnd(engine::Node*) {
    if (!m_pCaveArrow) return;
    // The callback is removed before the loop starts, so the loop cannot bring control back here.
    m_pCaveArrow->m_pTarget = nullptr;
    m_pCaveArrow->m_pfnSelector = nullptr;
    play(m_pCaveArrow, kCaveArrowLoopAni, true);
}

void ContinentLayer::update(float dt) {
    // May run before visibleWorldMap has built anything: the vectors are then empty and null nodes
    // are skipped.
    advance(m_pCave, dt);
    for (ContinentAreaLayer* marker : m_vecArea) marker->update(dt);
    for (DRUSpriteNode* road : m_vecRoad) advance(road, dt);
    advance(m_pCaveArrow, dt);
    advance(m_pStageArrow, dt);

    if (!m_bRoadOpening) return;
    DRUSpriteNode* road = openingRoad();
    if (!road) return;
    const int frame = road->m_nFrame;
    // Plays the sound once for each group of three frames while the road is drawn. Seen frames 0,
    // 0, 1, 2, 3 give a sound at the first 0 and at 3: the flag silences the repeated 0, and
    // frames 1 and 2 arm it again. The last frame stays silent.
    if (frame % 3 != 0) {
        m_bRoadSound = false;
    } else if (!m_bRoadSound && frame != road->getFrameCount() - 1) {
        SoundManager::getInstance()->playEffect("Sound/open_load.mp3", 0.0f, false);
        m_bRoadSound = true;
    }
}

bool ContinentLayer::tapMarker(const engine::Point& point) {
    for (ContinentAreaLayer* marker : m_vecArea) {
        if (!marker->touchEndEvent(point)) continue;
        SoundManager::getInstance()->playButtonEffect();
        // Stored before the callback runs, because the scene reads it back through getSelectStage
        // on the map it is handed.
        m_nSelectStage = marker->getStageIdx();
        if (m_pStageTarget && m_pfnStageCallback) (m_pStageTarget->*m_pfnStageCallback)(this);
        return true;
    }
    return false;
}

void ContinentLayer::touchEndEvent(const engine::Point& point) {
    tapMarker(point);
    if (m_pCave && m_pCave->isVisible() && !m_bLeaving) {
        // The cave is a child of the panned and zoomed map, so the point must be brought into map
        // space first. An empty result counts as a miss.
        const std::optional<engine::Point> local = convertToNodeSpace(point);
        if (local && m_pCave->rectForSprite(1.0f, 1.0f).containsPoint(*local)) {
            // Set before the change is requested, so a second tap cannot request another.
            m_bLeaving = true;
            GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_EXPLORATION);
        }
    }
}

void ContinentLayer::touchBeganEvent(const engine::Point&) {}

void ContinentLayer::touchMoveEvent(const engine::Point&) {}

void ContinentLayer::chkClearEff() {
    // A finished continent has no next road to draw here, so the scene's banner takes over
    // instead.
    if (GameInfoMgr::getInstance()->getNewContinent()) {
        run(m_pClearTarget, m_pfnClearCallback);
        return;
    }
    DRUSpriteNode* road = openingRoad();
    if (!road) return;
    // The end callback must be in place before the drawing animation starts, since it is what
    // opens the next marker.
    road->m_pTarget = this;
    road->m_pfnSelector = engine::selector(&ContinentLayer::loadEffectEnd);
    road->setVisible(true);
    play(road, 2 * (reachedIndex() - 1), false);
    m_bRoadOpening = true;
}

void ContinentLayer::loadEffectEnd(engine::Node*) {
    m_bRoadOpening = false;
    DRUSpriteNode* road = openingRoad();
    if (road) {
        // Detached first, so the finished-road animation does not end in this method again.
        road->m_pTarget = nullptr;
        road->m_pfnSelector = nullptr;
        play(road, 2 * (reachedIndex() - 1) + 1, false);
    }
    if (ContinentAreaLayer* marker = reachedMarker()) marker->openStage();
}

void ContinentLayer::areaEffectEnd() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    if (ContinentAreaLayer* marker = reachedMarker(); marker && m_pStageArrow) {
        m_pStageArrow->setPosition(marker->getPosition());
        m_pStageArrow->setVisible(true);
    }
    // The scene ignores touches while this flag is set, and it disabled the buttons in its init;
    // both are released here, once the stage has opened.
    game->setNewStage(false);
    if (game->getDoStage() == 3) run(m_pStage3Target, m_pfnStage3Callback);
    BtnMgr::getInstance()->vecBtnEnable(true);
}

void ContinentLayer::exploNodeEff() {
    // Shares the leaving flag with the cave and the scene, so only the first request changes the
    // scene.
    if (m_bLeaving) return;
    m_bLeaving = true;
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_WORLDMAP);
}

void ContinentLayer::exploNodeEffEnd() { exploNodeEff(); }

void ContinentLayer::loadLeaderBoard() { ++m_nProfileCount; }

void ContinentLayer::loadProfileImg() { ++m_nProfileCount; }

void ContinentLayer::setProfileImg() { ++m_nProfileCount; }
