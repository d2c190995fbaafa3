// The field map's strip.
#include "campaign/FieldLayer.h"

#include "campaign/FieldAreaLayer.h"
#include "campaign/FieldBackgroundNode.h"
#include "core/GameInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "ui/BtnMgr.h"

namespace {

// Subtracting a marker's x from this gives the strip x that centres it: a marker at x 3000 puts
// the strip at -2432.
constexpr float kScreenCentreX = 568.0f;
constexpr int kStage3Message = 3;

} // namespace

FieldLayer* FieldLayer::create() {
    FieldLayer* layer = new FieldLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

void FieldLayer::initFieldLayer() {
    for (int i = 0; i < kTileCount; ++i) {
        FieldBackgroundNode* tile = FieldBackgroundNode::create();
        // The result is not used: a tile without its small picture is still added, so entry i of
        // the vector stays the tile at 1136 * i.
        tile->initFieldAreaLayer(i);
        tile->setPosition(kTileWidth * static_cast<float>(i), 0.0f);
        addChild(tile);
        m_vecBackground.push_back(tile);
    }
    setContentSize(engine::Size(1136.0f, 640.0f));
    WorldMapMgr* world = WorldMapMgr::getInstance();
    setStageCount(world->getStageCount(world->getCurWorldState()));
}

// With no tiles the layer itself waits the same 0.5 s, so visibleWorldMap follows in both cases.
// Until then the marker list is empty, which update has to allow for.
void FieldLayer::startVisible() {
    engine::Node* first = m_vecBackground.empty() ? static_cast<engine::Node*>(this) : m_vecBackground.front();
    engine::FiniteTimeAction* grow = m_vecBackground.empty()
                                         ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0.5f))
                                         : engine::ScaleTo::create(0.5f, 1.0f);
    first->runAction(engine::Sequence::create(grow, engine::CallFunc::create(this, &FieldLayer::visibleWorldMap)));
}

ContinentAreaLayer* FieldLayer::makeMarker(int index) {
    FieldAreaLayer* marker = FieldAreaLayer::create();
    if (marker) marker->initFieldAreaLayer(index);
    return marker;
}

void FieldLayer::visibleWorldMap() {
    if (!getMarkers().empty()) return; // built once
    buildMarkers();
    if (ContinentAreaLayer* marker = reachedMarker()) setPositionX(kScreenCentreX - marker->getPositionX());
}

// Tiles are checked in turn, two an update, so a round of 25 takes about 13 updates. MapLoad
// therefore compares a tile's x with its place a whole round ago, not one frame ago.
void FieldLayer::update(float dt) {
    const std::vector<ContinentAreaLayer*>& markers = getMarkers();
    if (!m_bDrag) {
        for (int i = 0; i < kTilesPerFrame && !m_vecBackground.empty(); ++i) {
            // The index may stand one past the end after the last tile, so it is wrapped before it
            // is used: after tile 24 it is 25, and the next check starts at 0.
            if (m_nNextTile < 0 || m_nNextTile >= static_cast<int>(m_vecBackground.size())) m_nNextTile = 0;
            m_vecBackground[m_nNextTile]->MapLoad();
            ++m_nNextTile;
        }
        // Five markers a frame; the last few of the row are checked too before the count starts over.
        const int count = static_cast<int>(markers.size());
        for (int i = 0; i < kMarkersPerFrame && count > 0; ++i) {
            if (m_nNextMarker < 0 || m_nNextMarker >= count) m_nNextMarker = 0;
            // The cast relies on makeMarker, which creates FieldAreaLayer objects for this strip.
            static_cast<FieldAreaLayer*>(markers[m_nNextMarker])->setResourceVisible();
            // Stopping at the end of the row keeps a short row from being checked twice in one
            // frame. Twelve markers are checked as 0-4, 5-9, 10-11, then from 0 again.
            if (++m_nNextMarker >= count) {
                m_nNextMarker = 0;
                break;
            }
        }
    }
    for (ContinentAreaLayer* marker : markers) marker->update(dt);
}

void FieldLayer::touchEndEvent(const engine::Point& point) { tapMarker(point); }

void FieldLayer::chkClearEff() {
    if (GameInfoMgr::getInstance()->getNewContinent()) {
        run(m_pClearTarget, m_pfnClearCallback);
        return;
    }
    // There is no road to draw: the opening waits for an end that never comes.
    setRoadOpening(true);
}

void FieldLayer::loadEffectEnd(engine::Node*) {
    setRoadOpening(false);
    if (ContinentAreaLayer* marker = reachedMarker()) marker->openStage();
}

// FieldScene::init switches the buttons off when a new stage is pending; they come back on here.
void FieldLayer::areaEffectEnd() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setNewStage(false);
    if (game->getDoStage() == kStage3Message) run(m_pStage3Target, m_pfnStage3Callback);
    BtnMgr::getInstance()->vecBtnEnable(true);
}
