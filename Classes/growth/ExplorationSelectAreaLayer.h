// One continent marker of the exploration area selection: the world map's marker with the gold cost
// of the continent's exploration beneath it, always in the frontier state, with no tribute.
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
class AtlasLabel;
class LayerColor;
class TrueTypeLabel;
} // namespace engine

class ExplorationSelectAreaLayer : public engine::Node {
public:
    static ExplorationSelectAreaLayer* create();
    ExplorationSelectAreaLayer() = default;

    virtual WORLD_AREA_ITEM_STATE getWaiState() const { return m_eState; }

    // The marker of continent `index` (state 5): marker, name plate, the exploration's gold cost
    // with the gold icon, placed at the continent's point. An index outside 0-11 is logged and
    // builds nothing.
    void initESAreaLayer(int index);
    // The hidden arrow icon on the marker's parent; after 0-0.4 s appearItem.
    void initAreaItemNode();
    // Only hands the icon its end callback: the icon is never shown, so it never ends.
    void appearItem(engine::Node* sender = nullptr);
    void ingItem(engine::Node* sender);
    // Changes nothing: a marker here never waits for a tribute.
    void chkTime() {}
    // The marker's rectangle (scaled 2 x 1.5) around the design point, nothing else.
    bool touchEndEvent(const engine::Point& point);
    // Advances the icon and the glow.
    void update(float dt) override;

    void appearTribute() {}
    void appearTributeEnd(engine::Node*) {}
    // The white flash (opacity 0) on the grandparent; the flags cleared, the buttons on, no
    // continent selected. openAreaEnd does the same but the flash; nothing calls it.
    void openArea();
    void openAreaEnd(engine::Node* sender);
    void openAreaArrow(engine::Node* sender);
    void spendBro();
    void arrowVisibleFalse();

    // The hour label's text here: "時" or "시" after the 24-hour number in Japanese and Korean,
    // else the 12-hour form with " a.m" / " p.m"; a leading "0" below 10.
    static std::string hourText(int hour, int languageType);
    // Where the hour label stands for a marker at `marker`.
    static engine::Point hourLabelPosition(const engine::Point& marker, int languageType);

    int getIndex() const { return m_nIndex; }
    DRUSpriteNode* getMarkerNode() const { return m_pMarker; }
    DRUSpriteNode* getItemNode() const { return m_pItem; }
    engine::AtlasLabel* getPriceLabel() const { return m_pPrice; }
    engine::LayerColor* getFlashLayer() const { return m_pFlash.get(); }

    // The owner callback (the layer's openArea); nothing here calls it.
    engine::Ref* m_pTarget = nullptr;
    engine::NodeSelector m_pfnCallback = nullptr;

private:
    bool isContinent() const { return m_nIndex >= 0 && m_nIndex < WORLD_CONTINENT_COUNT; }
    void addGlow();

    engine::RefPtr<engine::LayerColor> m_pFlash;   // white flash of the opening
    DRUSpriteNode* m_pMarker = nullptr;            // the marker (a child)
    DRUSpriteNode* m_pItem = nullptr;              // the arrow icon (on the marker's parent)
    DRUSpriteNode* m_pGlow = nullptr;              // frontier glow (on the marker's parent)
    engine::TrueTypeLabel* m_pTimeLabel = nullptr; // hour label (on the marker's parent)
    float m_fTime = 0.0f;                          // hour written on the hour label
    int m_nIndex = -1;                             // the continent
    WORLD_AREA_ITEM_STATE m_eState = WAI_STATE_NONE;
    engine::AtlasLabel* m_pPrice = nullptr;        // the exploration's gold cost (a child)
};
