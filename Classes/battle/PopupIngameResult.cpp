// The result pop-up: the success and failure pages, the stage result, the star and gold sequence
// and the way out of the battle.
#include "battle/PopupIngameResult.h"

#include "Manager/DRUSpriteNode.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SQLite3Manager.h"
#include "core/SoundManager.h"
#include "core/WorldMapMgr.h"
#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "ui/BtnMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kResultFile = "181_Result.ap";
// Animations are picked by number: the outer stars run 0, 1, 2 and the middle one 3, 4, 5 for
// waiting, arriving and resting; 6 is the coin and 7 the new-record badge, which moves on to 8.
constexpr const char* kStarFile = "362_Result.ap";
constexpr const char* kUnitFile = "367_Sperm.ap";
constexpr int kKorean = 10;

std::string languageFile(const char* base) {
    return LanguageMgr::getInstance()->getResourceFileName(std::string("Source/Battle/") + base);
}

// ax chooses the edge that x fixes: 1 keeps the right end in place and 0 the left end. The text is
// "0" until a later step sets it.
engine::AtlasLabel* addLabel(engine::Node* parent, const char* font, int w, int h, float ax, float x, float y) {
    engine::AtlasLabel* label = engine::AtlasLabel::create("0", font, w, h, '0');
    label->setAnchorPoint(engine::Point(ax, 0.5f));
    label->setPosition(x, y);
    parent->addChild(label, 11);
    return label;
}

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

