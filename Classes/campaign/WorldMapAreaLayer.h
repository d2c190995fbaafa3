// One continent marker of the world map: the marker, its lock, tribute, waiting or arrow icon, the
// frontier glow, the hour of the next tribute, and the tribute timing rule of its continent.
#pragma once

#include <ctime>
#include <string>

#include "core/GameTypes.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Geometry.h"
#include "ui/WorldMapAreaBase.h"

class WorldMapAreaLayer : public WorldMapAreaBase {
public:
    // What the timing rule decides: ready (1) or waiting (4) for `hour`.
    struct TributeTiming {
        WORLD_AREA_ITEM_STATE state = WAI_STATE_BRO;
        int hour = 0; // the tribute hour waited for (state 4)
    };

    static WorldMapAreaLayer* create();
    WorldMapAreaLayer() = default;

    // The marker of continent `index`: its state from the reached stage, the new-continent flag and
    // the timing rule; the marker picture, the name plate, the position. An index outside 0-11 is
    // logged and builds a locked marker that is never a continent.
    void initWorldMapAreaLayer(int index);
    // The icon of the state, on the marker's parent at z 1, shown after a short random delay.
    void initAreaItemNode() override;
    void appearItem(engine::Node* sender = nullptr) override;
    void ingItem(engine::Node* sender);
    void update(float dt) override;
    // The marker, or the icon of a ready tribute.
    bool touchEndEvent(const engine::Point& point) override;

    // The collection: the collect animation, then state 4, the timing rule and the gold sign.
    void getItem();
    void getItemStart(engine::Node* sender);
    void getItemEnd(engine::Node* sender);
    // The tribute of a just cleared continent coming up, then the owner callback.
    void appearTribute();
    void appearTributeEnd(engine::Node* sender);
    // The opening of a new frontier: flash, arrow, glow.
    void openArea();
    void openAreaEnd(engine::Node* sender);
    void setWaiStateBro() { m_eState = WAI_STATE_BRO; }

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

    bool isCollecting() const { return m_bCollecting; }
    bool isOpening() const { return m_bOpenFlag; }
    float getShownHour() const { return m_fTime; }
    DRUSpriteNode* getGlowNode() const { return m_pGlow; }
    engine::TrueTypeLabel* getHourLabel() const { return m_pTimeLabel; }

    // m_pTarget / m_pfnCallback: called with this marker when its tribute-appear animation ends.

private:
    // The item node over another file: the old one leaves, the new one takes its place and z.
    void replaceItemNode(const char* file, int ani);
    void placeHourLabel(int frame);

    bool m_bOpenFlag = false;   // the opening effect runs
    bool m_bCollecting = false; // the collect animation runs (a grant is under way)
};
