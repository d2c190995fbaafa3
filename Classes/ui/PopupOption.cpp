// The option pop-up (its scenes' interface; the settings themselves are not built yet).
#include "ui/PopupOption.h"

#include "engine/base/Log.h"

PopupOption* PopupOption::create() {
    PopupOption* popup = new PopupOption();
    if (popup->initWithColor(engine::Color4B(0, 0, 0, 128))) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool PopupOption::initPopupOption() {
    setVisible(false);
    m_bActivation = false;
    return true;
}

void PopupOption::openPopupOption() {
    engine::log("PopupOption: open");
}

void PopupOption::closePopupOption() {
    if (!m_bActivation) return;
    setVisible(false);
    m_bActivation = false;
}

void PopupOption::connectProcess() {}

bool PopupOption::touchBegan(const engine::Point&) { return getActivation(); }

bool PopupOption::touchMoved(const engine::Point&) { return getActivation(); }

void PopupOption::touchEnded(const engine::Point&) {}
