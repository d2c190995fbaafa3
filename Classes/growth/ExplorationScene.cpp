// The exploration screen.
#include "growth/ExplorationScene.h"

#include <string>

#include "core/ExploMgr.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SQLite3Manager.h"
#include "core/ScreenScene.h"
#include "core/SoundManager.h"
#include "growth/ExploRules.h"
#include "growth/ExplorationLayer.h"
#include "growth/PopupExploResult.h"
#include "java/And_BackBtnMgr.h"
#include "ui/PopupSystem.h"
#include "ui/QMDBtn.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace {

constexpr const char* kFolder = "Source/Exploration/";
constexpr const char* kFont = "Fonts/arial.ttf";

std::string image(const char* name) { return std::string(kFolder) + name; }

// Takes the name without ".png", unlike image(); the language manager supplies the file name.
std::string languageImage(const char* base) { return LanguageMgr::getInstance()->getResourceFileName(image(base)); }

std::string systemText(QM_SYSTEM_STRING_STATE id) { return LanguageMgr::getInstance()->getSystemString(id, 0, 0, 0); }

} // namespace

engine::Scene* ExplorationScene::scene() {
    auto* layer = new ExplorationScene();
    return ScreenScene::sceneWithLayer(layer, layer->init(), "ExplorationScene");
}

ExplorationScene::~ExplorationScene() {
    // The menu bar is a member, not a heap object, and members are destroyed before the base
    // class. It has to leave the child list while it is still alive, or the base would be left
    // holding a destroyed child.
    if (m_TopMenuLayer.getParent()) m_TopMenuLayer.removeFromParentAndCleanup(true);
}

