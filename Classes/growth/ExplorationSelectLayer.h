// The map of the exploration area selection: the world map's picture and highlight with twelve
// markers that show each continent's exploration cost. A tap on a marker selects its continent and
// goes straight to that continent's exploration.
#pragma once

#include "engine/base/Geometry.h"
#include "growth/ExplorationSelectAreaLayer.h"
#include "ui/WorldMapLayerBase.h"

class ExplorationSelectLayer : public WorldMapLayerBase {
public:
    static ExplorationSelectLayer* create();
    ExplorationSelectLayer() = default;

    // The picture and the highlight; the markers come with visibleWorldMap.
    bool initWorldMapLayer();
    // Builds the twelve markers.
    void visibleWorldMap() override;
    void update(float dt) override;

    // The first marker hit selects its continent and changes to its exploration, whatever its state.
    void touchEndEvent(const engine::Point& point);
    void touchTutoEvent(const engine::Point&) {}
    void touchBeganEvent(const engine::Point&) {}
    void touchMoveEvent(const engine::Point&) {}
    void nextScene();

    // The markers' tribute and opening steps, as the world map runs them.
    void appearTribute();
    void openArea(engine::Node* sender = nullptr) override;

    ExplorationSelectAreaLayer* getArea(int i) const;

private:
    void initMarker(WorldMapAreaBase* area, int index) override;
    ExplorationSelectAreaLayer* area(int i) const { return static_cast<ExplorationSelectAreaLayer*>(marker(i)); }
};
