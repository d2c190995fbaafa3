// One continent marker of the world map: the marker, its lock, tribute, waiting or arrow icon, the
// frontier glow, the hour of the next tribute, and the tribute timing rule of its continent.
#pragma once

#include <ctime>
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

class WorldMapAreaLayer : public engine::Node {
public:
    // What the timing rule decides: ready (1) or waiting (4) for `hour`.
    struct TributeTiming {
        WORLD_AREA_ITEM_STATE state = WAI_STATE_BRO;
        int hour = 0; // the tribute hour waited for (state 4)
    };

    static WorldMapAreaLayer* create();
    WorldMapAreaLayer() = default;

    virtual WORLD_AREA_ITEM_STATE getWaiState() const { return m_eState; }

    // The marker of continent `index`: its state from the reached stage, the new-continent flag and
    // the timing rule; the marker picture, the name plate, the position. An index outside 0-11 is
    // logged and builds a locked marker that is never a continent.
    void initWorldMapAreaLayer(int index);
    // The icon of the state, on the marker's parent at z 1, shown after a short random delay.
    void initAreaItemNode();
    void appearItem(engine::Node* sender = nullptr);
    void ingItem(engine::Node* sender);
    void update(float dt) override;
    // Whether a design point (the map's space) hits this marker.
    bool touchEndEvent(const engine::Point& point);

    // The collection: the collect animation, then state 4, the timing rule and the gold sign.
    void getItem();
    void getItemStart(engine::Node* sender);
    void getItemEnd(engine::Node* sender);
    void spendBro();
    // The tribute of a just cleared continent coming up, then the owner callback.
    void appearTribute();
    void appearTributeEnd(engine::Node* sender);
    // The opening of a new frontier: flash, arrow, glow.
    void openArea();
    void openAreaEnd(engine::Node* sender);
    void openAreaArrow(engine::Node* sender);
    void setWaiStateBro() { m_eState = WAI_STATE_BRO; }
    void arrowVisibleFalse();

    // The timing rule for the stored collection time of this marker's continent at the clock's now.
    void chkTime();

    // The rule itself: `last` the last collection, `now` local time, h1 and h2 the two daily hours.
    static TributeTiming tributeTiming(const CONTINENT_TRIBUTE& last, const std::tm& now, int h1, int h2);
    // The waiting label's text for an hour 0-23: "09 a.m", "12 a.m", "9 p.m".
    static std::string hourText(int hour);
    // A continent's tribute row; a continent without a row (or outside 0-11) reads as zeros, logged.
    static TRIBUTE_INFO tributeRow(int continent);
    // Star tier 0-3: stars >= element 3, 6, 9, else 3.
    static int tributeTier(const TRIBUTE_INFO& row, int stars);
    // Gold of a tier: element 5 + 3 x tier.
    static int tributeGold(const TRIBUTE_INFO& row, int stars);

    int getIndex() const { return m_nIndex; }
    bool isCollecting() const { return m_bCollecting; }
    bool isOpening() const { return m_bOpenFlag; }
    float getShownHour() const { return m_fTime; }
    DRUSpriteNode* getMarkerNode() const { return m_pMarker; }
    DRUSpriteNode* getItemNode() const { return m_pItem; }
    DRUSpriteNode* getGlowNode() const { return m_pGlow; }
    engine::TrueTypeLabel* getHourLabel() const { return m_pTimeLabel; }
    engine::LayerColor* getFlashLayer() const { return m_pFlash.get(); }

    // Called with this marker when its tribute-appear animation ends (the map's openArea).
    engine::Ref* m_pTarget = nullptr;
    engine::NodeSelector m_pfnCallback = nullptr;

private:
    bool isContinent() const { return m_nIndex >= 0 && m_nIndex < WORLD_CONTINENT_COUNT; }
    // The item node over another file: the old one leaves, the new one takes its place and z.
    void replaceItemNode(const char* file, int ani);
    void placeHourLabel(int frame);
    void addGlow();

    engine::RefPtr<engine::LayerColor> m_pFlash;   // white flash of the opening (on the scene while it runs)
    DRUSpriteNode* m_pMarker = nullptr;            // the marker (a child)
    DRUSpriteNode* m_pItem = nullptr;              // the icon (on the marker's parent)
    DRUSpriteNode* m_pGlow = nullptr;              // frontier glow (on the marker's parent)
    engine::TrueTypeLabel* m_pTimeLabel = nullptr; // the next tribute hour (on the marker's parent)
    bool m_bOpenFlag = false;                      // the opening effect runs
    bool m_bCollecting = false;                    // the collect animation runs (a grant is under way)
    float m_fTime = 0.0f;                          // hour written on the hour label
    int m_nIndex = -1;                             // the continent
    WORLD_AREA_ITEM_STATE m_eState = WAI_STATE_NONE;
};
