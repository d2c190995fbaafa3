// The exploration screen's tunnel: six rings of the continent's cave art zooming from the centre,
// one step every 1.5 s, until the scene's run-over flag stops it and calls the run-end callback.
#pragma once

#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Sprite;
}

class ExplorationLayer : public engine::LayerColor {
public:
    static constexpr int kRingCount = 6;
    static constexpr float kStepTime = 1.5f;

    static ExplorationLayer* create();

    // The grey layer, the six rings at 0.125 x 2^i and the overlay of the cave's brightness.
    bool initExplorationLayer();
    // The cave art of the current continent; sets the bright flag.
    const char* checkMapFileName();
    // Steps at once, then every 1.5 s, forever.
    void startExplo();
    // One ring step, or the run's end when the run-over flag is up.
    void explo();
    // Stops the layer's and the rings' actions.
    void endExplo();

    engine::Ref* m_pEndTarget = nullptr;              // the run-end callback's object
    engine::ObjectSelector m_pfnEndCallback = nullptr; // called with the layer
    const bool* m_pRunOver = nullptr;                  // the scene's run-over flag

    engine::Sprite* getRing(int i) const { return (i >= 0 && i < kRingCount) ? m_pRing[i] : nullptr; }
    engine::Sprite* getOverlay(int i) const { return (i == 0 || i == 1) ? m_pOverlay[i] : nullptr; }
    bool getBright() const { return m_bBright; }

protected:
    ExplorationLayer() = default;

private:
    void stopRings();

    engine::Sprite* m_pRing[kRingCount] = {}; // the cave art rings (children)
    engine::Sprite* m_pOverlay[2] = {};        // the dark and the bright cave's overlay (children)
    bool m_bBright = false;                    // the cave is a bright one
};
