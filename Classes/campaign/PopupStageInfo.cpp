// The stage pop-up of the continent screen.
#include "campaign/PopupStageInfo.h"

#include <cmath>
#include <cstdio>

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SQLite3Manager.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"
#include "ui/BtnMgr.h"

namespace {

constexpr int kTextClearTime = 9;
constexpr int kTextNotCleared = 10;
constexpr int kTextSendTitle = 44;
constexpr int kTextSendText = 45;
constexpr int kFingerPress = 5;
constexpr int kFingerLift = 7;
const engine::Point kFingerLeft(713.0f, 240.0f);
const engine::Point kFingerRight(1008.0f, 240.0f);

std::string systemString(int id, int a = 0, int b = 0, int c = 0) {
    return LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(id), a, b, c);
}

std::string languageImage(const char* base) { return LanguageMgr::getInstance()->getResourceFileName(base); }

// Each level adds ten points to a base of 10: level 1 reads 20%, level 4 reads 50%, and a stored 0
// reads 10%.
std::string percentText(int level) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d%%", level * 10 + 10);
    return text;
}

// A null item gives an empty menu, so the caller gets a menu that is already a child of the parent
// either way.
engine::Menu* addMenu(engine::Node* parent, engine::ImageMenuItem* item, float x, float y) {
    engine::Menu* menu = item ? engine::Menu::create(item) : engine::Menu::create();
    menu->setPosition(x, y);
    parent->addChild(menu, 1);
    return menu;
}

} // namespace

