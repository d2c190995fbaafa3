// The message pop-up.
#include "ui/PopupSystem.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

#include "ui/BtnMgr.h"
#include "DRULib/DRULib.h"
#include "core/LanguageMgr.h"
#include "ui/PopupLayout.h"
#include "core/ResourceManager.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

// Shows a text message over a half-transparent black layer and reports its closing to up to two
// callbacks. The owner creates it, runs initPopupSystem once and then setInfo for each message;
// setInfo uses the label and the OK menu without a null test, so the build has to come first. The
// OK item, closePopupSystem and a hit in touchEnded all end in close, the one place that calls
// back. m_bCloseSpr chooses between the OK menu and a still picture whose taps are tested by hand.
PopupSystem* PopupSystem::create() {
    PopupSystem* popup = new PopupSystem();
    if (popup->initWithColor(engine::Color4B(0, 0, 0, 128))) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

bool PopupSystem::initPopupSystem(bool closeSpr) {
    m_bCloseSpr = closeSpr;
    m_pBackground = PopupLayout::addBackground(this);
    m_fBackHeight = m_pBackground ? m_pBackground->getContentSize().height : 0.0f;
    m_pLabel = PopupLayout::addLabel(this, 33.0f, engine::Color3B(255, 255, 255));
    buildOkMenu();
    if (closeSpr) {
        // The menu is built in this variant too, because its position places the picture and
        // setInfo still works on it.
        m_pOkMenu->setVisible(false);
        m_pOkSprite = ResourceManager::getInstance()->createSpr(
            LanguageMgr::getInstance()->getResourceFileName("Source/Button_OptionOk").c_str());
        if (m_pOkSprite) {
            m_pOkSprite->setPosition(m_pOkMenu->getPosition());
            addChild(m_pOkSprite, 1);
        }
    }
    setVisible(false);
    m_bActivation = false;
    return true;
}

void PopupSystem::buildOkMenu() {
    LanguageMgr* language = LanguageMgr::getInstance();
    m_pOkMenu = PopupLayout::addButton(this, language->getResourceFileName("Source/Button_OptionOk"),
                                       language->getResourceFileName("Source/Button_OptionOk_L"), 568.0f,
                                       engine::selector(&PopupSystem::CloseCallback));
    m_nLangType = language->getLanguageType();
}

void PopupSystem::setInfo(const char* text, float scaleY) {
    BtnMgr::getInstance()->vecBtnEnable(false);
    m_pLabel->setString(text ? text : "");
    if (m_pBackground) m_pBackground->setScaleY(scaleY);
    if (m_pOkSprite) m_pOkSprite->setPosition(m_pOkMenu->getPosition());
    setVisible(true);
    m_bActivation = true;
    if (LanguageMgr::getInstance()->getLanguageType() != m_nLangType) {
        // The new menu knows nothing of the old one's state, so the hidden flag is carried over;
        // otherwise the closeSpr variant would show menu and picture together.
        const bool hidden = !m_pOkMenu->isVisible();
        m_pOkMenu->removeFromParent();
        buildOkMenu();
        m_pOkMenu->setVisible(!hidden);
    }
    m_pOkMenu->setPosition(568.0f, PopupLayout::buttonY(scaleY, m_fBackHeight));
}

void PopupSystem::close() {
    // The pop-up may be released by its callbacks (a scene change); keep it until they return.
    engine::RefPtr<PopupSystem> keepAlive(this);
    PopupLayout::close(this, m_bActivation, m_pCloseTarget, m_pfnCloseCallback);
    // Read only after the close callback has run, so a one-shot set inside that callback still
    // fires on this same close.
    engine::Ref* onceTarget = m_pOnceTarget;
    engine::ObjectSelector once = m_pfnOnceCallback;
    m_pOnceTarget = nullptr;
    m_pfnOnceCallback = nullptr;
    if (onceTarget && once) (onceTarget->*once)(this);
}

void PopupSystem::CloseCallback(engine::Ref*) { close(); }

void PopupSystem::closePopupSystem() { close(); }

void PopupSystem::touchEnded(const engine::Point& point) {
    // Does nothing while hidden, so a touch forwarded to a closed pop-up does not close it a
    // second time.
    if (!m_bCloseSpr || !m_pOkSprite || !isVisible()) return;
    if (DRULib::getInstance()->rectForSprite(m_pOkSprite, 1.0f, 1.0f).containsPoint(point)) close();
}

void PopupSystem::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, PopupLayout::kPopupTouchPriority, true);
}

bool PopupSystem::onTouchBegan(engine::Touch*) { return true; }