// Builds the screen in the RUN_BUILT state and ends in waitExplo(), which makes it idle. A false
// return means a part that later code uses without a null check (tunnel, buttons, message pop-up)
// could not be built; a missing label is tolerated and checked for wherever it is used.
bool ExplorationScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Director::getInstance()->setDisplayStats(false);
    setTouchEnabled(true);
    // Comes before the stamina label is made, so that the label shows the stamina as it stands
    // after this check.
    ExploMgr::getInstance()->chkStamina();

    m_pTunnel = ExplorationLayer::create();
    if (!m_pTunnel || !m_pTunnel->initExplorationLayer()) return false;
    m_pTunnel->m_pEndTarget = this;
    m_pTunnel->m_pfnEndCallback = engine::selector(&ExplorationScene::endExplo);
    addChild(m_pTunnel);
    // The tunnel reads this scene's flag through the pointer: chkTime() raises it, and the
    // tunnel's next step sees it and calls endExplo().
    m_pTunnel->m_pRunOver = &m_bRunOver;

    m_TopMenuLayer.initTopMenuLayer();
    addChild(&m_TopMenuLayer, 2);

    ResourceManager* resources = ResourceManager::getInstance();
    auto sprite = [&](engine::Node* parent, const std::string& file, float x, float y, int z) {
        engine::Sprite* s = resources->createSpr(file.c_str());
        s->setPosition(x, y);
        parent->addChild(s, z);
        return s;
    };
    const SEARCH_AREA_INFO row = ExploRules::currentRow();

    sprite(this, image("Serch_StaFrame.png"), 981.0f, 535.0f, 2);
    sprite(this, image("Serch_StaIcon.png"), 941.0f, 540.0f, 2);
    sprite(this, image("Serch_StaFontB.png"), 986.0f, 533.0f, 2);
    m_pStaminaLabel = engine::AtlasLabel::create(std::to_string(ExploMgr::getInstance()->getStamina()),
                                                 image("Serch_StaFont.png"), 24, 33, '0');
    if (m_pStaminaLabel) {
        m_pStaminaLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
        m_pStaminaLabel->setPosition(1021.0f, 533.0f);
        addChild(m_pStaminaLabel, 2);
    }
    sprite(this, image("Serch_StaFrame.png"), 981.0f, 480.0f, 2);
    sprite(this, languageImage("Serch_StaChargeFont_B"), 931.0f, 498.0f, 2);
    const int hour = engine::sys::localtime(engine::sys::time()).tm_hour;
    const ExploRules::RefillHour refill = ExploRules::refillHour(LanguageMgr::getInstance()->getLanguageType(), hour);
    m_pHourSuffix = sprite(this, image(refill.suffix.c_str()), 1001.0f, 477.0f, 2);
    m_pHourLabel = engine::AtlasLabel::create(std::to_string(refill.label), image("Serch_StaChargeFont.png"), 15, 21, '0');
    if (m_pHourLabel) {
        m_pHourLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
        m_pHourLabel->setPosition(966.0f, 478.0f);
        addChild(m_pHourLabel, 2);
    }

    m_pMessageBox = sprite(this, image("Serch_MessageBox.png"), 568.0f, 405.0f, 0);
    m_pMessageBox->setScaleX(0.9f);
    // Starts empty; waitExplo() at the end of init() puts in the idle text.
    m_pMessageLabel = engine::TrueTypeLabel::create("", kFont, 36.0f, engine::Size(760.0f, 55.0f),
                                                    engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (m_pMessageLabel) {
        m_pMessageLabel->setPosition(568.0f, 405.0f);
        addChild(m_pMessageLabel, 1);
    }

    auto button = [&](const char* file, float x, void (ExplorationScene::*callback)(engine::Ref*)) {
        QMDBtn* btn = QMDBtn::create();
        // The cast gives both returns of the lambda the same type, which a deduced return type
        // requires.
        if (!btn || !btn->initQMDBtn(image(file).c_str(), false, 1.0f)) return static_cast<QMDBtn*>(nullptr);
        btn->setPosition(x, 190.0f);
        btn->m_pTarget = this;
        btn->m_pfnCallback = engine::selector(callback);
        addChild(btn, 0);
        return btn;
    };
    // Adds the price as a child of its button, so x and -5 are measured in the button's space and
    // the price moves and hides with it.
    auto cost = [](engine::Node* parent, int value, const std::string& font, int w, int h, float x) {
        engine::AtlasLabel* label = engine::AtlasLabel::create(std::to_string(value), font, w, h, '0');
        if (!label) return;
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        label->setPosition(x, -5.0f);
        parent->addChild(label, 1);
    };
    m_pStaminaBtn = button("Serch_Stamina_Button.png", 320.0f, &ExplorationScene::staminaCallback);
    m_pGoldBtn = button("Serch_Gold_Button.png", 816.0f, &ExplorationScene::goldCallback);
    // showIdle() and the touch handlers use both buttons unchecked, so the screen cannot go on
    // without them.
    if (!m_pStaminaBtn || !m_pGoldBtn) return false;
    sprite(m_pStaminaBtn, image("Serch_StaIcon.png"), -40.0f, 0.0f, 0);
    cost(m_pStaminaBtn, row.nStamina, image("Serch_StaFont.png"), 24, 33, 40.0f);
    m_pStaminaCaption = sprite(this, languageImage("Serch_Stamina_ButtonB"), 320.0f, 255.0f, 0);
    sprite(m_pGoldBtn, "Source/Stage/Stage_Gold.png", -50.0f, 0.0f, 0)->setScale(1.2f);
    cost(m_pGoldBtn, row.nGold, image("Serch_GoldFont.png"), 22, 29, 50.0f);
    m_pGoldCaption = sprite(this, languageImage("Serch_Gold_ButtonB"), 816.0f, 255.0f, 0);

    m_pPopupSystem = PopupSystem::create();
    if (!m_pPopupSystem || !m_pPopupSystem->initPopupSystem(false)) return false;
    addChild(m_pPopupSystem, 5);

    scheduleUpdate();
    // Seeds the rand() that setTime() and endExplo() draw from, before a run can start.
    engine::sys::srand(static_cast<unsigned int>(engine::sys::time()));
    SoundManager::getInstance()->releaseSoundEffect();
    SoundManager::getInstance()->playBGM("Sound/BGM/explo_background.mp3");
    m_bIsLeaving = false;
    // Must stay after the message box and both buttons are built, since it uses them unchecked.
    waitExplo();
    return true;
}

