// The shared parts of the pop-ups.
#include "PopupLayout.h"

#include "ResourceManager.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

// Returns null without touching the pop-up when the sprite can't be created, so callers check the
// result before they scale or move it.
engine::Sprite* PopupLayout::addBackground(engine::Node* popup) {
    engine::Sprite* background = ResourceManager::getInstance()->createSpr("Source/System/pop-up.png");
    if (!background) return nullptr;
    background->setPosition(568.0f, 320.0f);
    popup->addChild(background);
    return background;
}

// Goes in at z-order 1 so the text draws above a background added at the default order. The single
// space is placeholder text; callers set the real message on the returned label.
engine::TrueTypeLabel* PopupLayout::addLabel(engine::Node* popup, float size, const engine::Color3B& color) {
    engine::TrueTypeLabel* label =
        engine::TrueTypeLabel::create(" ", "Fonts/arial.ttf", size, engine::Size(640.0f, 400.0f),
                                      engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    label->setPosition(568.0f, 320.0f);
    label->setColor(color);
    popup->addChild(label, 1);
    return label;
}
