// The impact flash of a line that has grown into a base; it removes itself when its animation ends.
#pragma once

#include "Manager/PXSpriteNode.h"

class TestisEffect : public PXSpriteNode {
public:
    static constexpr const char* kFile = "180_Effect_a.bspr";

    static TestisEffect* create();

    void overFrameCount() override;
};