void ExplorationScene::showIdle(bool visible) {
    for (engine::Node* node : {static_cast<engine::Node*>(m_pMessageBox), static_cast<engine::Node*>(m_pMessageLabel),
                               static_cast<engine::Node*>(m_pStaminaBtn), static_cast<engine::Node*>(m_pGoldBtn),
                               static_cast<engine::Node*>(m_pStaminaCaption),
                               static_cast<engine::Node*>(m_pGoldCaption)}) {
        if (node) node->setVisible(visible);
    }
    // Hiding and deactivating go together, so the buttons are active only while they are shown.
    m_pStaminaBtn->setActivation(visible);
    m_pGoldBtn->setActivation(visible);
}

void ExplorationScene::staminaCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    // Having exactly the price is enough: 5 stamina pays for a cost of 5. This only checks; the
    // stamina is taken in endExplo() when the run ends.
    if (ExploMgr::getInstance()->getStamina() < ExploRules::currentRow().nStamina) {
        // The pop-up is shared with goldCallback(), which may have left its close hook in it, so
        // the hook is cleared before this message opens.
        m_pPopupSystem->m_pCloseTarget = nullptr;
        m_pPopupSystem->m_pfnCloseCallback = nullptr;
        m_pPopupSystem->setInfo(systemText(QM_SYSTEM_STRING_STATE_STAMINA_SHORT).c_str(), 0.5f);
        return;
    }
    // Set before the run starts, because endExplo() picks both the success rate and the currency
    // to charge from this flag.
    m_bGoldMode = false;
    startExplo();
}

void ExplorationScene::goldCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    // Gold is also only checked here and charged in endExplo(). Gold equal to the price is enough.
    if (GameInfoMgr::getInstance()->getGold() < ExploRules::currentRow().nGold) {
        m_pPopupSystem->m_pCloseTarget = this;
        m_pPopupSystem->m_pfnCloseCallback = engine::selector(&ExplorationScene::chargeScene);
        m_pPopupSystem->setInfo(systemText(QM_SYSTEM_STRING_STATE_GOLD_SHORT).c_str(), 0.4f);
        return;
    }
    m_bGoldMode = true;
    startExplo();
}

void ExplorationScene::chargeScene(engine::Ref*) {}

// The result is 4, 5 or 6 whole seconds: a rand() of 8 gives 8 % 3 + 4 = 6. It is never 0, which
// chkTime() would take for a timer that has already run out.
void ExplorationScene::setTime() { m_fRunTimer = static_cast<float>(engine::sys::rand() % 3 + 4); }

// Moves from idle to a run. The state stays RUN_GOING through the tunnel and the display of the
// outcome, so the explore buttons get no touches until waitExplo() makes the screen idle again and
// gives the menu back.
void ExplorationScene::startExplo() {
    SoundManager::getInstance()->playEffect("Sound/explo_move.mp3", 0.0f, false);
    m_TopMenuLayer.setAsset();
    m_TopMenuLayer.setMenuEnable(false);
    showIdle(false);
    m_nRunState = RUN_GOING;
    // The flag is still up from the previous run. It must be down before the tunnel starts,
    // because the tunnel steps at once and would end the new run on its first step.
    m_bRunOver = false;
    setTime();
    m_pTunnel->startExplo();
}

void ExplorationScene::chkTime(float dt) {
    // Once the flag is up the timer stands still until startExplo() sets both again. Raising the
    // flag does not itself end the run; the tunnel does that at its next step, up to 1.5 s later.
    if (m_bRunOver || m_fRunTimer <= 0.0f) return;
    if (m_nRunState != RUN_GOING) return;
    m_fRunTimer -= dt;
    // A timer that lands exactly on 0 has run out too.
    if (m_fRunTimer <= 0.0f) m_bRunOver = true;
}

