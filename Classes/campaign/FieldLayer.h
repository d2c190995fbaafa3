// The field map's strip: 25 screen-wide tiles side by side with the continent's stage markers on
// them. The scene scrolls and flings it through its x; while it is not dragged its update loads the
// full picture of the tiles resting near the screen and stands the figure on the markers near it.
#pragma once

#include <vector>

#include "campaign/ContinentLayer.h"

class FieldAreaLayer;
class FieldBackgroundNode;

class FieldLayer : public ContinentLayer {
public:
    static constexpr int kTileCount = 25;
    static constexpr float kTileWidth = 1136.0f;
    static constexpr int kTilesPerFrame = 2;    // tiles checked by one update
    static constexpr int kMarkersPerFrame = 5;  // markers checked by one update

    static FieldLayer* create();

    virtual bool getIsDragState() const { return m_bDrag; }
    virtual void setIsDragState(bool drag) { m_bDrag = drag; }

    // The 25 tiles, the strip's size and the stage count of the current continent.
    void initFieldLayer();
    // The first tile grows to full size over 0.5 s, then visibleWorldMap.
    void startVisible() override;
    // The markers, then the strip moved so that the reached stage's marker stands at the centre.
    void visibleWorldMap() override;
    // Two tiles and five markers a frame while the strip is not dragged; then every marker.
    void update(float dt) override;
    // The marker test alone: the strip has no cave.
    void touchEndEvent(const engine::Point& point) override;
    void chkClearEff() override;
    void loadEffectEnd(engine::Node* sender) override;
    void areaEffectEnd() override;

    const std::vector<FieldBackgroundNode*>& getTiles() const { return m_vecBackground; }
    int getNextTile() const { return m_nNextTile; }
    int getNextMarker() const { return m_nNextMarker; }

protected:
    FieldLayer() = default;
    ContinentAreaLayer* makeMarker(int index) override;

private:
    std::vector<FieldBackgroundNode*> m_vecBackground; // the tiles in order (children)
    int m_nNextTile = 0;                               // the tile the next update checks first
    int m_nNextMarker = 0;                             // the marker the next update checks first
    bool m_bDrag = false;                              // a finger is moving the strip
};
