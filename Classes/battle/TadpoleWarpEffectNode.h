// The flash shown where a warp unit of a focused attack comes into view.
#pragma once

#include "Manager/PXSpriteNode.h"

class TadpoleWarpEffectNode : public PXSpriteNode {
public:
    // A new, autoreleased flash that runs its own update; null when its file cannot be read.
    static TadpoleWarpEffectNode* create();

    // Half size once it is in the scene.
    void onEnter() override;
    // The opening animation goes on into the second; the second ends in the end callback and the
    // flash's removal.
    void overFrameCount() override;

protected:
    TadpoleWarpEffectNode() = default;
};
