// The hit flash: plays once on its own update, then leaves the field.
#include "battle/TestisBoom.h"

TestisBoom* TestisBoom::node() {
    auto* boom = new TestisBoom();
    if (!boom->initWithFile(kFile)) {
        delete boom;
        return nullptr;
    }
    boom->setScale(0.6f);
    boom->scheduleUpdate();
    boom->autorelease();
    return boom;
}

void TestisBoom::overFrameCount() {
    PXSpriteNode::overFrameCount();
    // The engine keeps a node alive until its own update returns.
    removeFromParentAndCleanup(true);
}
