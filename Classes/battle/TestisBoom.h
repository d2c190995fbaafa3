// The hit flash of an enemy unit arriving at a base; it removes itself when its animation ends.
#pragma once

#include "Manager/PXSpriteNode.h"

class TestisBoom : public PXSpriteNode {
public:
    static constexpr const char* kFile = "360_DamageEffect.ap";

    static TestisBoom* node();

    void overFrameCount() override;
};
