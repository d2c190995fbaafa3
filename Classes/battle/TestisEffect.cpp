// The impact flash: plays once on its own update, then leaves the base.
#include "battle/TestisEffect.h"

TestisEffect* TestisEffect::create() {
    auto* effect = new TestisEffect();
    if (!effect->initWithFile(kFile)) {
        delete effect;
        return nullptr;
    }
    effect->scheduleUpdate();
    effect->autorelease();
    return effect;
}

void TestisEffect::overFrameCount() {
    PXSpriteNode::overFrameCount();
    removeFromParentAndCleanup(true);
}
