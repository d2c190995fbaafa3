// The pause pop-up: layout, the switches, the send levels, opening, closing and the questions.
#include "battle/PopupIngameOption.h"

#include "battle/IngamePauseAnswers.h"
#include "battle/IngameLogicMgr.h"
#include "battle/IngameScene.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SQLite3Manager.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "DRULib/DRULib.h"
#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "ui/BtnMgr.h"
#include "ui/PopupYesNo.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kBattle = "Source/Battle/";

std::string battleFile(const std::string& name) { return kBattle + name; }
std::string languageFile(const char* base) {
    return LanguageMgr::getInstance()->getResourceFileName(battleFile(base));
}
engine::Sprite* sprite(const std::string& file) { return ResourceManager::getInstance()->createSpr(file.c_str()); }

// A menu of one item at a point, z 1.
engine::Menu* addMenu(engine::Node* parent, engine::MenuItem* item, float x, float y) {
    // A missing item still yields an empty menu, so callers can position, hide or keep the result
    // without a null test.
    engine::Menu* menu = item ? engine::Menu::create(item) : engine::Menu::create();
    menu->setPosition(x, y);
    parent->addChild(menu, 1);
    return menu;
}

} // namespace

PopupIngameOption* PopupIngameOption::create(IngameScene* scene) {
    auto* popup = new PopupIngameOption(scene);
    if (!popup->initWithColor(engine::Color4B(0, 0, 0, 128))) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Computed afresh on each call, so the images and the tap handler follow the current unit type. A
// fraction of 0.25 gives 2.5, cut to 2 levels; 0.4 or more gives all four.
int PopupIngameOption::unlockedSendLevels() {
    int type = GameInfoMgr::getInstance()->getTadpoleType();
    if (type < TADPOLE_TYPE_MIN || type > TADPOLE_TYPE_MAX) {
        const int clamped = type < TADPOLE_TYPE_MIN ? TADPOLE_TYPE_MIN : TADPOLE_TYPE_MAX;
        engine::log("PopupIngameOption unit type %d out of 1-45, read as %d", type, clamped);
        type = clamped;
    }
    const std::vector<TADPOLE_STAT>& rows = DefaultData::getInstance()->vecTadpoleStat;
    // Unit types count from 1 and rows from 0, so type 45 needs 45 rows.
    if (static_cast<int>(rows.size()) < type) {
        engine::log("PopupIngameOption no SpermClass row for unit type %d: no send level", type);
        return 0;
    }
    const float fraction = rows[type - 1].fStat[4];
    if (!(fraction > 0.0f)) return 0; // negative, zero or NaN
    const float levels = 10.0f * fraction;
    // The limit is tested while the value is still a float, because converting a float too large
    // for int is undefined.
    return levels >= static_cast<float>(kSendButtons) ? kSendButtons : static_cast<int>(levels);
}

// The slots are replaced on each call, but the children are built once; a repeated call can
// therefore redirect the answers without adding a second set of buttons.
void PopupIngameOption::initPopupIngameOption(const IngameOptionSlots& slots) {
    m_slots = slots;
    if (m_bInited) return;
    m_bInited = true;

    m_pBackground = sprite(languageFile("Battle_OptionPopup"));
    m_pBackground->setPosition(568.0f, 320.0f);
    addChild(m_pBackground);

    m_pEffectItem = engine::ImageMenuItem::create("Source/MainUI/Main_OptionOn.png", "", this,
                                                  &PopupIngameOption::effectCallback);
    m_pMusicItem = engine::ImageMenuItem::create("Source/MainUI/Main_OptionOn.png", "", this,
                                                 &PopupIngameOption::bgmCallback);
    m_pVibrationItem = engine::ImageMenuItem::create("Source/MainUI/Main_OptionOn.png", "", this,
                                                     &PopupIngameOption::vibrateCallback);
    m_pEffectMenu = addMenu(this, m_pEffectItem, 448.0f, 279.0f);
    m_pMusicMenu = addMenu(this, m_pMusicItem, 638.0f, 279.0f);
    m_pVibrationMenu = addMenu(this, m_pVibrationItem, 798.0f, 279.0f);
    // The switch is hidden, yet it stays wired, and checkState goes on refreshing its image.
    m_pVibrationMenu->setVisible(false);

    m_pSendMenu = engine::Menu::create();
    const std::string lock = battleFile("Battle_Per_Lock.png");
    // The items all start with the lock picture. chkGrpMenuState later replaces it on the unlocked
    // ones, so what still shows a lock is what the player cannot choose.
    for (engine::ImageMenuItem*& item : m_pSendItem) {
        item = engine::ImageMenuItem::create(lock, lock, this, &PopupIngameOption::grpCallback);
        if (item) m_pSendMenu->addChild(item);
    }
    // Aligning comes after the items are added, since it spaces the children the menu has at that
    // moment.
    m_pSendMenu->alignItemsHorizontallyWithPadding(25.0f);
    m_pSendMenu->setPosition(569.0f, 352.0f);
    addChild(m_pSendMenu, 1);

    const std::string retry = languageFile("Result_Retry");
    m_pRetryMenu = addMenu(this, engine::ImageMenuItem::create(retry, retry, this, &PopupIngameOption::restartCallback),
                           363.0f, 195.0f);
    const std::string evol = languageFile("Result_Evol");
    m_pEvolMenu =
        addMenu(this, engine::ImageMenuItem::create(evol, evol, this, &PopupIngameOption::evolCallback), 568.0f, 195.0f);
    const std::string giveup = languageFile("Result_Giveup");
    m_pGiveupMenu = addMenu(
        this, engine::ImageMenuItem::create(giveup, giveup, this, &PopupIngameOption::giveupCallback), 773.0f, 195.0f);
    const std::string close = "Source/Stage/Stage_Close.png";
    addMenu(this, engine::ImageMenuItem::create(close, close, this, &PopupIngameOption::closeCallback), 863.0f, 455.0f);

    // The items were made with the On picture. The changed flags start true, so this first pass
    // also gives switches that are off their right image.
    checkState();
    setVisible(false);
}

void PopupIngameOption::checkState() {
    SoundManager* sound = SoundManager::getInstance();
    // changed is a reference to the member flag, so clearing it through the const table below
    // clears the flag in the pop-up itself.
    const struct {
        bool& changed;
        engine::ImageMenuItem* item;
        bool on;
    } switches[] = {{m_bEffectChanged, m_pEffectItem, sound->getEffect()},
                    {m_bMusicChanged, m_pMusicItem, sound->getSound()},
                    {m_bVibrationChanged, m_pVibrationItem, UserInfoMgr::getInstance()->getVibOp()}};
    for (const auto& s : switches) {
        if (s.changed && s.item) {
            s.item->setNormalImage(sprite(s.on ? "Source/MainUI/Main_OptionOn.png" : "Source/MainUI/Main_OptionOff.png"));
        }
        s.changed = false;
    }
}

// The stored level counts from 1 and the buttons from 0. With three levels unlocked and level 2
// current, A shows Off, B shows On and C shows Off; the fourth button is left alone.
void PopupIngameOption::chkGrpMenuState() {
    const int unlocked = unlockedSendLevels();
    const int current = IngameLogicMgr::getInstance()->getGrpPerIdx();
    for (int i = 0; i < unlocked; ++i) {
        if (!m_pSendItem[i]) continue;
        const std::string file =
            battleFile(std::string("Battle_Per_") + static_cast<char>('A' + i) + (i + 1 == current ? "On.png" : "Off.png"));
        // Two sprites are made from the same file because a node can have just one parent.
        m_pSendItem[i]->setNormalImage(sprite(file));
        m_pSendItem[i]->setSelectedImage(sprite(file));
    }
}

void PopupIngameOption::effectCallback(engine::Ref*) {
    SoundManager* sound = SoundManager::getInstance();
    // The button sound is requested under the old setting, before the switch flips.
    sound->playButtonEffect();
    sound->setEffectOnOff(!sound->getEffect());
    m_bEffectChanged = true;
    checkState();
}

void PopupIngameOption::bgmCallback(engine::Ref*) {
    SoundManager* sound = SoundManager::getInstance();
    sound->playButtonEffect();
    sound->setSoundOnOff(!sound->getSound());
    m_bMusicChanged = true;
    checkState();
}

void PopupIngameOption::vibrateCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    UserInfoMgr* user = UserInfoMgr::getInstance();
    user->setVibOp(!user->getVibOp());
    user->saveOptionData();
    m_bVibrationChanged = true;
    checkState();
}

