// One continent marker of the exploration area selection: the world map's marker with the gold cost
// of the continent's exploration beneath it, always in the frontier state, with no tribute.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "ui/WorldMapAreaBase.h"

namespace engine {
class AtlasLabel;
}

class ExplorationSelectAreaLayer : public WorldMapAreaBase {
public:
    static ExplorationSelectAreaLayer* create();
    ExplorationSelectAreaLayer() = default;

    // The marker of continent `index` (state 5): marker, name plate, the exploration's gold cost
    // with the gold icon, placed at the continent's point. An index outside 0-11 is logged and
    // builds nothing.
    void initESAreaLayer(int index);
    // The hidden arrow icon on the marker's parent; after 0-0.4 s appearItem.
    void initAreaItemNode() override;
    // Only hands the icon its end callback: the icon is never shown, so it never ends.
    void appearItem(engine::Node* sender = nullptr) override;
    void ingItem(engine::Node* sender);
    // Changes nothing: a marker here never waits for a tribute.
    void chkTime() {}
    // The marker's rectangle (scaled 2 x 1.5) around the design point, nothing else.
    bool touchEndEvent(const engine::Point& point) override;

    void appearTribute() {}
    void appearTributeEnd(engine::Node*) {}
    // The white flash (opacity 0) on the grandparent; the flags cleared, the buttons on, no
    // continent selected. openAreaEnd does the same but the flash; nothing calls it.
    void openArea();
    void openAreaEnd(engine::Node* sender);

    // The hour label's text here: "時" or "시" after the 24-hour number in Japanese and Korean,
    // else the 12-hour form with " a.m" / " p.m"; a leading "0" below 10.
    static std::string hourText(int hour, int languageType);
    // Where the hour label stands for a marker at `marker`.
    static engine::Point hourLabelPosition(const engine::Point& marker, int languageType);

    engine::AtlasLabel* getPriceLabel() const { return m_pPrice; }

    // The owner callback (the layer's openArea) is never called here.

private:
    engine::AtlasLabel* m_pPrice = nullptr; // the exploration's gold cost (a child)
};
