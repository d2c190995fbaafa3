// The option pop-up: layout, switches, language arrows, closing, the cloud part and customer support.
#include "ui/PopupOption.h"

#include "core/CloudSave.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SQLite3Manager.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "DRULib/DRULib.h"
#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "java/JniBridge.h"
#include "ui/BtnMgr.h"
#include "ui/NetworkLoading.h"
#include "ui/PopupCustomer.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace {

// Runs the option pop-up and the flows that start from it. Button actions change settings held by
// the shared managers and mark a switch as changed, and checkState then redraws the marked
// switches. Cloud work is spread over frames: a confirmed question starts a Java call and records
// a connect type, then connectProcess polls that type and the result flags, applies a restored
// blob and shows the outcome. initPopupOption has to run before the button actions and
// connectProcess, which use the message and question pop-ups without a null test.
constexpr const char* kFont = "Fonts/arial.ttf";
constexpr const char* kSwitchOn = "Source/MainUI/Main_OptionOn.png";
constexpr const char* kSwitchOff = "Source/MainUI/Main_OptionOff.png";
constexpr std::size_t kCustomerPrefix = 24; // characters of the UUID that are not part of a claim

std::string text(QM_SYSTEM_STRING_STATE id) { return LanguageMgr::getInstance()->getSystemString(id, 0, 0, 0); }

// The text is centred in a box of the given width and 50 high, so a translation of another length
// stays centred on the same spot. Null means that nothing was added to the parent.
engine::TrueTypeLabel* addLabel(engine::Node* parent, const std::string& value, float size, float width, float x,
                                float y) {
    engine::TrueTypeLabel* label = engine::TrueTypeLabel::create(value, kFont, size, engine::Size(width, 50.0f),
                                                                 engine::TextHAlignment::Center,
                                                                 engine::TextVAlignment::Center);
    if (!label) return nullptr;
    label->setPosition(x, y);
    parent->addChild(label);
    return label;
}

// A null item gives an empty menu, so callers get an object they can enable or remove either way.
engine::Menu* addMenu(engine::Node* parent, engine::MenuItem* item, float x, float y) {
    engine::Menu* menu = item ? engine::Menu::create(item) : engine::Menu::create();
    menu->setPosition(x, y);
    parent->addChild(menu, 1);
    return menu;
}

engine::Sprite* sprite(const char* file) { return ResourceManager::getInstance()->createSpr(file); }

} // namespace