PopupIngameResult* PopupIngameResult::create() {
    auto* popup = new PopupIngameResult();
    if (!popup->initWithColor(engine::Color4B(0, 0, 0, 128))) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Returns null when the file gives no node, and the sequence is written to go on without it. The
// caller sets m_pTarget and m_pfnSelector when it needs to hear of the animation's end.
DRUSpriteNode* PopupIngameResult::makeAnimation(const char* file, int ani, bool loop, float x, float y, int z) {
    DRUSpriteNode* node = DRUSpriteNode::spriteWithFile(file, false);
    if (!node) return nullptr;
    node->setSelectedAni(ani);
    node->setLoop(loop, -1, 0, -1);
    node->setPosition(x, y);
    addChild(node, z);
    return node;
}

// Builds just the hidden opening animation; the page itself is made later, when the outcome is
// known. A repeated call replaces the spare slot and adds nothing.
void PopupIngameResult::initPopupIngameResult(engine::Ref* spareTarget, engine::ObjectSelector spare) {
    m_pSpareTarget = spareTarget;
    m_pfnSpare = spare;
    if (m_bInited) return;
    m_bInited = true;
    m_pResultNode = makeAnimation(kResultFile, 0, false, 568.0f, 320.0f, 0);
    if (m_pResultNode) m_pResultNode->setVisible(false);
    setVisible(false);
}

// Plays the opening animation, whose end report leads to the page: endSuccessResultNode after a
// win, resultFail after a loss.
void PopupIngameResult::openPopupIngameResult(bool won, float clock) {
    GameInfoMgr::getInstance()->setIngameSpd(false, 3);
    BtnMgr::getInstance()->vecBtnEnable(false);
    engine::AudioEngine::getInstance().stopAllEffects();
    // Until a page stands, update swallows the back key without acting on it.
    m_bPageReady = false;
    m_nGate = GATE_OPENED;
    // Stored before any callback can run, because both the saved result and the star count are
    // computed from it.
    m_fClock = clock;
    if (m_pResultNode) {
        m_pResultNode->m_pTarget = this;
        if (won) {
            m_pResultNode->setSelectedAni(0);
            m_pResultNode->m_pfnSelector = engine::selector(&PopupIngameResult::endSuccessResultNode);
        } else {
            SoundManager::getInstance()->playEffect("Sound/game_over.mp3", 0.0f, false);
            m_pResultNode->setSelectedAni(1);
            m_pResultNode->m_pfnSelector = engine::selector(&PopupIngameResult::resultFail);
        }
        m_pResultNode->setLoop(false, -1, 0, -1);
        m_pResultNode->setVisible(true);
    } else if (!won) {
        SoundManager::getInstance()->playEffect("Sound/game_over.mp3", 0.0f, false);
    }
    setVisible(true);
    m_bActivation = true;
    // update advances the animation frames, so without it the opening animation would not reach
    // its end report.
    scheduleUpdate();
    // Without its animation node the page follows at once.
    if (!m_pResultNode) {
        if (won) {
            endSuccessResultNode(nullptr);
        } else {
            resultFail(nullptr);
        }
    }
}

// Target and selector are cleared before going on, so the hidden node cannot report a second time.
void PopupIngameResult::endSuccessResultNode(engine::Node*) {
    if (m_pResultNode) {
        m_pResultNode->m_pTarget = nullptr;
        m_pResultNode->m_pfnSelector = nullptr;
        m_pResultNode->setVisible(false);
    }
    checkResultOK();
}

// Saving takes two calls: one that finds m_bWaiting false sets it and returns, and the next one
// does the work. The save comes before the page because resultSuccess reads m_bFirstClear and the
// stage's best time, which saveResult has just brought up to date.
void PopupIngameResult::checkResultOK() {
    if (!m_bWaiting) {
        m_bWaiting = true;
        return;
    }
    saveResult();
    m_bWaiting = false;
    resultSuccess();
}

void PopupIngameResult::saveResult() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    const int stage = game->getCurStage();
    // Tested before stageInfo is indexed. The gold is zeroed as well, so the page shows 0, skips
    // the coin and credits nothing on the way out.
    if (stage < 0 || stage >= WORLD_STAGE_COUNT) {
        engine::log("PopupIngameResult: no current stage (%d), nothing saved", stage);
        m_nStars = 0;
        game->setGetGold(0);
        return;
    }
    const int stars = world->getClearStageStar(m_fClock, stage);
    const STAGE_CONSUME consume = DefaultData::getInstance()->readStageConsume(stage);
    const STAGE_RESULT result = StageResult::compute(stage, world->stageInfo[stage], consume, m_fClock, stars);
    m_nStars = result.nStars;
    m_bFirstClear = result.bFirstClear;
    m_bNewRecord = result.bNewRecord;
    if (result.bNewRecord) engine::log("tmpStageInfo.nStage = %d", stage);
    // The first clear's bonus goes straight into the player's totals, so that it is part of the
    // save below. The stage's own gold is handled differently, as the next step shows.
    if (result.bStageBonus) {
        game->changeBro(StageResult::kBonusBroccoli);
        game->changeDna(StageResult::kBonusDna);
        game->changeGold(StageResult::kBonusGold);
    }
    // Set aside for display, not yet added to the player's gold; closeCallback credits it when the
    // page is left.
    game->setGetGold(result.nGold);

    // The Stage row that marks the stage cleared goes in with the game data, which holds the first
    // clear's bonus and the reached stage the win has just raised: a process stopped between two
    // writes would otherwise pay the bonus again at the next clear, or open the next stage with this
    // one's record lost.
    engine::log("PopupIngameResult: saving stage %d: %d stars, %d gold to credit%s", stage, result.nStars, result.nGold,
                result.bStageBonus ? ", the first clear's bonus" : "");
    SQLite3Manager* database = SQLite3Manager::getInstance();
    if (database->saveStageResult(result.info)) {
        database->LoadStageData();
    } else {
        // The reload would put the old row back over the record this clear has just set. The game
        // data is saved alone, so the win's reached stage still stands.
        engine::log("PopupIngameResult: Stage row %d not written; the record stays in memory", stage);
        world->stageInfo[stage] = result.info;
        game->updateGameData();
    }
}

// The middle star starts at animation 3 because it has its own set in the file; the outer two
// share the set that starts at 0.
void PopupIngameResult::makeStars(const float xs[3], float y) {
    for (int i = 0; i < 3; ++i) {
        m_pStar[i] = makeAnimation(kStarFile, i == 1 ? 3 : 0, false, xs[i], y, 0);
    }
}

// An unarmed button has no handler and no pressed picture, so taps do nothing until newRecordEnd
// fits both. The failure page has no sequence to wait for and arms it at once, with the way to
// evolution.
void PopupIngameResult::makeDone(bool armed, float y) {
    const std::string normal = languageFile("Result_Done");
    m_pDoneItem = armed ? engine::ImageMenuItem::create(normal, languageFile("Result_Done_L"), this,
                                                        &PopupIngameResult::evolCallback)
                        : engine::ImageMenuItem::create(normal, "");
    m_pDoneMenu = m_pDoneItem ? engine::Menu::create(m_pDoneItem) : engine::Menu::create();
    m_pDoneMenu->setPosition(568.0f, y);
    addChild(m_pDoneMenu, 1);
}

