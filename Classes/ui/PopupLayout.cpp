// The shared parts of the pop-ups.
#include "ui/PopupLayout.h"

#include "ui/BtnMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

// Builds the parts that several pop-ups have in common and runs their shared closing steps. Each
// builder creates one node, hands it to the pop-up as a child and returns a plain pointer; the
// parent keeps the node alive, so the caller only borrows it. close changes the caller's own open
// flag through a reference.
engine::Sprite* PopupLayout::addBackground(engine::Node* popup) {
    engine::Sprite* background = ResourceManager::getInstance()->createSpr("Source/System/pop-up.png");
    if (!background) return nullptr;
    background->setPosition(568.0f, 320.0f);
    popup->addChild(background);
    return background;
}

engine::TrueTypeLabel* PopupLayout::addLabel(engine::Node* popup, float size, const engine::Color3B& color) {
    engine::TrueTypeLabel* label =
        engine::TrueTypeLabel::create(" ", "Fonts/arial.ttf", size, engine::Size(640.0f, 400.0f),
                                      engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    label->setPosition(568.0f, 320.0f);
    label->setColor(color);
    popup->addChild(label, 1);
    return label;
}

engine::Menu* PopupLayout::addButton(engine::Node* popup, const std::string& image, const std::string& pressed, float x,
                                     engine::ObjectSelector action) {
    engine::ImageMenuItem* item = engine::ImageMenuItem::create(image, pressed, popup, action);
    // Without an item the menu is still created, so the position and addChild calls below have an
    // object to work on.
    engine::Menu* menu = item ? engine::Menu::create(item) : engine::Menu::create();
    menu->setPosition(x, 100.0f);
    popup->addChild(menu, 1);
    return menu;
}

void PopupLayout::close(engine::Node* popup, bool& activation, engine::Ref* target, engine::ObjectSelector callback) {
    SoundManager::getInstance()->playButtonEffect();
    BtnMgr::getInstance()->vecBtnEnable(true);
    popup->setVisible(false);
    // Cleared before the callback, so a callback that reopens the pop-up does not have its new
    // state overwritten.
    activation = false;
    // The callback may release the pop-up (a scene change); keep it until the call returns.
    engine::RefPtr<engine::Node> keepAlive(popup);
    if (target && callback) (target->*callback)(popup);
}
