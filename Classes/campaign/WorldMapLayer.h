// The world map: the map picture, the highlight of the selected continent and the twelve continent
// markers with their flying-items effects. Turns taps into selection, entry to a continent and
// rewarded-video requests, grants a tribute when its video's reward arrives, and plays the opening
// of the next continent.
#pragma once

#include <array>

#include "campaign/WorldMapAreaLayer.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "ui/WorldMapGetAreaItemLayer.h"
#include "ui/WorldMapLayerBase.h"

class DRUSpriteNode;

class WorldMapLayer : public WorldMapLayerBase {
public:
    static WorldMapLayer* create();
    WorldMapLayer() = default;

    // The picture, highlight and overlays; the markers come with visibleWorldMap.
    bool initWorldMapLayer();
    // Shows the overlays and builds the twelve markers and their effects (effects on the parent).
    void visibleWorldMap() override;
    // Markers and effects, then a rewarded video's reward (see getItem).
    void update(float dt) override;

    // Taps in design points: the first marker hit wins.
    void touchEndEvent(const engine::Point& point);
    // The tribute tutorial's taps: only the tutorial continent, collected without a video.
    void touchTutoEvent(const engine::Point& point);
    void touchBeganEvent(const engine::Point& point);
    void touchMoveEvent(const engine::Point& point);

    // The tribute grant of marker `index` (0-11): gold by its star tier, saved; the collection time
    // saved; the collection animation and the flight to the gold counter.
    void getItem(int index);
    // The cleared continent's tribute comes up (the tribute pop-up closed).
    void appearTribute();
    // The markers' owner callback: the next continent opens, or marker 11 turns ready when every
    // continent is cleared.
    void openArea(engine::Node* sender) override;
    void nextScene();

    bool getIsEntering() const { return m_bIsEntering; }
    // The marker whose video was asked for (-1: none).
    int getRequestIndex() const { return m_nRequestIndex; }
    WorldMapAreaLayer* getArea(int i) const;
    WorldMapGetAreaItemLayer* getAreaItem(int i) const;

    // The owner callback handed to every flight (the resource bar's setTributeAsset).
    engine::Ref* m_pTarget = nullptr;
    engine::VoidSelector m_pfnCallback = nullptr;

private:
    void initMarker(WorldMapAreaBase* area, int index) override;
    // The marker's flight, on the map's parent.
    void markerBuilt(int index) override;
    WorldMapAreaLayer* area(int i) const { return static_cast<WorldMapAreaLayer*>(marker(i)); }
    void enterContinent();
    // A reward from Java: granted once, for the marker that asked, when it is still ready.
    void takeReward();

    bool m_bIsEntering = false;            // a tap left for the continent screen
    int m_nRequestIndex = -1;              // marker whose rewarded video was asked for
    DRUSpriteNode* m_pOverlayA = nullptr;  // overlays of the map (children)
    DRUSpriteNode* m_pOverlayB = nullptr;
    std::array<engine::RefPtr<WorldMapGetAreaItemLayer>, WORLD_CONTINENT_COUNT> m_areaItem; // flights
};