// Builds the pop-up at the first find and reuses it for later ones. m_bPopupBuilt is set only
// after m_pPopupResult holds the object, so other methods can test the flag before they use the
// pointer.
void ExplorationScene::openPopupExploResult() {
    if (!m_bPopupBuilt) {
        auto* popup = new PopupExploResult();
        if (!popup->initPopupExploResult()) {
            engine::log("ExplorationScene: the find pop-up could not be built; the screen goes back to idle");
            // A plain delete is right here because autorelease() has not been called yet and
            // nothing else holds the pop-up.
            delete popup;
            // Without this the state would stay RUN_GOING with the buttons hidden, as no pop-up
            // would be there to call waitExplo() on closing.
            waitExplo();
            return;
        }
        popup->autorelease();
        popup->m_pCloseTarget = this;
        popup->m_pfnCloseCallback = engine::selector(&ExplorationScene::waitExplo);
        addChild(popup, 2);
        popup->initParent();
        if (WorldMapGetAreaItemLayer* items = popup->getItemLayer()) {
            items->m_pTarget = &m_TopMenuLayer;
            items->m_pfnCallback = engine::selector(&TopMenuLayer::setAsset);
        }
        // The RefPtr keeps its own reference, so the pop-up outlives the autorelease for as long
        // as this scene holds it.
        m_pPopupResult = popup;
        m_bPopupBuilt = true;
    }
    m_pPopupResult->openPopupExploResult();
}

// Settles a finished run: one roll, then the changes in memory, one save, and last the display. By
// the rule of ExploRules, a rate of 0.53 is 53 percent, so a roll ending in 529 is a find and one
// ending in 530 is not. The cost is charged either way.
void ExplorationScene::endExplo(engine::Ref*) {
    const int roll = engine::sys::rand();
    const SEARCH_AREA_INFO row = ExploRules::currentRow();
    const float rate = m_bGoldMode ? row.fGoldPercent : row.fStaminaPercent;
    const bool found = ExploRules::succeeds(rate, roll);
    ExploMgr* explo = ExploMgr::getInstance();
    // The payment and the find are saved in one transaction: a process stopped between two saves
    // would keep a find that was never paid for.
    if (found) explo->creditFind();
    if (m_bGoldMode) {
        GameInfoMgr::getInstance()->changeGold(-row.nGold);
    } else {
        explo->takeStamina(row.nStamina);
    }
    engine::log("ExplorationScene: exploration paid with %s, %s", m_bGoldMode ? "gold" : "stamina",
                found ? "found" : "nothing found");
    SQLite3Manager* database = SQLite3Manager::getInstance();
    // Exploration data is loaded back only after a successful save. After a failed one the run
    // still ends normally, with the changes kept in memory.
    if (database->saveExploration()) {
        database->LoadExploData();
    } else {
        engine::log("ExplorationScene: the exploration's payment and find were not saved");
    }
    if (found) {
        openPopupExploResult();
    } else {
        noSearch();
    }
    // A gold run leaves the stamina as it was, so its label needs no new text.
    if (!m_bGoldMode && m_pStaminaLabel) m_pStaminaLabel->setString(std::to_string(explo->getStamina()));
}

// Shows the failure for 0.8 + 1.0 + 0.8 + 0.2 = 2.8 s and then returns to idle. startExplo() hid
// the box and the label, so each is made visible again at opacity 0 for the fade to start from.
void ExplorationScene::noSearch() {
    SoundManager::getInstance()->playEffect("Sound/failure.mp3", 0.0f, false);
    m_pMessageBox->setOpacity(0);
    m_pMessageBox->setVisible(true);
    // The sequence that ends in waitExplo() runs on the box, which is built in every case, and not
    // on the label, which can be null; otherwise the screen might never return to idle.
    m_pMessageBox->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.8f), engine::DelayTime::create(1.0f), engine::FadeOut::create(0.8f),
        engine::DelayTime::create(0.2f), engine::CallFunc::create([this] { waitExplo(); })));
    if (m_pMessageLabel) {
        m_pMessageLabel->setOpacity(0);
        m_pMessageLabel->setString(systemText(QM_SYSTEM_STRING_STATE_EXPLORATION_NOTHING));
        m_pMessageLabel->setVisible(true);
        m_pMessageLabel->runAction(engine::Sequence::create(engine::FadeIn::create(0.8f), engine::DelayTime::create(1.0f),
                                                            engine::FadeOut::create(0.8f)));
    }
}