// Sets up only the dimming layer; the contents come from initPopupOption. The result is
// autoreleased, so the caller has to add it to a parent or retain it.
PopupOption* PopupOption::create() {
    PopupOption* popup = new PopupOption();
    if (popup->initWithColor(engine::Color4B(0, 0, 0, 128))) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

// Looks up the position of the current type and moves from there, because the types in the table
// are not in numeric order.
int PopupOption::nextLanguage(int current, int step) {
    int position = 1; // a type the selector does not list reads as English
    for (int i = 0; i < 16; ++i) {
        if (kLanguageOrder[i] == current) {
            position = i;
            break;
        }
    }
    // The second addition keeps a step to the left from going negative. From type 10 at position
    // 0, step -1 gives -1 % 16 = -1, then 15, which is type 9; step +1 from there gives 16 % 16 =
    // 0, type 10 again. The unlisted type 8 starts at position 1, so step +1 selects type 11.
    position = ((position + step) % 16 + 16) % 16;
    return kLanguageOrder[position];
}

bool PopupOption::initPopupOption() {
    // The panel doubles as the mark that the contents exist, so a second call adds no duplicate
    // children.
    if (m_pPanel) return true;
    m_pPanel = engine::Node::create();
    addChild(m_pPanel);

    m_pBackground = sprite("Source/MainUI/Main_PopupOption.png");
    // Without the picture the pop-up still works, but touchEnded then has no rectangle to test and
    // a tap outside does not close it.
    if (m_pBackground) {
        m_pBackground->setPosition(568.0f, 363.0f);
        m_pPanel->addChild(m_pBackground);
    }
    m_pLangLabel = addLabel(m_pPanel, text(QM_SYSTEM_STRING_STATE_OPTION_LANGUAGE), 28.0f, 100.0f, 568.0f, 506.0f);
    m_pLeftMenu = addMenu(m_pPanel,
                          engine::ImageMenuItem::create("Source/MainUI/Button_ALeft.png", "", this,
                                                        &PopupOption::leftCallback),
                          468.0f, 506.0f);
    m_pRightMenu = addMenu(m_pPanel,
                           engine::ImageMenuItem::create("Source/MainUI/Button_ARight.png", "", this,
                                                         &PopupOption::rightCallback),
                           668.0f, 506.0f);
    m_pEffectLabel = addLabel(m_pPanel, text(QM_SYSTEM_STRING_STATE_OPTION_EFFECT), 28.0f, 200.0f, 388.0f, 429.0f);
    // The three switches start with the "on" picture whatever the setting is. Their changed flags
    // start as true, so the checkState call at the first opening puts in the right one.
    m_pEffectItem = engine::ImageMenuItem::create(kSwitchOn, "", this, &PopupOption::effectCallback);
    m_pEffectMenu = addMenu(m_pPanel, m_pEffectItem, 506.0f, 429.0f);
    m_pMusicLabel = addLabel(m_pPanel, text(QM_SYSTEM_STRING_STATE_OPTION_MUSIC), 28.0f, 200.0f, 388.0f, 384.0f);
    m_pMusicItem = engine::ImageMenuItem::create(kSwitchOn, "", this, &PopupOption::bgmCallback);
    m_pMusicMenu = addMenu(m_pPanel, m_pMusicItem, 506.0f, 384.0f);
    m_pVibrationLabel =
        addLabel(m_pPanel, text(QM_SYSTEM_STRING_STATE_OPTION_VIBRATION), 28.0f, 200.0f, 632.0f, 429.0f);
    m_pVibrationItem = engine::ImageMenuItem::create(kSwitchOn, "", this, &PopupOption::vibrateCallback);
    m_pVibrationMenu = addMenu(m_pPanel, m_pVibrationItem, 750.0f, 429.0f);
    buildOkMenu();
    // No pointer is kept to this label, since the version text does not depend on the language.
    addLabel(m_pPanel, "v" + GameInfoMgr::getInstance()->getVersion(), 24.0f, 120.0f, 798.0f, 500.0f);

    m_pPopupSystem = PopupSystem::create();
    m_pPopupSystem->initPopupSystem(false);
    // The message reports its closing to menuActivity, which hides the whole layer again if
    // nothing but the message was showing.
    m_pPopupSystem->m_pCloseTarget = this;
    m_pPopupSystem->m_pfnCloseCallback = engine::selector(&PopupOption::menuActivity);
    addChild(m_pPopupSystem, 5);
    m_pPopupYesNo = PopupYesNo::create();
    m_pPopupYesNo->initPopupYesNo();
    addChild(m_pPopupYesNo, 5);

    m_bActivation = false;
    refreshVisibility();
    return true;
}

// The picture names depend on the current language, so the menu has to be rebuilt after a change.
// An earlier menu is not removed here; the caller does that first.
void PopupOption::buildOkMenu() {
    LanguageMgr* lang = LanguageMgr::getInstance();
    const std::string image = lang->getResourceFileName("Source/Button_OptionOk");
    const std::string pressed = lang->getResourceFileName("Source/Button_OptionOk_L");
    m_pOkMenu = addMenu(m_pPanel, engine::ImageMenuItem::create(image, pressed, this, &PopupOption::closeCallback),
                        563.0f, 183.0f);
}

// The null tests allow a call before initPopupOption has built the children. The customer pop-up
// does not count here; touchEnded and connectProcess ask it separately.
bool PopupOption::getActivation() const {
    return m_bActivation || (m_pPopupSystem && m_pPopupSystem->getActivation()) ||
           (m_pPopupYesNo && m_pPopupYesNo->getActivation());
}

// Has to be called after a change to m_bActivation or to the open state of the message or
// question, as nothing else carries those states over to the screen.
void PopupOption::refreshVisibility() {
    const bool shown = getActivation();
    setVisible(shown);
    // The panel is hidden on its own because the message and question are children of the layer
    // and would vanish with it.
    if (m_pPanel) m_pPanel->setVisible(m_bActivation);
    // A message of the cloud part may show while the pop-up itself is closed: then only the message's
    // own dimming is drawn.
    setOpacity(m_bActivation ? 128 : 0);
}

void PopupOption::openPopupOption() {
    if (!m_pPanel) return;
    BtnMgr::getInstance()->vecBtnEnable(false);
    // Runs before the layer is shown, so the switches already have their current pictures when it
    // appears.
    checkState();
    m_bActivation = true;
    refreshVisibility();
    StartAdView();
}

void PopupOption::closeCallback(engine::Ref*) { closePopupOption(); }

void PopupOption::closePopupOption() {
    // Keeps the calls below paired with an opening: a repeated close does not turn on the scene's
    // buttons or play the sound again.
    if (!m_bActivation) return;
    EndAdView();
    SoundManager::getInstance()->playButtonEffect();
    BtnMgr::getInstance()->vecBtnEnable(true);
    m_bActivation = false;
    refreshVisibility();
    SQLite3Manager::getInstance()->saveLangOption();
}

// Redraws only the switches whose flag is set, so code that changes one of these settings must set
// the flag before calling this.
void PopupOption::checkState() {
    SoundManager* sound = SoundManager::getInstance();
    const struct {
        // A reference to the member flag, so clearing it in the loop resets the member itself,
        // even though the table is const.
        bool& changed;
        engine::ImageMenuItem* item;
        bool on;
    } switches[] = {{m_bEffectChanged, m_pEffectItem, sound->getEffect()},
                    {m_bMusicChanged, m_pMusicItem, sound->getSound()},
                    {m_bVibrationChanged, m_pVibrationItem, UserInfoMgr::getInstance()->getVibOp()}};
    for (const auto& s : switches) {
        if (!s.changed) continue;
        if (s.item) {
            // If the picture cannot be loaded, the item keeps its old one. The flag is cleared all
            // the same, so the next attempt comes with the next press.
            if (engine::Sprite* image = sprite(s.on ? kSwitchOn : kSwitchOff)) s.item->setNormalImage(image);
        }
        s.changed = false;
    }
}

void PopupOption::effectCallback(engine::Ref*) {
    // The question lies over the panel, so the switch must not react while an answer is awaited.
    if (m_pPopupYesNo->getActivation()) return;
    SoundManager* sound = SoundManager::getInstance();
    // The sound is requested before the toggle, so it goes by the setting that was in force when
    // the button was pressed.
    sound->playButtonEffect();
    sound->setEffectOnOff(!sound->getEffect());
    m_bEffectChanged = true;
    checkState();
}

void PopupOption::bgmCallback(engine::Ref*) {
    if (m_pPopupYesNo->getActivation()) return;
    SoundManager* sound = SoundManager::getInstance();
    sound->playButtonEffect();
    sound->setSoundOnOff(!sound->getSound());
    m_bMusicChanged = true;
    checkState();
}

void PopupOption::vibrateCallback(engine::Ref*) {
    if (m_pPopupYesNo->getActivation()) return;
    SoundManager::getInstance()->playButtonEffect();
    UserInfoMgr* user = UserInfoMgr::getInstance();
    user->setVibOp(!user->getVibOp());
    user->saveOptionData();
    m_bVibrationChanged = true;
    checkState();
    // Read after the toggle: the device vibrates as a sample only when the switch has just been
    // turned on.
    if (user->getVibOp()) engine::AudioEngine::getInstance().vibrate(0.5f);
}

void PopupOption::pushCallback(engine::Ref*) {
    UserInfoMgr* user = UserInfoMgr::getInstance();
    user->setPushOp(!user->getPushOp());
    user->saveOptionData();
    m_bPushChanged = true;
    checkState();
}

void PopupOption::leftCallback(engine::Ref*) { pressArrow(-1); }

void PopupOption::rightCallback(engine::Ref*) { pressArrow(1); }

// The new type must be set first, because relabel and buildOkMenu both read the current language
// from the manager.
void PopupOption::pressArrow(int step) {
    if (m_pPopupYesNo->getActivation()) return;
    LanguageMgr* lang = LanguageMgr::getInstance();
    lang->setLanguageType(nextLanguage(lang->getLanguageType(), step));
    relabel();
    // buildOkMenu overwrites the pointer, so the old menu has to leave the panel first or it would
    // stay there beneath the new one. This runs from an arrow's action, so the menu being removed
    // is not the one handling the press.
    if (m_pOkMenu) m_pOkMenu->removeFromParent();
    buildOkMenu();
    lang->setChangeLang(true);
}

// The text ids must match those used in initPopupOption, or a label would change its meaning after
// an arrow press.
void PopupOption::relabel() {
    const struct {
        engine::TrueTypeLabel* label;
        QM_SYSTEM_STRING_STATE id;
    } labels[] = {{m_pLangLabel, QM_SYSTEM_STRING_STATE_OPTION_LANGUAGE},
                  {m_pEffectLabel, QM_SYSTEM_STRING_STATE_OPTION_EFFECT},
                  {m_pMusicLabel, QM_SYSTEM_STRING_STATE_OPTION_MUSIC},
                  {m_pVibrationLabel, QM_SYSTEM_STRING_STATE_OPTION_VIBRATION}};
    for (const auto& l : labels) {
        if (l.label) l.label->setString(text(l.id));
    }
}

void PopupOption::menuActivity(engine::Ref*) {
    menuEnable(true);
    refreshVisibility();
}

void PopupOption::menuEnable(bool enable) {
    // The arrow menus are not in this list, so they keep their own state.
    for (engine::Menu* menu : {m_pEffectMenu, m_pMusicMenu, m_pVibrationMenu, m_pOkMenu}) {
        if (menu) menu->setEnabled(enable);
    }
}

bool PopupOption::touchBegan(const engine::Point&) { return getActivation(); }

bool PopupOption::touchMoved(const engine::Point&) { return getActivation(); }

// The point of release decides, not the point of the press: a drag that begins on the picture and
// ends outside it closes the pop-up.
void PopupOption::touchEnded(const engine::Point& point) {
    if (!m_bActivation || m_pPopupSystem->getActivation() || m_pPopupYesNo->getActivation()) return;
    // The flag is tested first because the pointer stays null until customer support is opened for
    // the first time.
    if (m_bCustomerBuilt && m_pPopupCustomer->getActivation()) return;
    if (!m_pBackground) return;
    const engine::Rect rect = DRULib::getInstance()->rectForSprite(m_pBackground, 1.0f, 1.0f);
    if (!rect.containsPoint(point)) closePopupOption();
}

void PopupOption::showMessage(const std::string& message, float scaleY, engine::ObjectSelector once) {
    // Set on every call, null included, so a callback from an earlier message cannot run when this
    // one closes.
    m_pPopupSystem->m_pOnceTarget = once ? this : nullptr;
    m_pPopupSystem->m_pfnOnceCallback = once;
    m_pPopupSystem->setInfo(message.c_str(), scaleY);
    // Has to follow setInfo, since it reads the message's open state. This is what makes a message
    // visible while the option pop-up itself is closed.
    refreshVisibility();
}

// ---- cloud part ----

void PopupOption::GoogleSave() {
    const CloudSaveData data = GameInfoMgr::getInstance()->captureCloudData();
    engine::log("save intVal dostage = %d", data.doStage);
    m_saveBuffer = CloudSave::write(data);
    // After a save the cursor equals the blob's size, which gogoSave compares with the limit.
    m_nBufIndex = static_cast<int>(m_saveBuffer.size());
}

bool PopupOption::GoogleLoad() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    CloudSaveData data;
    const CloudSave::PendingBlob blob = game->pendingBlob(data);
    // The blob has already been decoded into data, so the buffer can go before the values are
    // applied. Dropping it in both cases keeps a bad blob from being read again.
    game->forgetLoadData();
    if (blob != CloudSave::PendingBlob::Valid) {
        m_nBufIndex = 0;
        return false;
    }
    // The UUID is the only part of variable length, so a 36-character one puts the cursor 36 bytes
    // after the fixed part.
    m_nBufIndex = CloudSave::kFixedBytes + static_cast<int>(data.uuid.size());
    game->applyCloudData(data);
    return true;
}

