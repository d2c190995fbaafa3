// The clock bar at the top of the battle screen: a gauge that fills as the battle clock runs towards
// the stage's bar length, star marks at the 3-, 2- and 1-star time limits, and the clock as minutes
// and seconds. The battle scene calls its update every frame.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class AtlasLabel;
class Sprite;
} // namespace engine

class IngameTimeLayer : public engine::Node {
public:
    // Pictures of the bar, under this folder.
    static constexpr const char* kFolder = "Source/Battle/";
    static constexpr float kCentreX = 608.0f;
    static constexpr float kBarY = 605.0f;
    static constexpr float kStarY = 620.0f;

    static IngameTimeLayer* create();

    // Builds the bar for the current stage.
    bool initIngameTimeLayer();
    // The scene's battle clock (seconds of battle time); read each frame.
    void setBattleTime(float* clock) { m_pTime = clock; }
    void update(float dt) override;
    // Labels and gauge from the clock.
    void setTime();

    // x of the mark of a time limit: its share of the bar (at most the whole bar) from the gauge's left
    // end. A bar of no length puts every mark at the right end.
    float markX(float limit) const;

    engine::AtlasLabel* getMinLabel() const { return m_pMinLabel; }
    engine::AtlasLabel* getSecLabel() const { return m_pSecLabel; }
    engine::Sprite* getGauge() const { return m_pGauge; }
    engine::Sprite* getGaugeEnd() const { return m_pGaugeEnd; }
    engine::Node* getStarMark(int k) const { return m_pStarMark[k]; }
    float getFullWidth() const { return m_fFullWidth; }
    float getBarLength() const { return m_fBarLength; }

protected:
    IngameTimeLayer() = default;

    engine::AtlasLabel* m_pMinLabel = nullptr; // minutes, two digits (a child)
    engine::AtlasLabel* m_pSecLabel = nullptr; // seconds, two digits (a child)
    engine::Sprite* m_pGauge = nullptr;        // cut to the elapsed share (a child); null without its picture
    engine::Sprite* m_pGaugeEnd = nullptr;     // follows the gauge's right end (a child)
    engine::Node* m_pStarMark[3] = {};         // marks of the 3-, 2- and 1-star limits (children)
    float m_fFullWidth = 0.0f;                 // the gauge picture's full width
    float m_fGaugeHeight = 0.0f;               // the gauge picture's height
    float* m_pTime = nullptr;                  // the scene's battle clock, not owned
    float m_fBarLength = 0.0f;                 // seconds the full bar stands for
};
