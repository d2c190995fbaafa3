// The question pop-up.
#include "ui/PopupYesNo.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

#include "ui/BtnMgr.h"
#include "core/LanguageMgr.h"
#include "ui/PopupLayout.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace {

// Asks a question over a lightly darkened layer and passes the player's choice to one of two
// callbacks. create makes the layer, initPopupYesNo builds the hidden children, and setInfo then
// opens it as often as needed; setInfo uses the label and both menus without a null test, so the
// build must come first. Both buttons and closePopupYesNo go through answer, while dismiss is the
// way out that calls nobody.
engine::Menu* addButton(PopupYesNo* popup, const char* image, const char* pressed, float x,
                        void (PopupYesNo::*action)(engine::Ref*)) {
    LanguageMgr* language = LanguageMgr::getInstance();
    return PopupLayout::addButton(popup, language->getResourceFileName(image), language->getResourceFileName(pressed), x,
                                  engine::selector(action));
}

} // namespace

PopupYesNo* PopupYesNo::create() {
    PopupYesNo* popup = new PopupYesNo();
    if (popup->initWithColor(engine::Color4B(0, 0, 0, 64))) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool PopupYesNo::initPopupYesNo() {
    m_pBackground = PopupLayout::addBackground(this);
    m_fBackHeight = m_pBackground ? m_pBackground->getContentSize().height : 0.0f;
    // The buttons sit 140 to either side of x 568, and setInfo later changes only their height.
    m_pYesMenu = addButton(this, "Source/System/Button_Yes", "Source/System/Button_YesL", 428.0f, &PopupYesNo::YesCallback);
    m_pNoMenu = addButton(this, "Source/System/Button_No", "Source/System/Button_NoL", 708.0f, &PopupYesNo::NoCallback);
    m_pLabel = PopupLayout::addLabel(this, 32.0f, engine::Color3B(255, 255, 255));
    setVisible(false);
    m_bActivation = false;
    return true;
}

void PopupYesNo::setInfo(const char* text, float scaleY) {
    BtnMgr::getInstance()->vecBtnEnable(false);
    m_pLabel->setString(text ? text : "");
    if (m_pBackground) m_pBackground->setScaleY(scaleY);
    // One height serves both buttons. It is worked out from the unscaled background, so repeated
    // openings with different scales do not add up.
    const float y = PopupLayout::buttonY(scaleY, m_fBackHeight);
    m_pYesMenu->setPositionY(y);
    m_pNoMenu->setPositionY(y);
    setVisible(true);
    m_bActivation = true;
}

// The pair arrives by value, so a callback that sets new callbacks for a following question does
// not disturb this call.
void PopupYesNo::answer(engine::Ref* target, engine::ObjectSelector callback) {
    PopupLayout::close(this, m_bActivation, target, callback);
}

void PopupYesNo::YesCallback(engine::Ref*) { answer(m_pYesTarget, m_pfnYesCallback); }

void PopupYesNo::NoCallback(engine::Ref*) { answer(m_pNoTarget, m_pfnNoCallback); }

void PopupYesNo::closePopupYesNo() { answer(m_pNoTarget, m_pfnNoCallback); }

void PopupYesNo::dismiss() {
    setVisible(false);
    m_bActivation = false;
}

void PopupYesNo::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, PopupLayout::kPopupTouchPriority, true);
}

bool PopupYesNo::onTouchBegan(engine::Touch*) { return true; }