void PopupOption::gogoSave(engine::Ref*) {
    GoogleSave();
    engine::log("bufIndex = %d", m_nBufIndex);
    // A blob of exactly the limit is still sent. Above it the connect type stays as it was, so
    // connectProcess does not start waiting for an answer to a call that was never made.
    if (m_nBufIndex > CloudSave::kBufferBytes) {
        engine::log("PopupOption: a blob of %d bytes is over %d and is not sent", m_nBufIndex, CloudSave::kBufferBytes);
        showMessage(text(QM_SYSTEM_STRING_STATE_CLOUD_SAVE_FAILED), 0.5f,
                    engine::selector(&PopupOption::saveCompleteCallback));
        return;
    }
    engine::log("bufIndex 2");
    // The signature stands for one byte array and no return value; the outcome is picked up later
    // by connectProcess through the save result.
    if (JniBridge::callVoid("JNIGoogleSave", "([B)V", {JniBridge::Arg(m_saveBuffer)})) {
        UserInfoMgr::getInstance()->setConnectType(CloudSave::CONNECT_SAVE_REQUESTED);
    }
}

void PopupOption::gogoLoad(engine::Ref*) {
    if (JniBridge::callVoid("JNIGoogleLoad", "()V")) {
        UserInfoMgr::getInstance()->setConnectType(CloudSave::CONNECT_RESTORE_REQUESTED);
    }
}

