// The selection flash under a base's body: "359_Select_Effect.ap", calling its end callback at the
// end of every animation (0 the selection, 1 the release).
#pragma once

#include "Manager/PXSpriteNode.h"

class TestisSelectNode : public PXSpriteNode {
public:
    static constexpr const char* kFile = "359_Select_Effect.ap";

    static TestisSelectNode* create();

    void overFrameCount() override;
};