void PopupIngameResult::resultSuccess() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    const int stage = game->getCurStage();
    // True when this first clear opened the next stage and that stage begins the next world. For
    // example, clearing stage 9 with stage 10 reached and the next world starting at 10 marks a
    // new continent; if that world starts at 12, nothing is marked.
    if (game->getDoStage() == stage + 1 &&
        game->getDoStage() == world->getStartStageIdx(world->getCurWorldState() + 1) && m_bFirstClear) {
        game->setNewContinent(true);
    }
    m_nGate = GATE_SEQUENCE;

    engine::Sprite* background = ResourceManager::getInstance()->createSpr(languageFile("Result_Background").c_str());
    background->setPosition(568.0f, 320.0f);
    addChild(background);
    const float starXs[3] = {453.0f, 553.0f, 653.0f};
    makeStars(starXs, 490.0f);

    const bool korean = LanguageMgr::getInstance()->getLanguageType() == kKorean;
    // Clock and best time are right-aligned, so extra digits grow to the left. The Korean layout
    // has its own positions, because it places minute and second pictures after the best time's
    // numbers.
    m_pClockLabel[0] = addLabel(this, "Source/Battle/Result_TimeFont.png", 25, 35, 1.0f, korean ? 478.0f : 528.0f, 350.0f);
    m_pClockLabel[1] = addLabel(this, "Source/Battle/Result_TimeFont.png", 25, 35, 1.0f, korean ? 598.0f : 638.0f, 350.0f);
    m_pBestLabel[0] = addLabel(this, "Source/Battle/Result_BestFont.png", 14, 20, 1.0f, korean ? 568.0f : 573.0f, 260.0f);
    m_pBestLabel[1] = addLabel(this, "Source/Battle/Result_BestFont.png", 14, 20, 1.0f, korean ? 633.0f : 628.0f, 260.0f);
    if (korean) {
        ResourceManager* resources = ResourceManager::getInstance();
        engine::Sprite* minute = resources->createSpr("Source/Battle/Result_BestMinute.png");
        minute->setPosition(583.0f, 260.0f);
        addChild(minute);
        engine::Sprite* second = resources->createSpr("Source/Battle/Result_BestSecond.png");
        second->setPosition(648.0f, 260.0f);
        addChild(second);
    }
    m_pGoldLabel = addLabel(this, "Source/Public/Public_GoldFont.png", 15, 21, 0.0f, 533.0f, 158.0f);
    // Must follow saveResult, so that a new record is already the best time shown here. It also
    // sets the star count for the sequence.
    setBestTime();
    makeDone(false, 82.0f);

    // Gives half a second of rolling clock digits; once the timer has run out, update calls
    // chkStar.
    m_fTimer = 0.5f;
    m_bPageReady = true;
    m_nPhase = PHASE_CLOCK;
}

// The numbers are not padded: a best time of 125 s shows as 2 and 5, where the clock of this
// battle would show 02 and 05. A stage out of range shows 0 and 0.
void PopupIngameResult::setBestTime() {
    const int stage = GameInfoMgr::getInstance()->getCurStage();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    const int best = stage >= 0 && stage < WORLD_STAGE_COUNT ? world->stageInfo[stage].nTime : 0;
    if (m_pBestLabel[0]) m_pBestLabel[0]->setString(std::to_string(best / 60));
    if (m_pBestLabel[1]) m_pBestLabel[1]->setString(std::to_string(best % 60));
    // Replaces the count from saveResult with one taken from the clock again; the star sequence
    // follows this value.
    m_nStars = world->getClearStageStar(m_fClock, stage);
}

