// What a world map is, on the campaign's world map and on the exploration's area selection alike:
// the map picture that grows in, the highlight of the selected continent and the twelve continent
// markers, built once the map stands, advanced each frame and asked which of them a tap hits.
#pragma once

#include <array>

#include "core/WorldMapMgr.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "ui/WorldMapAreaBase.h"

class DRUSpriteNode;

namespace engine {
class Sprite;
}

class WorldMapLayerBase : public engine::Node {
public:
    // The map grows to full size over 0.5 s, then visibleWorldMap.
    void startVisible();
    // Builds the twelve markers once (and whatever the map adds beside them).
    virtual void visibleWorldMap() = 0;
    // The markers' owner callback.
    virtual void openArea(engine::Node* sender) = 0;

    bool getMarkersBuilt() const { return m_bMarkersBuilt; }
    engine::Sprite* getMapPicture() const { return m_pMap; }
    DRUSpriteNode* getSelectNode() const { return m_pSelect; }

protected:
    static constexpr const char* kMapFile = "2051_world_map.ap";

    WorldMapLayerBase() = default;

    static bool isContinent(int i) { return i >= 0 && i < WORLD_CONTINENT_COUNT; }
    // The map picture (scale 0.92 until it grows) and the hidden highlight, both at z -1.
    void initMap();
    // The twelve markers of `m_area` (made by the caller), each set up by initMarker, owned by
    // this map and given its icon; then markerBuilt for each.
    void buildMarkers();
    virtual void initMarker(WorldMapAreaBase* area, int index) = 0;
    virtual void markerBuilt(int) {}
    // Every marker's update, once they stand.
    void updateMarkers(float dt);
    // The first marker (0-11) a tap hits, -1 for none.
    int hitMarker(const engine::Point& point) const;
    // The highlight shows continent `hit`, which becomes the selected one.
    void select(int hit);
    WorldMapAreaBase* marker(int i) const { return m_area[static_cast<std::size_t>(i)].get(); }

    engine::Sprite* m_pMap = nullptr;   // the map picture (a child)
    DRUSpriteNode* m_pSelect = nullptr; // highlight of the selected continent (a child)
    std::array<engine::RefPtr<WorldMapAreaBase>, WORLD_CONTINENT_COUNT> m_area; // markers
    bool m_bMarkersBuilt = false;       // visibleWorldMap ran
};