void PopupOption::saveCallback(engine::Ref*) {
    m_pPopupYesNo->m_pYesTarget = this;
    m_pPopupYesNo->m_pfnYesCallback = engine::selector(&PopupOption::gogoSave);
    // Saving and loading share one question pop-up, so both answers are set each time; a leftover
    // target would run the other flow's action. A null target means that "No" only closes.
    m_pPopupYesNo->m_pNoTarget = nullptr;
    m_pPopupYesNo->m_pfnNoCallback = nullptr;
    m_pPopupYesNo->setInfo(text(QM_SYSTEM_STRING_STATE_CLOUD_SAVE_QUESTION).c_str(), 0.7f);
    refreshVisibility();
}

void PopupOption::loadCallback(engine::Ref*) {
    m_pPopupYesNo->m_pYesTarget = this;
    m_pPopupYesNo->m_pfnYesCallback = engine::selector(&PopupOption::gogoLoad);
    m_pPopupYesNo->m_pNoTarget = nullptr;
    m_pPopupYesNo->m_pfnNoCallback = nullptr;
    m_pPopupYesNo->setInfo(text(QM_SYSTEM_STRING_STATE_CLOUD_LOAD_QUESTION).c_str(), 0.5f);
    refreshVisibility();
}

// Used for messages that need no follow-up; menuActivity already turns the menus back on when the
// message closes.
void PopupOption::saveCompleteCallback(engine::Ref*) {}