// Builds the failure page in one go. The gate is not GATE_SEQUENCE, so update starts no star or
// gold steps, and the stars stay in their waiting animation.
void PopupIngameResult::resultFail(engine::Node*) {
    m_nGate = GATE_FAILURE;
    if (m_pResultNode) {
        m_pResultNode->m_pTarget = nullptr;
        m_pResultNode->m_pfnSelector = nullptr;
        m_pResultNode->setVisible(false);
    }
    engine::Sprite* background = ResourceManager::getInstance()->createSpr(languageFile("Result_FailedBack").c_str());
    background->setPosition(568.0f, 320.0f);
    addChild(background);

    int type = GameInfoMgr::getInstance()->getTadpoleType();
    if (type < TADPOLE_TYPE_MIN || type > TADPOLE_TYPE_MAX) {
        const int clamped = type < TADPOLE_TYPE_MIN ? TADPOLE_TYPE_MIN : TADPOLE_TYPE_MAX;
        engine::log("PopupIngameResult unit type %d out of 1-45, shown as %d", type, clamped);
        type = clamped;
    }
    // The unit's animation is its type plus 20, capped at 40: type 5 plays 25, type 20 plays 40,
    // and the higher types share 40 as well.
    m_pUnitNode = makeAnimation(kUnitFile, type + 20 < 40 ? type + 20 : 40, true, 598.0f, 210.0f, 0);
    const float starXs[3] = {468.0f, 568.0f, 668.0f};
    makeStars(starXs, 490.0f);
    makeDone(true, 95.0f);
    m_bPageReady = true;
}

// Relies on the file's order: a node's following stage has to be the next animation number.
void PopupIngameResult::nextAnimation(DRUSpriteNode* node, bool loop) {
    node->setSelectedAni(node->m_nSelectedAni + 1);
    node->setLoop(loop, -1, 0, -1);
}

// The end report is set before the animation starts. For the left star this moves 0 to 1, and when
// 1 ends, next moves it to 2 and decides about the following star.
void PopupIngameResult::startStar(DRUSpriteNode* star, void (PopupIngameResult::*next)(engine::Node*)) {
    if (star) {
        star->m_pTarget = this;
        star->m_pfnSelector = engine::selector(next);
        nextAnimation(star, false);
    }
    SoundManager::getInstance()->playEffect("Sound/ingame_star.mp3", 0.0f, false);
    // A star that is not there cannot report its end: the sequence goes on at once.
    if (!star) (this->*next)(nullptr);
}

// Gives half a second of rolling gold digits before update calls goldEffect.
void PopupIngameResult::toGold() {
    m_nPhase = PHASE_GOLD;
    m_fTimer = 0.5f;
}

// Stops the rolling digits by changing the phase, then shows the real time. 125.7 s becomes 02 and
// 05; a clock that is zero, negative or NaN shows 00 and 00.
void PopupIngameResult::chkStar() {
    m_nPhase = PHASE_STARS;
    const int seconds = m_fClock > 0.0f ? static_cast<int>(m_fClock) : 0;
    if (m_pClockLabel[0]) m_pClockLabel[0]->setString(twoDigits(seconds / 60));
    if (m_pClockLabel[1]) m_pClockLabel[1]->setString(twoDigits(seconds % 60));
    // With no star earned the sequence goes directly to the gold. The two steps after this make
    // the same test for two and three stars.
    if (m_nStars < 1) {
        toGold();
        return;
    }
    startStar(m_pStar[0], &PopupIngameResult::chkStar2);
}

// Runs when the left star has arrived. Its report is cleared before the resting animation starts;
// otherwise the end of that one would call this step again.
void PopupIngameResult::chkStar2(engine::Node*) {
    if (DRUSpriteNode* left = m_pStar[0]) {
        left->m_pTarget = nullptr;
        left->m_pfnSelector = nullptr;
        nextAnimation(left, false);
    }
    if (m_nStars < 2) {
        toGold();
        return;
    }
    startStar(m_pStar[1], &PopupIngameResult::chkStar3);
}

// The same for the middle star, which moves from 4 to 5.
void PopupIngameResult::chkStar3(engine::Node*) {
    if (DRUSpriteNode* middle = m_pStar[1]) {
        middle->m_pTarget = nullptr;
        middle->m_pfnSelector = nullptr;
        nextAnimation(middle, false);
    }
    if (m_nStars < 3) {
        toGold();
        return;
    }
    startStar(m_pStar[2], &PopupIngameResult::goldTime);
}

