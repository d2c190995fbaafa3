// The world map: the map picture, the highlight of the selected continent and the twelve continent
// markers with their flying-items effects. Turns taps into selection, entry to a continent and
// rewarded-video requests, grants a tribute when its video's reward arrives, and plays the opening
// of the next continent.
#pragma once

#include <array>

#include "campaign/WorldMapAreaLayer.h"
#include "campaign/WorldMapGetAreaItemLayer.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

class DRUSpriteNode;

namespace engine {
class Sprite;
}

class WorldMapLayer : public engine::Node {
public:
    static WorldMapLayer* create();
    WorldMapLayer() = default;

    // The picture, highlight and overlays; the markers come with visibleWorldMap.
    bool initWorldMapLayer();
    // The map grows to full size over 0.5 s, then visibleWorldMap.
    void startVisible();
    // Shows the overlays and builds the twelve markers and their effects (effects on the parent).
    void visibleWorldMap();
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
    void openArea(engine::Node* sender);
    void nextScene();

    bool getIsEntering() const { return m_bIsEntering; }
    bool getMarkersBuilt() const { return m_bMarkersBuilt; }
    // The marker whose video was asked for (-1: none).
    int getRequestIndex() const { return m_nRequestIndex; }
    WorldMapAreaLayer* getArea(int i) const;
    WorldMapGetAreaItemLayer* getAreaItem(int i) const;
    engine::Sprite* getMapPicture() const { return m_pMap; }
    DRUSpriteNode* getSelectNode() const { return m_pSelect; }

    // The owner callback handed to every flight (the resource bar's setTributeAsset).
    engine::Ref* m_pTarget = nullptr;
    engine::VoidSelector m_pfnCallback = nullptr;

private:
    static bool isContinent(int i) { return i >= 0 && i < WORLD_CONTINENT_COUNT; }
    void select(int hit);
    void enterContinent();
    // A reward from Java: granted once, for the marker that asked, when it is still ready.
    void takeReward();

    bool m_bIsEntering = false;            // a tap left for the continent screen
    bool m_bMarkersBuilt = false;          // visibleWorldMap ran
    int m_nRequestIndex = -1;              // marker whose rewarded video was asked for
    engine::Sprite* m_pMap = nullptr;      // the map picture (a child)
    DRUSpriteNode* m_pSelect = nullptr;    // highlight of the selected continent (a child)
    DRUSpriteNode* m_pOverlayA = nullptr;  // overlays of the map (children)
    DRUSpriteNode* m_pOverlayB = nullptr;
    std::array<engine::RefPtr<WorldMapAreaLayer>, WORLD_CONTINENT_COUNT> m_area;            // markers
    std::array<engine::RefPtr<WorldMapGetAreaItemLayer>, WORLD_CONTINENT_COUNT> m_areaItem; // flights
};