void PopupOption::loadCompleteCallback(engine::Ref*) {
    // The restart does not pass through closePopupOption, so the banner has to be ended here in
    // case the pop-up is still open.
    EndAdView();
    GameInfoMgr::getInstance()->restartAtTitle();
}

void PopupOption::connectProcess() {
    // 1. The back key closes the question, the message or the customer pop-up first (the restore's
    // message closes as its OK does, restart included).
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    // One press closes one pop-up, because the flag is cleared in the branch taken. With none of
    // the three open the flag stays set for other code to handle.
    if (back->getChkFlag()) {
        if (m_pPopupYesNo->getActivation()) {
            back->setChkFlag(false);
            m_pPopupYesNo->closePopupYesNo();
            refreshVisibility();
        } else if (m_pPopupSystem->getActivation()) {
            back->setChkFlag(false);
            m_pPopupSystem->closePopupSystem();
            return; // the close may have restarted the game
        } else if (m_bCustomerBuilt && m_pPopupCustomer->getActivation()) {
            back->setChkFlag(false);
            m_pPopupCustomer->closePopupCustomer();
        }
    }

    UserInfoMgr* user = UserInfoMgr::getInstance();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    const int type = user->getConnectType();
    const int loadResult = game->getisLoadGameData();
    CloudSaveData data;
    CloudSave::PendingBlob blob = CloudSave::PendingBlob::None;
    // The blob is decoded only while a restore is running and its result is 1; otherwise it stays
    // None. CloudSave::step then decides from these values alone, and the lines below carry out
    // its decision.
    if (type == CloudSave::CONNECT_RESTORING && loadResult == 1) blob = game->pendingBlob(data);
    const CloudSave::Step step = CloudSave::step(type, game->getisSaveGameData(), loadResult, blob);

    if (step.applyBlob) {
        // GoogleLoad decodes the buffer afresh and also forgets it, so the buffer must not be
        // dropped before this call.
        GoogleLoad();
    } else if (type == CloudSave::CONNECT_RESTORING && loadResult != 0) {
        // A result came in without a blob to apply, so the buffer is released here instead.
        game->forgetLoadData();
    }
    if (step.endOverlay) NetworkLoading::getInstance()->endLoading();
    // Stored on every call, so while nothing has happened the step must hand back the current type
    // or the progress would be lost.
    user->setConnectType(step.nextType);
    // The results are cleared once handled, otherwise the next frame would act on the same one
    // again.
    if (step.clearSaveResult) game->setisSaveGameData(0);
    if (step.clearLoadResult) game->setisLoadGameData(0);
    if (step.messageId != 0 || step.fixedMessage) {
        // A fixed message takes precedence over an id, and id 0 means no message, so the text with
        // that id cannot be shown this way.
        const std::string message = step.fixedMessage
                                        ? std::string(step.fixedMessage)
                                        : text(static_cast<QM_SYSTEM_STRING_STATE>(step.messageId));
        showMessage(message, 0.5f,
                    step.restartOnClose ? engine::selector(&PopupOption::loadCompleteCallback)
                                        : engine::selector(&PopupOption::saveCompleteCallback));
    }
}