// The button is found by comparing pointers. The test for a null sender matters because an item
// that could not be made is null too and would match it. A tap on a locked level changes no level,
// though the options are still written at the end.
void PopupIngameOption::grpCallback(engine::Ref* sender) {
    SoundManager::getInstance()->playButtonEffect();
    for (int i = 0; i < kSendButtons; ++i) {
        if (sender != m_pSendItem[i] || !sender) continue;
        if (i < unlockedSendLevels()) {
            IngameLogicMgr::getInstance()->setGrpPerIdx(i + 1);
            chkGrpMenuState();
        }
    }
    SQLite3Manager::getInstance()->UpdateOptionData();
}

void PopupIngameOption::startUpdate() {
    // The update keeps running while a question is shown, so reopening after a No finds it
    // scheduled and must not schedule it twice.
    if (m_bUpdateScheduled) return;
    scheduleUpdate();
    m_bUpdateScheduled = true;
}

void PopupIngameOption::stopUpdate() {
    unscheduleUpdate();
    m_bUpdateScheduled = false;
}

// Holds the battle and the other buttons; closeCallback undoes this with the same arguments, so
// the two must stay in step.
void PopupIngameOption::openPopupIngameOption() {
    engine::AudioEngine::getInstance().stopAllEffects();
    GameInfoMgr::getInstance()->setIngameSpd(false, 3);
    BtnMgr::getInstance()->vecBtnEnable(false);
    // Refreshed on each opening, as the level or the unit type may have changed while the pop-up
    // was hidden.
    chkGrpMenuState();
    setVisible(true);
    m_bActivation = true;
    StartAdView();
    startUpdate();
}

