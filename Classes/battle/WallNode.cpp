// Walls of the battlefield.
#include "battle/WallNode.h"

#include "Manager/FrameNode.h"
#include "Manager/STSpriteData.h"
#include "engine/base/Log.h"

WallNode* WallNode::create() {
    auto* wall = new WallNode();
    // A file that loads but holds no animation is refused too, since getObjectBox would have no
    // frame to read.
    if (!wall->initWithFile(kFile) || !wall->getSpriteData() || wall->getSpriteData()->getAniCount() == 0) {
        engine::log("WallNode: \"%s\" gives no wall; the wall is left out", kFile);
        delete wall;
        return nullptr;
    }
    wall->autorelease();
    return wall;
}

// The box follows the current animation and frame, so it can change while the wall plays.
engine::Rect WallNode::getObjectBox() {
    STSpriteData* data = getSpriteData();
    FrameNode* frame = data ? data->getFrameNode(m_nSelectedAni, m_nFrame, 255) : nullptr;
    return frame ? frame->getFirstObjectArea() : engine::Rect();
}