// ---- customer support ----

std::string PopupOption::customerClaim(const std::string& uuid) {
    // A 36-character UUID yields its last 12 characters. One of exactly 24 has nothing after the
    // prefix and also gives the empty string.
    return uuid.size() > kCustomerPrefix ? uuid.substr(kCustomerPrefix) : std::string();
}

void PopupOption::customerCallback(engine::Ref*) {
    if (m_pPopupYesNo->getActivation()) return;
    openPopupCustomer();
}

void PopupOption::openPopupCustomer() {
    // The pop-up and its callbacks are set up once and then reused, while the text is set at each
    // opening and so follows the current language.
    if (!m_bCustomerBuilt) {
        m_pPopupCustomer = PopupCustomer::create();
        m_pPopupCustomer->initPopupCustomer();
        m_pPopupCustomer->m_pFirstTarget = this;
        m_pPopupCustomer->m_pfnFirstCallback = engine::selector(&PopupOption::closePopupCustomer);
        m_pPopupCustomer->m_pSecondTarget = this;
        m_pPopupCustomer->m_pfnSecondCallback = engine::selector(&PopupOption::sendCustomer);
        // One level above the message and question, which are at 5.
        addChild(m_pPopupCustomer, 6);
        m_bCustomerBuilt = true;
    }
    m_pPopupCustomer->setInfo(text(QM_SYSTEM_STRING_STATE_CUSTOMER_INSTRUCTIONS).c_str(), 0.6f);
    // Stays off until closePopupCustomer runs, either from the left button or, after a claim was
    // sent, from the closing of the result message.
    if (m_pOkMenu) m_pOkMenu->setEnabled(false);
}

void PopupOption::closePopupCustomer(engine::Ref*) {
    if (m_pOkMenu) m_pOkMenu->setEnabled(true);
}

void PopupOption::sendCustomer(engine::Ref*) {
    engine::log("customerCallback 966");
    const std::string claim = customerClaim(UserInfoMgr::getInstance()->getUUID());
    engine::log("customerCallback 969");
    int gold = 0;
    // Takes a string and returns an int through gold. A failed call is turned into 0, so it ends
    // in the same message as a claim that brings nothing.
    if (!JniBridge::callInt("JniCustomer", "(Ljava/lang/String;)I", gold, {claim})) gold = 0;
    engine::log("customerCallback 970");
    engine::log("customerCallback 1129 nArg2=%d", gold);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    if (gold > 0) {
        game->changeGold(gold);
        // Follows changeGold so that it works with the new amount, and comes before the message,
        // so the credit does not depend on the player closing it.
        game->updateGameData();
        showMessage(LanguageMgr::getInstance()->getSystemString(QM_SYSTEM_STRING_STATE_CUSTOMER_CLAIM_DONE, gold, 0, 0),
                    0.5f, engine::selector(&PopupOption::closePopupCustomer));
    } else {
        showMessage(text(QM_SYSTEM_STRING_STATE_CUSTOMER_CLAIM_NONE), 0.5f,
                    engine::selector(&PopupOption::closePopupCustomer));
    }
}