PopupStageInfo* PopupStageInfo::create() {
    PopupStageInfo* popup = new PopupStageInfo();
    if (popup->initWithColor(engine::Color4B(0, 0, 0, 128))) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

// Returns null when no sprite can be made, and then adds nothing; callers that use the sprite
// later test for it. Without a parent the sprite goes on the pop-up, and x and y are in the
// coordinates of whichever node receives it.
engine::Sprite* PopupStageInfo::addSprite(const std::string& file, float x, float y, int z, engine::Node* parent) {
    engine::Sprite* sprite = ResourceManager::getInstance()->createSpr(file.c_str());
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    (parent ? parent : this)->addChild(sprite, z);
    return sprite;
}

// The text is centred both ways in a box of w by h points. As in addSprite, a null parent means
// the pop-up itself.
engine::TrueTypeLabel* PopupStageInfo::addLabel(const std::string& text, float size, float w, float h, float x, float y,
                                                int z, engine::Node* parent) {
    engine::TrueTypeLabel* label = engine::TrueTypeLabel::create(text, "Fonts/arial.ttf", size, engine::Size(w, h),
                                                                 engine::TextHAlignment::Center,
                                                                 engine::TextVAlignment::Center);
    label->setPosition(x, y);
    (parent ? parent : this)->addChild(label, z);
    return label;
}

// Builds both halves once and leaves the pop-up hidden. The stage-dependent parts get only
// placeholders here, and openPopupStageInfo fills them through setInfo at each opening.
bool PopupStageInfo::initPopupStageInfo() {
    // The right half: the send level.
    m_pRightPanel = addSprite("Source/Stage/Stage_BackGround_B.png", 850.0f, 320.0f, 0);
    m_pSendMenu = engine::Menu::create();
    for (int i = 0; i < kSendLevels; ++i) {
        m_pSendItem[i] = engine::ImageMenuItem::create("Source/Battle/Battle_Per_Lock.png",
                                                       "Source/Battle/Battle_Per_Lock.png", this,
                                                       &PopupStageInfo::grpCallback);
        // An item that could not be made leaves a null in the array, so the index of the others
        // still equals their send level minus one.
        if (m_pSendItem[i]) m_pSendMenu->addChild(m_pSendItem[i]);
    }
    // Spaces the items that are in the menu, so it has to follow the loop that adds them.
    m_pSendMenu->alignItemsHorizontallyWithPadding(20.0f);
    m_pSendMenu->setPosition(851.0f, 438.0f);
    addChild(m_pSendMenu, 1);
    // The items are created with the lock picture; this gives the unlocked ones their real
    // pictures.
    chkGrpMenuState();
    // The labels below are placed in the panel's own coordinates, since they are its children when
    // the panel exists.
    engine::Node* panel = m_pRightPanel ? static_cast<engine::Node*>(m_pRightPanel) : this;
    m_pPercentLabel = addLabel(percentText(UserInfoMgr::getInstance()->getGrpPerIdx()), 28.0f, 100.0f, 50.0f, 226.0f,
                               301.0f, 0, panel);
    addLabel(systemString(kTextSendTitle), 30.0f, 300.0f, 50.0f, 160.0f, 440.0f, 0, panel);
    addLabel(systemString(kTextSendText), 26.0f, 400.0f, 140.0f, 225.0f, 80.0f, 0, panel);
    m_pFinger = DRUSpriteNode::spriteWithFile("368_TutoGuide.ap", false);
    if (m_pFinger) {
        m_pFinger->setScale(0.6f);
        m_pFinger->setSelectedAni(kFingerPress);
        // The animation does not loop by itself. When it ends, m_pfnSelector names the handler
        // that starts the next step, and that chain makes the finger go round. The frames are
        // advanced from FieldScene::update through getFinger.
        m_pFinger->setLoop(false, -1, 0, -1);
        m_pFinger->m_pTarget = this;
        m_pFinger->m_pfnSelector = engine::selector(&PopupStageInfo::leftpushEndAni);
        m_pFinger->setPosition(kFingerLeft);
        addChild(m_pFinger);
    }

    // The left half: the stage.
    m_pLeftBackground = addSprite(languageImage("Source/Stage/Stage_BackGround"), 323.0f, 320.0f, 0);
    addSprite(languageImage("Source/Stage/Stage_Title"), 278.0f, 530.0f, 0);
    m_pStageLabel = engine::AtlasLabel::create("1", "Source/Stage/Stage_Font.png", 22, 31, '0');
    m_pStageLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
    m_pStageLabel->setPosition(398.0f, 530.0f);
    addChild(m_pStageLabel, 11);
    m_pStageIcon = addSprite("Source/WorldMap/icon-03.png", 165.0f, 410.0f, 1);
    if (m_pStageIcon) m_pStageIcon->setScale(1.6f);
    m_pNameLabel = addLabel("", 20.0f, 220.0f, 35.0f, 165.0f, 350.0f, 1);
    const float starX[3] = {346.0f, 422.0f, 498.0f};
    for (int k = 0; k < 3; ++k) m_pStar[k] = addSprite("Source/Stage/Stage_Star.png", starX[k], 431.0f, 0);
    m_pTimeLabel = addLabel("", 20.0f, 270.0f, 35.0f, 422.0f, 370.0f, 1);
    m_pRewardA = addSprite(languageImage("Source/Stage/Stage_RewardA"), 323.0f, 225.0f, 0);
    m_pRewardB = addSprite(languageImage("Source/Stage/Stage_RewardB"), 323.0f, 225.0f, 0);
    if (m_pRewardB) m_pRewardB->setVisible(false);
    const float goldY[3] = {275.0f, 217.0f, 159.0f};
    for (int i = 0; i < 3; ++i) {
        m_pGoldIcon[i] = addSprite("Source/Stage/Stage_Gold.png", 363.0f, goldY[i], 0);
        m_pGoldLabel[i] = engine::AtlasLabel::create("0", "Source/Exploration/Serch_GoldFont.png", 22, 29, '0');
        // Anchored at the right edge, so that gold amounts of different lengths end at the same x,
        // 503.
        m_pGoldLabel[i]->setAnchorPoint(engine::Point(1.0f, 0.5f));
        m_pGoldLabel[i]->setPosition(503.0f, goldY[i] - 2.0f);
        addChild(m_pGoldLabel[i], 11);
    }
    const float starBX[3] = {248.0f, 324.0f, 400.0f};
    for (int k = 0; k < 3; ++k) m_pStarB[k] = addSprite("Source/Stage/Stage_Star.png", starBX[k], 238.0f, 1);
    m_pLabelB = addLabel("", 22.0f, 270.0f, 50.0f, 323.0f, 176.0f, 1);
    m_pStartMenu = addMenu(this,
                           engine::ImageMenuItem::create(languageImage("Source/Stage/Stage_Button"),
                                                         languageImage("Source/Stage/Stage_Button_L"), this,
                                                         &PopupStageInfo::startCallback),
                           323.0f, 75.0f);
    m_pCloseMenu = addMenu(this,
                           engine::ImageMenuItem::create("Source/Stage/Stage_Close.png", "Source/Stage/Stage_Close.png",
                                                         this, &PopupStageInfo::closeCallback),
                           578.0f, 545.0f);
    setVisible(false);
    m_bActivation = false;
    return true;
}

// The stage number is stored first because setInfo reads it, and the pop-up is shown only after
// its contents have been replaced. The buttons switched off here come back on in hide.
void PopupStageInfo::openPopupStageInfo(int stage) {
    BtnMgr::getInstance()->vecBtnEnable(false);
    m_nStage = stage;
    setInfo();
    m_bActivation = true;
    setVisible(true);
}

void PopupStageInfo::setProfile() {
    // The previous picture is removed first, or a new one would pile up at each opening. The
    // member can be null after a failed load, hence the test.
    if (m_pProfile) m_pProfile->removeFromParent();
    m_pProfile = addSprite("Source/Public_Profile.png", 165.0f, 415.0f, 0);
    if (m_pProfile) m_pProfile->setScale(17.0f / 22.0f);
}

void PopupStageInfo::setInfo() {
    setProfile();
    // Stages count from 0 inside and from 1 on the screen: stage 4 is shown as 5.
    m_pStageLabel->setString(DRULib::getInstance()->int2string(m_nStage + 1));
    // A stage other than the one the player has to do next counts as a replay.
    m_nReplay = GameInfoMgr::getInstance()->getDoStage() != m_nStage ? 1 : 0;
    // Guards the reads of stageInfo and the gold table. An unknown stage is logged and shown as
    // not cleared, with gold amounts of 0.
    const bool known = m_nStage >= 0 && m_nStage < WORLD_STAGE_COUNT;
    if (!known) engine::log("PopupStageInfo: no stage %d", m_nStage);
    const int last = known ? WorldMapMgr::getInstance()->stageInfo[m_nStage].nLastTime : 0;
    m_pTimeLabel->setString("");
    m_pNameLabel->setString("");
    // A last time of 0 or less stands for a stage that has not been cleared, so it shows no time
    // and no stars.
    if (last <= 0) {
        m_pTimeLabel->setString(systemString(kTextNotCleared));
        for (engine::Sprite* star : m_pStar) {
            if (star) star->setVisible(false);
        }
    } else {
        // The time is kept in seconds and split for the text: 125 gives 2 and 5.
        m_pTimeLabel->setString(systemString(kTextClearTime, last / 60, last % 60, 2));
        const int stars = WorldMapMgr::getInstance()->getClearStageStar(static_cast<float>(last), m_nStage);
        for (int k = 0; k < 3; ++k) {
            // Star k needs at least k + 1 stars: a result of 2 shows the first two and hides the
            // third.
            if (m_pStar[k]) m_pStar[k]->setVisible(stars >= k + 1);
        }
    }
    if (m_pRewardA) m_pRewardA->setVisible(true);
    if (m_pRewardB) m_pRewardB->setVisible(false);
    // An unknown stage reads row 0 so that the index stays valid; its values are not shown,
    // because the labels then get 0.
    const STAGE_CONSUME consume = DefaultData::getInstance()->readStageConsume(known ? m_nStage : 0);
    for (int i = 0; i < 3; ++i) {
        if (m_pGoldIcon[i]) m_pGoldIcon[i]->setVisible(true);
        m_pGoldLabel[i]->setVisible(true);
        // The three amounts are entries 3, 5 and 7 of the row.
        m_pGoldLabel[i]->setString(DRULib::getInstance()->int2string(known ? consume[3 + 2 * i] : 0));
        if (m_pStarB[i]) m_pStarB[i]->setVisible(false);
    }
    m_pLabelB->setVisible(false);
}

// Gives the number of send levels open to the current unit type, from 0 to kSendLevels. It is ten
// times the type's group fraction, rounded down: 0.25 gives 2.5 and so 2 levels. A type or table
// row that cannot be used is logged and unlocks none.
int PopupStageInfo::unlockedSendLevels() {
    const int type = static_cast<int>(GameInfoMgr::getInstance()->getTadpoleType());
    if (type < TADPOLE_TYPE_MIN || type > TADPOLE_TYPE_MAX) {
        engine::log("PopupStageInfo: unit type %d unlocks no send level", type);
        return 0;
    }
    const std::vector<TADPOLE_STAT>& table = DefaultData::getInstance()->vecTadpoleStat;
    if (static_cast<size_t>(type) > table.size()) {
        engine::log("PopupStageInfo: no unit-class row for type %d", type);
        return 0;
    }
    // Types count from 1 and rows from 0, so type 1 reads row 0. The size test above allows a type
    // equal to the number of rows for that reason.
    const float share = table[static_cast<size_t>(type - 1)].fStat[4];
    const float levels = 10.0f * share;
    // Written as a negated comparison because NaN fails every ordered comparison; a plain levels <
    // 0 would let it through to the cast below.
    if (!(levels >= 0.0f)) { // negative or NaN
        if (!(levels == 0.0f)) engine::log("PopupStageInfo: group fraction %g of type %d unlocks nothing", share, type);
        return 0;
    }
    // Capped before the conversion to int, which is undefined for a float too large for it. Values
    // up to just under kSendLevels + 1 are capped without a log line.
    if (levels >= static_cast<float>(kSendLevels)) {
        if (levels >= kSendLevels + 1.0f) engine::log("PopupStageInfo: group fraction %g of type %d counts as 4 levels", share, type);
        return kSendLevels;
    }
    return static_cast<int>(levels);
}

// Redraws each send item as locked, on or off. With 2 levels unlocked and level 2 chosen, the
// first item shows A off, the second B on, and the rest the lock. It reads the stored level, so it
// has to run after that level changes.
void PopupStageInfo::chkGrpMenuState() {
    const int unlocked = unlockedSendLevels();
    const int current = UserInfoMgr::getInstance()->getGrpPerIdx();
    for (int i = 0; i < kSendLevels; ++i) {
        if (!m_pSendItem[i]) continue;
        std::string file = "Source/Battle/Battle_Per_Lock.png";
        if (i < unlocked) {
            file = std::string("Source/Battle/Battle_Per_") + static_cast<char>('A' + i) + (i + 1 == current ? "On.png" : "Off.png");
        }
        // Two sprites are made from the same file because a node can have only one parent, and the
        // item holds both pictures.
        engine::Sprite* normal = engine::Sprite::create(file);
        engine::Sprite* selected = engine::Sprite::create(file);
        // When the file gives no sprite, the item keeps the picture it had.
        if (normal) m_pSendItem[i]->setNormalImage(normal);
        if (selected) m_pSendItem[i]->setSelectedImage(selected);
    }
}

void PopupStageInfo::setPercent() {
    m_pPercentLabel->setString(percentText(UserInfoMgr::getInstance()->getGrpPerIdx()));
}

// Finds the tapped item by comparing pointers. A locked level changes nothing, though the sound is
// played and the options are still saved.
void PopupStageInfo::grpCallback(engine::Ref* sender) {
    SoundManager::getInstance()->playButtonEffect();
    for (int i = 0; i < kSendLevels; ++i) {
        if (sender != m_pSendItem[i]) continue;
        if (i < unlockedSendLevels()) {
            // Stored first, because chkGrpMenuState and setPercent both read the level back from
            // UserInfoMgr. Item 0 stores level 1.
            UserInfoMgr::getInstance()->setGrpPerIdx(i + 1);
            chkGrpMenuState();
            setPercent();
        }
        break;
    }
    SQLite3Manager::getInstance()->UpdateOptionData();
}

void PopupStageInfo::startCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    // m_bLeaving makes the start a one-time action: a second tap would start the stage and the
    // scene change again.
    if (m_bLeaving) return;
    // The scene change may release the scene that holds the pop-up.
    engine::RefPtr<PopupStageInfo> keepAlive(this);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->startStage(m_nStage, true);
    if (m_pStartMenu) m_pStartMenu->setEnabled(false);
    m_bLeaving = true;
    game->setStageInfo(m_nStage);
    game->SceneChange(SCENE_STATE_INGAME);
    // These writes come after the scene change, which is why keepAlive is needed. Unlike hide,
    // this path does not switch the buttons back on, since the screen is being left.
    m_bActivation = false;
    setVisible(false);
}

