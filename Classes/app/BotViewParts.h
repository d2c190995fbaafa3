// Pieces the bot's describers share: a sprite button, a menu's item, and the message and question
// pop-ups every screen builds, each as the lines a player would read off it.
#pragma once

#include <string>

#include "app/BotView.h"
#include "engine/scene/Menu.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"

namespace botview {

// A sprite button that takes a touch now: shown, and both its switches on.
inline bool tapButton(BotView& view, const std::string& name, const QMDBtn* button) {
    if (!button || !button->isActive()) return false;
    return view.tapNode(name, button);
}

// The first item of a menu that takes touches now (a pop-up's OK, Yes, a switch).
inline bool tapMenu(BotView& view, const std::string& name, const engine::Menu* menu) {
    if (!menu || !menu->isEnabled() || menu->getChildren().empty()) return false;
    return view.tapNode(name, menu->getChildren().front());
}

// A message pop-up that shows: "popup NAME" and its OK as NAME-ok. False when it is closed.
inline bool describeMessage(BotView& view, const std::string& name, const PopupSystem* popup) {
    if (!popup || !popup->getActivation()) return false;
    view.popup(name);
    tapMenu(view, name + "-ok", popup->getOkMenu());
    return true;
}

// A question pop-up that shows: "popup NAME", its Yes and No as NAME-yes and NAME-no.
inline bool describeQuestion(BotView& view, const std::string& name, const PopupYesNo* popup) {
    if (!popup || !popup->getActivation()) return false;
    view.popup(name);
    tapMenu(view, name + "-yes", popup->getYesMenu());
    tapMenu(view, name + "-no", popup->getNoMenu());
    return true;
}

} // namespace botview
