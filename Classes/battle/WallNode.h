// A wall of the battlefield: a fixed animated sprite whose first object area in the current frame
// blocks lines and bends focused-attack paths.
#pragma once

#include "battle/IngameLogicMgrHooks.h"
#include "Manager/PXSpriteNode.h"

class WallNode : public PXSpriteNode, public IngameWall {
public:
    static constexpr const char* kFile = "182_Wall.ap";

    // A new, autoreleased wall; null (logged) when its file is missing or has no animation.
    static WallNode* create();

    // The first object area of the current frame, in the wall's node space (empty without one).
    engine::Rect getObjectBox() override;
    engine::Node* getWallNode() override { return this; }

protected:
    WallNode() = default;
};
