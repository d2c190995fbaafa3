// The customer-support pop-up.
#include "ui/PopupCustomer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

#include "ui/BtnMgr.h"
#include "core/LanguageMgr.h"
#include "ui/PopupLayout.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace {

// Shows a text with two captioned picture buttons and runs one of two callbacks depending on the
// button pressed. It is created first, then built hidden by initPopupCustomer, and setInfo opens
// it, which needs the label, menus and captions already in place. Both buttons and
// closePopupCustomer end in answer, which hands the active flag and the chosen callback to the
// shared layout code.
constexpr int kLeftCaption = 38;
constexpr int kRightCaption = 37;

std::string caption(int id) {
    return LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(id), 0, 0, 0);
}

engine::TrueTypeLabel* addCaption(PopupCustomer* popup, int id, float x) {
    engine::TrueTypeLabel* label = engine::TrueTypeLabel::create(caption(id), "Fonts/arial.ttf", 24.0f);
    // The height is provisional: setInfo moves the caption level with its button at every opening.
    label->setPosition(x, 100.0f);
    popup->addChild(label, 2);
    return label;
}

} // namespace

PopupCustomer* PopupCustomer::create() {
    PopupCustomer* popup = new PopupCustomer();
    // Only a successful init hands the object to the autorelease pool; a failed one is deleted
    // directly and the caller gets null.
    if (popup->initWithColor(engine::Color4B(0, 0, 0, 64))) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool PopupCustomer::initPopupCustomer() {
    m_pBackground = PopupLayout::addBackground(this);
    // The unscaled height is kept because setInfo stretches the background and works out the
    // button row from both values; it is 0 without a background.
    m_fBackHeight = m_pBackground ? m_pBackground->getContentSize().height : 0.0f;
    m_pLabel = PopupLayout::addLabel(this, 28.0f, engine::Color3B(255, 255, 255));
    m_pLeftMenu = PopupLayout::addButton(this, "Source/Customer_Done.png", "Source/Customer_Done_L.png", 428.0f,
                                         engine::selector(&PopupCustomer::YesCallback));
    m_pLeftCaption = addCaption(this, kLeftCaption, 428.0f);
    m_pRightMenu = PopupLayout::addButton(this, "Source/Customer_Confirm.png", "Source/Customer_Confirm_L.png", 708.0f,
                                          engine::selector(&PopupCustomer::NoCallback));
    m_pRightCaption = addCaption(this, kRightCaption, 708.0f);
    setVisible(false);
    m_bActivation = false;
    return true;
}

void PopupCustomer::setInfo(const char* text, float scaleY) {
    // The scene's registered buttons are switched off so that they do not react beneath the open
    // pop-up.
    BtnMgr::getInstance()->vecBtnEnable(false);
    m_pLabel->setString(text ? text : "");
    if (m_pBackground) m_pBackground->setScaleY(scaleY);
    // Menus and captions share one y, so each caption stays on its button whatever the scale.
    const float y = PopupLayout::buttonY(scaleY, m_fBackHeight);
    m_pLeftMenu->setPositionY(y);
    m_pRightMenu->setPositionY(y);
    m_pLeftCaption->setPositionY(y);
    m_pRightCaption->setPositionY(y);
    // The captions are read again at each opening, so they follow the text the language manager
    // returns at that moment.
    m_pLeftCaption->setString(caption(kLeftCaption));
    m_pRightCaption->setString(caption(kRightCaption));
    setVisible(true);
    m_bActivation = true;
}

void PopupCustomer::answer(engine::Ref* target, engine::ObjectSelector callback) {
    PopupLayout::close(this, m_bActivation, target, callback);
}

void PopupCustomer::YesCallback(engine::Ref*) { answer(m_pFirstTarget, m_pfnFirstCallback); }

void PopupCustomer::NoCallback(engine::Ref*) { answer(m_pSecondTarget, m_pfnSecondCallback); }

// Closing from code counts as the left button's answer and uses the first callback, not the
// second.
void PopupCustomer::closePopupCustomer() { answer(m_pFirstTarget, m_pfnFirstCallback); }

void PopupCustomer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, PopupLayout::kPopupTouchPriority, true);
}

// Every touch is claimed, so with the swallowing registration nothing of lower precedence receives
// it.
bool PopupCustomer::onTouchBegan(engine::Touch*) { return true; }
