// The evolution button's turning light and animation.
#include "ui/EvolutionButtonLook.h"

#include "Manager/DRUSpriteNode.h"
#include "core/ResourceManager.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/scene/Sprite.h"
#include "ui/QMDBtn.h"

// Dresses a button with two optional children, each skipped when its file gives no object, and
// hands the animation back because its frames are advanced by the caller.
DRUSpriteNode* decorateEvolutionButton(QMDBtn* button) {
    if (engine::Sprite* light = ResourceManager::getInstance()->createSpr("Source/Public/Public_EvolEffect.png")) {
        light->setBlendFunc(engine::BlendFunc{1, 1});
        // Half a turn in 3 seconds, repeated, makes a full turn every 6 seconds.
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, -180.0f)));
        button->addChild(light);
    }
    DRUSpriteNode* animation = DRUSpriteNode::spriteWithFile("363_EvolButton.ap", false);
    if (animation) {
        animation->setLoop(true, -1, 0, -1);
        button->addChild(animation);
    }
    return animation;
}