// The one way back to idle, used at the end of init(), after the failure message, when the find
// pop-up closes and when that pop-up cannot be built.
void ExplorationScene::waitExplo(engine::Ref*) {
    m_TopMenuLayer.setMenuEnable(true);
    m_nRunState = RUN_IDLE;
    // The fade-out in noSearch() leaves the box and the label at opacity 0, so making them visible
    // alone would not show them.
    m_pMessageBox->setOpacity(255);
    if (m_pMessageLabel) {
        m_pMessageLabel->setString(systemText(QM_SYSTEM_STRING_STATE_EXPLORATION_IDLE));
        m_pMessageLabel->setOpacity(255);
    }
    showIdle(true);
}

// The built flag is tested first because the pointer is null until the first find.
bool ExplorationScene::popupOpen() const { return m_bPopupBuilt && m_pPopupResult->getActivation(); }

void ExplorationScene::backKey() {
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    // The key press arrives as a flag that is polled each frame and lowered at the end, so one
    // press acts once: it closes the message pop-up if that is open, and a further press leaves
    // the screen.
    if (!back->getChkFlag()) return;
    if (!m_bIsLeaving && !m_TopMenuLayer.getIsLeaving()) {
        if (m_pPopupSystem->getActivation()) {
            m_pPopupSystem->closePopupSystem();
        } else {
            // Leaving mid-run: nothing was rolled, credited or paid yet.
            m_bIsLeaving = true;
            // Stops the tunnel without its end callback, so no later step can roll and charge
            // while the scene changes.
            m_pTunnel->endExplo();
            GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_WORLDMAP);
        }
    }
    back->setChkFlag(false);
}

void ExplorationScene::update(float dt) {
    backKey();
    // backKey() runs first, so from the frame in which the screen is left the run timer no longer
    // counts.
    if (m_bIsLeaving) return;
    chkTime(dt);
    if (popupOpen()) m_pPopupResult->update(dt);
    // The item layer is updated whether or not the pop-up is open, so it goes on being stepped
    // after the pop-up closes.
    if (m_bPopupBuilt) {
        if (WorldMapGetAreaItemLayer* items = m_pPopupResult->getItemLayer()) items->update(dt);
    }
}

void ExplorationScene::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

bool ExplorationScene::onTouchBegan(engine::Touch* touch) {
    const engine::Point point = touch->getLocation();
    m_TopMenuLayer.touchBeganEvent(point);
    // The menu bar gets touches in every state, the explore buttons only when idle, so a second
    // run cannot be started during a run or its outcome.
    if (m_nRunState == RUN_IDLE) {
        m_pStaminaBtn->touchBegan(point, 1.0f, 1.0f);
        m_pGoldBtn->touchBegan(point, 1.0f, 1.0f);
    }
    return true;
}

void ExplorationScene::onTouchMoved(engine::Touch* touch) {
    const engine::Point point = touch->getLocation();
    m_TopMenuLayer.touchMoveEvent(point);
    if (m_nRunState == RUN_IDLE) {
        m_pStaminaBtn->touchMoved(point, 1.0f, 1.0f);
        m_pGoldBtn->touchMoved(point, 1.0f, 1.0f);
    }
}

void ExplorationScene::onTouchEnded(engine::Touch* touch) {
    const engine::Point point = touch->getLocation();
    m_TopMenuLayer.touchEndEvent(point);
    // The touch may close the pop-up, and its close callback makes the screen idle at once. The
    // else keeps that same touch from going on to an explore button.
    if (popupOpen()) {
        m_pPopupResult->touchEnded(point);
    } else if (m_nRunState == RUN_IDLE) {
        m_pStaminaBtn->touchEnded(point, 1.0f, 1.0f);
        m_pGoldBtn->touchEnded(point, 1.0f, 1.0f);
    }
}