// Reached after the third star, or directly from startStar when that star has no node; hence the
// null test.
void PopupIngameResult::goldTime(engine::Node*) {
    if (m_nStars == 3 && m_pStar[2]) {
        m_pStar[2]->m_pTarget = nullptr;
        m_pStar[2]->m_pfnSelector = nullptr;
        nextAnimation(m_pStar[2], false);
    }
    toGold();
}

// While the phase stays PHASE_GOLD the digits keep rolling under the coin, and update calls this
// again when the timer runs out. The 3 seconds are thus a limit: if the coin has not reported its
// end by then, m_pCoinNode is set, the first test fails and goldEffectEnd runs anyway.
void PopupIngameResult::goldEffect() {
    m_fTimer = 3.0f;
    if (GameInfoMgr::getInstance()->getGetGold() > 0 && !m_pCoinNode) {
        m_pCoinNode = makeAnimation(kStarFile, 6, false, 553.0f, 158.0f, 2);
        SoundManager::getInstance()->playEffect("Sound/ingame_get_gold.mp3", 0.0f, false);
        if (m_pCoinNode) {
            m_pCoinNode->m_pTarget = this;
            m_pCoinNode->m_pfnSelector = engine::selector(&PopupIngameResult::goldEffectEnd);
            return;
        }
    }
    goldEffectEnd(nullptr);
}

// The new phase stops the rolling and keeps update from starting goldEffect again, so the amount
// set below stays on screen.
void PopupIngameResult::goldEffectEnd(engine::Node*) {
    m_fTimer = 0.0f;
    m_nPhase = PHASE_GOLD_SHOWN;
    if (m_pCoinNode) {
        m_pCoinNode->m_pTarget = nullptr;
        m_pCoinNode->m_pfnSelector = nullptr;
        m_pCoinNode->setVisible(false);
    }
    const int gold = GameInfoMgr::getInstance()->getGetGold();
    if (m_pGoldLabel) m_pGoldLabel->setString(gold < 1 ? "0" : std::to_string(gold));
    // The badge's end leads to newRecordEnd. Without a record, or without the badge's node, that
    // step follows at once, so the Done button is armed either way.
    if (m_bNewRecord && !m_pBadgeNode) {
        m_pBadgeNode = makeAnimation(kStarFile, 7, false, 743.0f, 143.0f, 2);
        if (m_pBadgeNode) {
            m_pBadgeNode->m_pTarget = this;
            m_pBadgeNode->m_pfnSelector = engine::selector(&PopupIngameResult::newRecordEnd);
            return;
        }
    }
    newRecordEnd(nullptr);
}

// Last step of the success page: the badge goes into its looping animation and Done gets its
// pressed picture and its handler, which makeDone left out.
void PopupIngameResult::newRecordEnd(engine::Node*) {
    m_nGate = GATE_ENDED;
    if (m_pBadgeNode) {
        m_pBadgeNode->m_pTarget = nullptr;
        m_pBadgeNode->m_pfnSelector = nullptr;
        nextAnimation(m_pBadgeNode, true);
    }
    if (m_pDoneItem) {
        ResourceManager* resources = ResourceManager::getInstance();
        m_pDoneItem->setNormalImage(resources->createSpr(languageFile("Result_Done").c_str()));
        m_pDoneItem->setSelectedImage(resources->createSpr(languageFile("Result_Done_L").c_str()));
        m_pDoneItem->setTarget(this, &PopupIngameResult::closeCallback);
    }
}

bool PopupIngameResult::isDoneArmed() const { return m_nGate == GATE_ENDED || m_nGate == GATE_FAILURE; }

// Frees the buttons that openPopupIngameResult disabled, then asks for the scene change.
// m_bIsLeaving makes the handlers ignore further input.
void PopupIngameResult::leaveToContinent() {
    BtnMgr::getInstance()->vecBtnEnable(true);
    setVisible(false);
    m_bActivation = false;
    m_bIsLeaving = true;
    GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_CONTINENT);
}