void PopupIngameOption::runSlot(engine::ObjectSelector slot) {
    if (m_slots.target && slot) (m_slots.target->*slot)(this);
}

void PopupIngameOption::closeCallback(engine::Ref*) {
    // The close mark and a tap outside reach here only while the pop-up is open; a second close
    // would resume the battle twice.
    if (!m_bActivation) return;
    stopUpdate();
    // The slot runs the target's code, which may drop its reference to this pop-up. The extra
    // reference keeps the members below valid until the method returns.
    engine::RefPtr<engine::Node> keepAlive(this);
    runSlot(m_slots.close);
    SoundManager::getInstance()->playButtonEffect();
    setVisible(false);
    m_bActivation = false;
    engine::AudioEngine::getInstance().resumeAllEffects();
    GameInfoMgr::getInstance()->setIngameSpd(true, 3);
    BtnMgr::getInstance()->vecBtnEnable(true);
    EndAdView();
}

// The back key arrives as a flag polled here. It is cleared just where this pop-up acts on it, so
// otherwise another reader can still take it.
void PopupIngameOption::update(float) {
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    if (!back->getChkFlag()) return;
    if (m_bActivation) {
        back->setChkFlag(false);
        closeCallback(nullptr);
        return;
    }
    // Hidden for one of the scene's questions: the back key answers it with No, which opens this
    // pop-up again, rather than resuming the battle under the question. With no question up the
    // key belongs to whoever else is open (the result).
    PopupYesNo* question = m_pScene ? m_pScene->getQuestionPopup() : nullptr;
    if (question && question->getActivation()) {
        back->setChkFlag(false);
        question->closePopupYesNo();
    }
}

// A tap inside the background does nothing here. Whether the pop-up is open is not tested, because
// closeCallback does that itself.
void PopupIngameOption::touchEnded(const engine::Point& point) {
    if (!m_pBackground || m_bIsLeaving) return;
    const engine::Rect rect = DRULib::getInstance()->rectForSprite(m_pBackground, 1.0f, 1.0f);
    if (!rect.containsPoint(point)) closeCallback(nullptr);
}

// Steps aside without resuming the battle: speed and buttons stay held while the question is up,
// and the update stays scheduled so the back key can answer it. Clearing m_bActivation before the
// slot runs makes a second button press return at the top.
void PopupIngameOption::askQuestion(engine::ObjectSelector slot) {
    if (!m_bActivation) return;
    SoundManager::getInstance()->playButtonEffect();
    setVisible(false);
    m_bActivation = false;
    engine::RefPtr<engine::Node> keepAlive(this);
    runSlot(slot);
    EndAdView();
}

void PopupIngameOption::restartCallback(engine::Ref*) { askQuestion(m_slots.retry); }
void PopupIngameOption::evolCallback(engine::Ref*) { askQuestion(m_slots.evol); }
void PopupIngameOption::giveupCallback(engine::Ref*) { askQuestion(m_slots.giveup); }

void PopupIngameOption::restart() {
    IngamePauseAnswers::restartStage();
    // From here touchEnded ignores taps, so one outside the background cannot resume a battle that
    // is being restarted.
    m_bIsLeaving = true;
}

void PopupIngameOption::evol() { IngamePauseAnswers::toEvolution(); }

// The battle is not resumed here: speed and buttons stay as openPopupIngameOption left them.
void PopupIngameOption::giveup() {
    IngamePauseAnswers::giveUp();
    setVisible(false);
    m_bActivation = false;
}

// Hands the screen to the result without resuming the battle, since the result holds speed and
// buttons itself. The ad view is ended just when the pop-up is open; closing it or asking a
// question has already ended it.
void PopupIngameOption::closeForResult() {
    stopUpdate();
    if (m_bActivation) EndAdView();
    setVisible(false);
    m_bActivation = false;
}