// The common end of the three ways to close the pop-up. Each of them tests m_bLeaving first, so
// the buttons are not switched on again during a scene change.
void PopupStageInfo::hide() {
    SoundManager::getInstance()->playButtonEffect();
    BtnMgr::getInstance()->vecBtnEnable(true);
    m_bActivation = false;
    setVisible(false);
}

void PopupStageInfo::closeCallback(engine::Ref*) {
    if (m_bLeaving) return;
    hide();
}

// The same close as the close mark's, but without a sender, for calls from code rather than from a
// menu.
void PopupStageInfo::closePopupStageClose() {
    if (m_bLeaving) return;
    hide();
}

// A touch that ends outside the left background closes the pop-up. If that sprite could not be
// made, the rectangle tested is an empty one.
void PopupStageInfo::touchEnded(const engine::Point& point) {
    if (m_bLeaving) return;
    const engine::Rect inside =
        m_pLeftBackground ? DRULib::getInstance()->rectForSprite(m_pLeftBackground, 1.0f, 1.0f) : engine::Rect();
    if (!inside.containsPoint(point)) hide();
}

// First handler of a cycle of four: press left, lift left, press right, lift right. Each runs when
// the animation before it ends, starts the next one and sets m_pfnSelector to its successor.
// Leaving out that last step would call the same handler again.
void PopupStageInfo::leftpushEndAni(engine::Node*) {
    m_pFinger->stopAllActions();
    m_pFinger->setSelectedAni(kFingerLift);
    m_pFinger->setLoop(false, -1, 0, -1);
    m_pFinger->m_pfnSelector = engine::selector(&PopupStageInfo::rightpushIngAni);
}

