// One sprite of a base's warp gauge. The fill (animation 4) turns full (animation 5) at its end and
// calls its end callback: the base's focused attack is ready.
#pragma once

#include <string>

#include "Manager/PXSpriteNode.h"

class TestisGaugeNode : public PXSpriteNode {
public:
    enum {
        kAniFill = 4, // filling; its frames times 0.125 s are the fill time
        kAniFull = 5, // full, loops
    };

    static TestisGaugeNode* create(const std::string& file);

    // The fill turns full and calls back; full loops; the backs stay on their last frame.
    void overFrameCount() override;
};
