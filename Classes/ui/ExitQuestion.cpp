// The exit question's shop button, close mark and banner.
#include "ui/ExitQuestion.h"

#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "java/AdsManager.h"
#include "java/BuildManager.h"
#include "java/JniBridge.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"

// Lends a yes/no pop-up a shop button and a close menu, and takes them back when the question
// closes. Both are held by counted references, so removing them from the pop-up does not destroy
// them and the next attach reuses them.
ExitQuestion::ExitQuestion() : m_pShopBtn(QMDBtn::create()) {}

ExitQuestion::~ExitQuestion() = default;

void ExitQuestion::attach(PopupYesNo* popup, engine::Ref* target, engine::ObjectSelector shop,
                          engine::ObjectSelector close, int closeZ) {
    // Target and callback are set only while the button is off the pop-up, so a new pair takes
    // effect only after cleanUp.
    if (m_pShopBtn && !m_pShopBtn->getParent()) {
        m_pShopBtn->setPosition(568.0f, 470.0f);
        m_pShopBtn->setVisible(true);
        m_pShopBtn->setScale(1.0f);
        m_pShopBtn->m_pTarget = target;
        m_pShopBtn->m_pfnCallback = shop;
        popup->addChild(m_pShopBtn.get());
    }
    // Built once: the target and close callback of the first opening stay bound, and later ones
    // are ignored.
    if (!m_pCloseMenu) {
        engine::ImageMenuItem* item =
            engine::ImageMenuItem::create("Source/Stage/Stage_Close.png", "Source/Stage/Stage_Close.png", target, close);
        // A missing picture gives an empty menu, so the calls below still have an object to work
        // on.
        m_pCloseMenu = item ? engine::Menu::create(item) : engine::Menu::create();
        m_pCloseMenu->setPosition(886.0f, 375.0f);
    }
    if (!m_pCloseMenu->getParent()) popup->addChild(m_pCloseMenu.get(), closeZ);
    StartAdView();
}

void ExitQuestion::cleanUp(PopupYesNo* popup) {
    if (m_pShopBtn && m_pShopBtn->getParent()) m_pShopBtn->removeFromParent();
    if (m_pCloseMenu && m_pCloseMenu->getParent()) m_pCloseMenu->removeFromParent();
    if (popup) popup->setVisible(false);
    EndAdView();
}

void ExitQuestion::callShop() {
    JniBridge::callVoid("JniCallShop", "(I)V", {BuildManager::getInstance()->m_nMarketState});
}