void PopupStageInfo::rightpushIngAni(engine::Node*) {
    m_pFinger->stopAllActions();
    m_pFinger->m_pfnSelector = engine::selector(&PopupStageInfo::rightpushEndAni);
    m_pFinger->setSelectedAni(kFingerPress);
    m_pFinger->setLoop(false, -1, 0, -1);
    // The finger moves only when a press begins, so each lift plays where its press was.
    m_pFinger->setPosition(kFingerRight);
    m_pFinger->setVisible(true);
}

void PopupStageInfo::rightpushEndAni(engine::Node*) {
    m_pFinger->stopAllActions();
    m_pFinger->setSelectedAni(kFingerLift);
    m_pFinger->setLoop(false, -1, 0, -1);
    m_pFinger->m_pfnSelector = engine::selector(&PopupStageInfo::leftpushIngAni);
}

// Closes the cycle: the finger goes back to the left, and leftpushEndAni follows again.
void PopupStageInfo::leftpushIngAni(engine::Node*) {
    m_pFinger->stopAllActions();
    m_pFinger->setSelectedAni(kFingerPress);
    m_pFinger->setLoop(false, -1, 0, -1);
    m_pFinger->setPosition(kFingerLeft);
    m_pFinger->m_pfnSelector = engine::selector(&PopupStageInfo::leftpushEndAni);
}

void PopupStageInfo::spendBro() {}

// Leaves for the stage as startCallback does, but without the sound and without calling
// startStage. Both share m_bLeaving, so whichever runs first shuts out the other.
void PopupStageInfo::nextScene() {
    if (m_bLeaving) return;
    engine::RefPtr<PopupStageInfo> keepAlive(this);
    m_bLeaving = true;
    GameInfoMgr::getInstance()->setStageInfo(m_nStage);
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_INGAME);
    m_bActivation = false;
    setVisible(false);
}
