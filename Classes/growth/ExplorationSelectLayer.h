// The map of the exploration area selection: the world map's picture and highlight with twelve
// markers that show each continent's exploration cost. A tap on a marker selects its continent and
// goes straight to that continent's exploration.
#pragma once

#include <array>

#include "core/WorldMapMgr.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "growth/ExplorationSelectAreaLayer.h"

class DRUSpriteNode;

namespace engine {
class Sprite;
}

class ExplorationSelectLayer : public engine::Node {
public:
    static ExplorationSelectLayer* create();
    ExplorationSelectLayer() = default;

    // The picture and the highlight; the markers come with visibleWorldMap.
    bool initWorldMapLayer();
    // The map grows to full size over 0.5 s, then visibleWorldMap.
    void startVisible();
    // Builds the twelve markers.
    void visibleWorldMap();
    void update(float dt) override;

    // The first marker hit selects its continent and changes to its exploration, whatever its state.
    void touchEndEvent(const engine::Point& point);
    void touchTutoEvent(const engine::Point&) {}
    void touchBeganEvent(const engine::Point&) {}
    void touchMoveEvent(const engine::Point&) {}
    void nextScene();

    // The markers' tribute and opening steps, as the world map runs them.
    void appearTribute();
    void openArea(engine::Node* sender = nullptr);

    bool getMarkersBuilt() const { return m_bMarkersBuilt; }
    ExplorationSelectAreaLayer* getArea(int i) const;
    engine::Sprite* getMapPicture() const { return m_pMap; }
    DRUSpriteNode* getSelectNode() const { return m_pSelect; }

private:
    static bool isContinent(int i) { return i >= 0 && i < WORLD_CONTINENT_COUNT; }

    engine::Sprite* m_pMap = nullptr;   // the map picture (a child)
    DRUSpriteNode* m_pSelect = nullptr; // highlight of the selected continent (a child)
    std::array<engine::RefPtr<ExplorationSelectAreaLayer>, WORLD_CONTINENT_COUNT> m_area; // markers
    bool m_bMarkersBuilt = false;       // visibleWorldMap ran
};