// The back key can come here while the stars are still running. Nothing is lost by that, since the
// gold was fixed in saveResult before the page was built.
void PopupIngameResult::closeCallback(engine::Ref*) {
    if (m_bIsLeaving || m_bCredited) return;
    SoundManager::getInstance()->playButtonEffect();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->changeGold(game->getGetGold());
    game->updateGameData();
    // Set once the gold is added and saved, so a second press cannot credit it again.
    m_bCredited = true;
    if (m_pDoneMenu) m_pDoneMenu->setEnabled(false);

    if (game->getAdViewCount() >= kAdsEveryBattles && game->getStoreNum() != kNoAdsStore) {
        AdsManager* ads = AdsManager::getInstance();
        // The callback is in place before startAds, so an end report finds it however soon it
        // comes.
        ads->m_pAdsTarget = this;
        ads->m_pfnAdsCallback = engine::selector(&PopupIngameResult::reserveNextScene);
        if (ads->startAds()) {
            game->setAdViewCount(0);
            // The pop-up now waits for the ad. Input is ignored, and the way on is
            // reserveNextScene followed by the countdown in update.
            m_bIsLeaving = true;
            return;
        }
        // No interstitial can come, so no end report either: leave at once.
        engine::log("PopupIngameResult: no interstitial, straight to the continent");
        // Withdrawn so that the manager does not keep a pointer to this pop-up after the scene has
        // gone.
        ads->clearAdsCallback();
    }
    leaveToContinent();
}

// Starts a count of frames instead of changing the scene inside the ad's callback. A count of 3
// would leave on the third update after it.
void PopupIngameResult::reserveNextScene(engine::Ref*) { m_nCountdown = kAdsCountdown; }

// The way out after a loss: no gold is credited and no ad is tried.
void PopupIngameResult::evolCallback(engine::Ref*) {
    if (m_bIsLeaving) return;
    SoundManager::getInstance()->playButtonEffect();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setSubMenuState(SUBMENU_STATE_EVOLUTION);
    m_bIsLeaving = true;
    game->SceneChange(SCENE_STATE_SUBMENU);
    // Set after SceneChange, so the continent stands as the previous scene whatever that call may
    // have recorded.
    game->setPreSceneState(SCENE_STATE_CONTINENT);
}

void PopupIngameResult::update(float dt) {
    // 1. After an interstitial: the change to the continent.
    if (m_nCountdown > 0 && --m_nCountdown == 0) {
        // Comes first and returns, so no animation or input is handled in the frame that leaves.
        leaveToContinent();
        return;
    }
    // 2. The back key is Done once a page stands.
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    if (back->getChkFlag()) {
        // Cleared even when no page stands yet, so an early press is dropped and does not act
        // later.
        back->setChkFlag(false);
        if (m_bPageReady && !m_bIsLeaving) {
            if (m_nGate == GATE_FAILURE) {
                evolCallback(nullptr);
            } else {
                closeCallback(nullptr);
            }
            // The handler may have requested another scene, so the animations are not advanced any
            // more.
            if (m_bIsLeaving) return;
        }
    }
    // 3. Animations; nodes not made yet are skipped.
    engine::RefPtr<engine::Node> keepAlive(this);
    if (m_pResultNode) m_pResultNode->updateFrame(dt);
    if (m_pUnitNode) m_pUnitNode->updateFrame(dt);
    for (DRUSpriteNode* star : m_pStar) {
        // The stars run at twice the speed of the other animations.
        if (star) star->updateFrame(2.0f * dt);
    }
    if (m_pCoinNode) m_pCoinNode->updateFrame(dt);
    if (m_pBadgeNode) m_pBadgeNode->update(dt);
    // 4. Rolling numbers, then the next step.
    if (m_fTimer > 0.0f) {
        // The frame that takes the timer to zero or below still rolls the digits; the next step
        // starts on the following frame.
        m_fTimer -= dt;
        if (m_nPhase == PHASE_GOLD && m_pGoldLabel) {
            // Gives 1000 to 9999, so the rolling number keeps four digits and does not jump in
            // width.
            m_pGoldLabel->setString(std::to_string(1000 + std::rand() % 9000));
        } else if (m_nPhase == PHASE_CLOCK) {
            for (engine::AtlasLabel* label : m_pClockLabel) {
                if (label) label->setString(std::to_string(std::rand() % 100));
            }
        }
    } else if (m_nGate == GATE_SEQUENCE) {
        // PHASE_STARS has no branch here, because the stars move on through their own end reports.
        if (m_nPhase == PHASE_GOLD) {
            goldEffect();
        } else if (m_nPhase == PHASE_CLOCK) {
            chkStar();
        }
    }
}
