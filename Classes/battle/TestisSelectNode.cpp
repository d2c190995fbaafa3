// The selection flash: the base's loop back to frame 0, then the owner's end callback.
#include "battle/TestisSelectNode.h"

TestisSelectNode* TestisSelectNode::create() {
    auto* node = new TestisSelectNode();
    if (!node->initWithFile(kFile)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void TestisSelectNode::overFrameCount() {
    PXSpriteNode::overFrameCount();
    exe();
}
