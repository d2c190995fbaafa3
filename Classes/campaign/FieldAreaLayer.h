// One stage marker of the field map: the continent marker with both icon pictures shown and no
// name strip, every reached stage plain and selectable, and the player's figure standing on reached
// stages while they are near the screen.
#pragma once

#include "campaign/ContinentAreaLayer.h"

class FieldAreaLayer : public ContinentAreaLayer {
public:
    static constexpr float kFigureReach = 2272.0f; // the figure stands while the marker is this near
    static constexpr float kFigureScale = 0.7f;

    static FieldAreaLayer* create();

    virtual int getFAState() const { return getCAState(); }

    // Builds the marker of stage `index` of the current continent.
    bool initFieldAreaLayer(int index);
    // Adds the figure when the reached marker has come near the screen, removes it once far away.
    void setResourceVisible();
    // The continent marker's advance, then the figure's.
    void update(float dt) override;

    engine::Sprite* getIcon() const { return m_pIcon; }
    DRUSpriteNode* getFigure() const { return m_pFigure; }

protected:
    FieldAreaLayer() = default;
    bool hasNameStrip() const override { return false; }

private:
    engine::Sprite* m_pIcon = nullptr;     // "stage-icon-01.png" under the marker (z -1)
    DRUSpriteNode* m_pFigure = nullptr;    // "367_Sperm.ap" while near the screen (a child)
    bool m_bReached = false;               // stage index <= reached stage
};
