// What a continent marker of a world map is, on the campaign's world map and on the exploration's
// area selection alike: the marker with its name plate, the icon it keeps on the map beside it, the
// frontier glow, the hour label, the white flash of an opening, and the taps on the marker.
#pragma once

#include <string>

#include "core/GameTypes.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

class DRUSpriteNode;

namespace engine {
class LayerColor;
class TrueTypeLabel;
} // namespace engine

class WorldMapAreaBase : public engine::Node {
public:
    virtual WORLD_AREA_ITEM_STATE getWaiState() const { return m_eState; }

    // The icon of the marker's state, on the marker's parent (the map).
    virtual void initAreaItemNode() = 0;
    virtual void appearItem(engine::Node* sender = nullptr) = 0;
    // Whether a design point (the map's space) hits this marker.
    virtual bool touchEndEvent(const engine::Point& point) = 0;
    // Advances the icon and the glow.
    void update(float dt) override;

    // The gold sign of a collection: the coin and "+ gold" drifting down and fading, on the map.
    void spendBro();
    // The arrow over the frontier settles into its idle animation.
    void openAreaArrow(engine::Node* sender);
    void arrowVisibleFalse();

    // The reached continent: the one of the reached stage.
    static int reachedArea();
    // The end of an opening, with or without its animation: the new-continent and new-stage flags
    // cleared, every registered button on, no continent selected.
    static void endOpening();
    // An hour 0-23 in the 12-hour form of the hour labels: "09 a.m", "12 a.m", "9 p.m".
    static std::string twelveHourText(int hour);

    int getIndex() const { return m_nIndex; }
    DRUSpriteNode* getMarkerNode() const { return m_pMarker; }
    DRUSpriteNode* getItemNode() const { return m_pItem; }
    engine::LayerColor* getFlashLayer() const { return m_pFlash.get(); }

    // The owner callback, called with the marker (the map's openArea).
    engine::Ref* m_pTarget = nullptr;
    engine::NodeSelector m_pfnCallback = nullptr;

protected:
    static constexpr const char* kMapFile = "2051_world_map.ap";
    static constexpr const char* kFont = "Fonts/arial.ttf";
    // Animations of the map's file.
    static constexpr int kAniMarker = 18;
    static constexpr int kAniArrow = 27;
    static constexpr int kAniArrowIdle = 28;
    static constexpr int kAniGlow = 29;

    WorldMapAreaBase() = default;

    bool isContinent() const { return m_nIndex >= 0 && m_nIndex < WORLD_CONTINENT_COUNT; }
    // The marker node (made once) playing `ani` once, the continent's name plate beneath it.
    void buildMarker(int ani);
    // The icon: `file`'s animation `ani`, hidden, at `at` on the parent at z 1; appearItem after a
    // random 0-0.4 s.
    void placeItemNode(const char* file, int ani, const engine::Point& at);
    // The icon's next animation, looped, with no end callback.
    void loopNextItemAni();
    // The hour label with `text`, made on the parent at z 2 the first time.
    void setHourLabel(const std::string& text);
    // The marker rectangle (scaled 2 x 1.5) around a design point.
    bool markerHit(const engine::Point& point) const;
    // The white flash (opacity 0) on the grandparent at z 5, once.
    void addFlash();
    void addGlow();
    // The owner callback with this marker, when one is set.
    void callOwner();

    engine::RefPtr<engine::LayerColor> m_pFlash;   // white flash of the opening (on the scene while it runs)
    DRUSpriteNode* m_pMarker = nullptr;            // the marker (a child)
    DRUSpriteNode* m_pItem = nullptr;              // the icon (on the marker's parent)
    DRUSpriteNode* m_pGlow = nullptr;              // frontier glow (on the marker's parent)
    engine::TrueTypeLabel* m_pTimeLabel = nullptr; // the next tribute hour (on the marker's parent)
    float m_fTime = 0.0f;                          // hour written on the hour label
    int m_nIndex = -1;                             // the continent
    WORLD_AREA_ITEM_STATE m_eState = WAI_STATE_NONE;
};
