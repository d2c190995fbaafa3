// The evolution page.
#include "growth/SubMenuEvolution.h"

#include <algorithm>
#include <string>

#include "Manager/DRUSpriteNode.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "growth/EvolutionBtnLayer.h"
#include "growth/EvolutionRules.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace {

constexpr const char* kFolder = "Source/Evolution/";
constexpr const char* kFont = "Fonts/arial.ttf";
constexpr int kKorean = 10;
// Types above this share the last class animation; setStat tells them apart with a number on a
// plate.
constexpr int kLastClassAni = 20;
// Given to the info button's began, moved and ended calls alike, so that a press is judged by the
// same area from start to finish.
constexpr float kInfoHitScale = 2.5f;

std::string inFolder(const char* file) { return std::string(kFolder) + file; }

// Fills the text's first number with a, such as a cost, and the other two with 0. Texts without a
// number leave a out.
std::string systemText(int id, int a = 0) {
    return LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(id), a, 0, 0);
}

// The stat bars' pictures, top to bottom, with the sheet cell (int 0-3) each shows.
struct StatLine {
    const char* image;
    int cell;
    float y;
};
// The order on screen differs from the order in the stat row: the top bar reads cell 2 and the
// second reads cell 0. Change image and cell together, or a bar will show another stat's value.
constexpr StatLine kStats[SubMenuEvolution::kStatCount] = {
    {"EvolStat_ATT.png", 2, 497.0f},
    {"EvolStat_INC.png", 0, 472.0f},
    {"EvolStat_AGI.png", 1, 447.0f},
    {"EvolStat_CoolTime.png", 3, 422.0f},
};

// Slot places as offsets from the screen's visible left (left column) or right edge (right column).
constexpr engine::Point kSlotOffsets[4] = {{190.0f, 480.0f}, {140.0f, 345.0f}, {135.0f, 210.0f}, {200.0f, 85.0f}};

// Type 7 gives animation 7, while 20 and 23 both give 20.
int classAniOf(int type) { return std::min(type, kLastClassAni); }

} // namespace

// Runs the base init only. The owner must call initSubMenuEvolution before passing touches on,
// since the touch methods use its children without null tests. The page is autoreleased, so it has
// to be added or retained by the caller.
SubMenuEvolution* SubMenuEvolution::create() {
    auto* page = new SubMenuEvolution();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

SubMenuEvolution::~SubMenuEvolution() = default;

engine::Sprite* SubMenuEvolution::addSprite(const char* file, float x, float y, int z) {
    engine::Sprite* sprite = ResourceManager::getInstance()->createSpr(file);
    sprite->setPosition(x, y);
    addChild(sprite, z);
    return sprite;
}

bool SubMenuEvolution::initSubMenuEvolution() {
    // The left edge of the visible area. Parts at the screen's sides are placed from it, and from
    // 1136 - ox on the right: with ox at 50 the frames stand at 50 and 1086.
    const float ox = engine::Director::getInstance()->getVisibleOrigin().x;
    LanguageMgr* lang = LanguageMgr::getInstance();

    addSprite(inFolder("Evolution_Background.jpg").c_str(), 568.0f, 320.0f);
    if (lang->getLanguageType() == kKorean) {
        m_pTitleAni = DRUSpriteNode::spriteWithFile("369_Evol_Font.ap", false);
        // The title may be missing and the page still works. The class animation and the evolve
        // button are required, and the build fails without them.
        if (m_pTitleAni) {
            m_pTitleAni->setLoop(true, -1, 0, -1);
            m_pTitleAni->setPosition(568.0f, 548.0f);
            addChild(m_pTitleAni, 1);
        }
    }
    engine::Sprite* leftFrame = addSprite(inFolder("EvolFrame.png").c_str(), ox, 0.0f);
    leftFrame->setAnchorPoint(engine::Point(0.0f, 0.0f));
    engine::Sprite* rightFrame = addSprite(inFolder("EvolFrame.png").c_str(), 1136.0f - ox, 0.0f);
    rightFrame->setFlipX(true);
    rightFrame->setAnchorPoint(engine::Point(1.0f, 0.0f));

    m_pClassAni = DRUSpriteNode::spriteWithFile("367_Sperm.ap", false);
    if (!m_pClassAni) return false;
    m_pClassAni->setSelectedAni(classAniOf(EvolutionRules::currentType()));
    m_pClassAni->setLoop(true, -1, 0, -1);
    m_pClassAni->setPosition(568.0f, 120.0f);
    addChild(m_pClassAni);

    m_pProbPanel = addSprite(inFolder("Evolution_probability.png").c_str(), 765.0f, 312.0f);
    m_pProbPanel->setVisible(false);
    // The panel starts with a whole number; a selection shows one decimal.
    m_pProbText = engine::TrueTypeLabel::create(systemText(43) + " 0%", kFont, 28.0f);
    m_pProbText->setAnchorPoint(engine::Point(1.0f, 1.0f));
    m_pProbText->setPosition(210.0f, 70.0f);
    m_pProbPanel->addChild(m_pProbText);

    addSprite(lang->getResourceFileName(inFolder("Evolution_EvolInfo")).c_str(), 561.0f, 461.0f);
    engine::Sprite* dnaMark = addSprite(inFolder("Evol_DNA.png").c_str(), 568.0f, 372.0f);
    dnaMark->setBlendFunc(engine::BlendFunc{1, 1});
    addSprite("Source/Public/Public_ResourceEtr.png", 488.0f, 370.0f);
    engine::TrueTypeLabel* times =
        engine::TrueTypeLabel::create("X", kFont, 24.0f, engine::Size(20.0f, 35.0f), engine::TextHAlignment::Center);
    times->setColor(engine::Color3B(245, 185, 225));
    times->setPosition(523.0f, 370.0f);
    addChild(times);
    m_pDnaLabel = engine::AtlasLabel::create("0", "Source/Public/Public_EtrFont.png", 15, 21, '0');
    m_pDnaLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
    m_pDnaLabel->setPosition(563.0f, 371.0f);
    addChild(m_pDnaLabel);
    addSprite(lang->getResourceFileName(inFolder("Evol_Volume")).c_str(), 623.0f, 370.0f);

    for (int i = 0; i < kStatCount; ++i) {
        engine::Sprite* bar = addSprite(inFolder(kStats[i].image).c_str(), 507.0f, kStats[i].y);
        // Anchored on the left edge, so that the scale set in setStat stretches the bar to the
        // right only.
        bar->setAnchorPoint(engine::Point(0.0f, 0.5f));
        m_pStatBars[static_cast<std::size_t>(i)] = bar;
        engine::TrueTypeLabel* value =
            engine::TrueTypeLabel::create("0", kFont, 20.0f, engine::Size(100.0f, 25.0f), engine::TextHAlignment::Center);
        value->setPosition(668.0f, kStats[i].y - 1.0f);
        addChild(value, 1);
        m_pStatValues[static_cast<std::size_t>(i)] = value;
    }

    m_pInfoBtn = QMDBtn::create();
    m_pInfoBtn->initQMDBtn(inFolder("Evolution_EvolButton.png").c_str(), false, 1.0f);
    m_pInfoBtn->setPosition(748.0f, 510.0f);
    m_pInfoBtn->m_pTarget = this;
    m_pInfoBtn->m_pfnCallback = engine::selector(&SubMenuEvolution::evolutionInfoCallback);
    addChild(m_pInfoBtn);

    for (int i = 0; i < kSlotCount; ++i) {
        const bool left = i < 4;
        EvolutionBtnLayer* slot = EvolutionBtnLayer::create();
        if (!slot || !slot->initEvolutionBtnLayer(left ? EB_DIR_LEFT : EB_DIR_RIGHT)) return false;
        const engine::Point offset = kSlotOffsets[i % 4];
        // The right column mirrors the left, and i % 4 picks the row. With ox at 0, the second row
        // stands at x 140 on the left and 996 on the right.
        slot->setPosition(left ? ox + offset.x : 1136.0f - ox - offset.x, offset.y);
        addChild(slot);
        m_pSlots[static_cast<std::size_t>(i)] = slot;
    }

    m_pEvolBtn = DRUSpriteNode::spriteWithFile("355_EvolButton.ap", false);
    if (!m_pEvolBtn) return false;
    // The starting state for chkEvolBtnState, which picks its next animation from the one shown
    // now.
    m_pEvolBtn->setSelectedAni(EVOL_OFF);
    m_pEvolBtn->setLoop(false, -1, 0, -1);
    m_pEvolBtn->setPosition(568.0f, 45.0f);
    addChild(m_pEvolBtn);

    m_pPopupSystem = PopupSystem::create();
    m_pPopupSystem->initPopupSystem(false);
    // Both pop-ups are added at z 5, above the page's other children, which use at most 1.
    addChild(m_pPopupSystem.get(), 5);
    m_pPopupYesNo = PopupYesNo::create();
    m_pPopupYesNo->initPopupYesNo();
    addChild(m_pPopupYesNo.get(), 5);

    // Must stay after the parts above are built: it writes to the class animation, the cost label,
    // the bars and their values.
    setStat();
    return true;
}

// Redraws what depends on the current type: class animation, DNA cost, bars and numbers. It runs
// at the build and again in resetEvol, after an attempt may have raised the type.
void SubMenuEvolution::setStat() {
    const int type = EvolutionRules::currentType();
    if (type > kLastClassAni) {
        // The plate is built the first time a type above 20 is shown and then kept; later calls
        // change only its text.
        if (!m_pLevelPlate) {
            m_pLevelPlate = addSprite(inFolder("Evolution_Leveltap.png").c_str(), 568.0f, 119.0f);
            engine::Sprite* level = ResourceManager::getInstance()->createSpr(inFolder("Evolution_1Level.png").c_str());
            level->setPosition(71.0f, 22.0f);
            m_pLevelPlate->addChild(level);
            m_pTimesLabel = engine::TrueTypeLabel::create("", kFont, 28.0f, engine::Size(100.0f, 35.0f),
                                                          engine::TextHAlignment::Center);
            m_pTimesLabel->setColor(engine::Color3B(0, 255, 255));
            m_pTimesLabel->setPosition(122.0f, 21.0f);
            m_pLevelPlate->addChild(m_pTimesLabel);
        }
        // Counts the steps past the last class: type 21 shows X 1 and type 23 shows X 3.
        m_pTimesLabel->setString("X " + std::to_string(type - kLastClassAni));
    }
    m_pClassAni->setSelectedAni(classAniOf(type));
    m_pClassAni->setLoop(true, -1, 0, -1);

    // The highest type has no next step to pay for, so 0 is shown and no evolution row is asked
    // for.
    m_pDnaLabel->setString(type >= EvolutionRules::kMaxType
                               ? std::string("0")
                               : std::to_string(EvolutionRules::dnaCost(EvolutionRules::evolutionRow(type))));

    const TADPOLE_STAT stat = EvolutionRules::classRow(type);
    // Bars are scaled against the highest type's stats, so their lengths can be compared from one
    // type to the next. The numbers beside them are the plain values.
    const TADPOLE_STAT top = EvolutionRules::classRow(EvolutionRules::kMaxType);
    for (int i = 0; i < kStatCount; ++i) {
        const int cell = kStats[i].cell;
        m_pStatBars[static_cast<std::size_t>(i)]->setScaleX(EvolutionRules::statScale(stat.nStat[cell], top.nStat[cell]));
        m_pStatValues[static_cast<std::size_t>(i)]->setString(std::to_string(stat.nStat[cell]));
    }
}

void SubMenuEvolution::update(float dt) {
    if (m_pClassAni) m_pClassAni->updateFrame(dt);
    if (m_pTitleAni) m_pTitleAni->updateFrame(dt);
    for (EvolutionBtnLayer* slot : m_pSlots) {
        if (slot) slot->update(dt);
    }
    if (m_pEvolBtn) m_pEvolBtn->updateFrame(dt);
}

bool SubMenuEvolution::popupOpen() const {
    return m_pPopupSystem->getActivation() || m_pPopupYesNo->getActivation();
}

void SubMenuEvolution::touchBegan(const engine::Point& point) {
    // m_bEvolIng is set from the start of an attempt until resetEvol, so the info button cannot be
    // pressed while the attempt is being shown.
    if (m_bEvolIng || popupOpen()) return;
    m_pInfoBtn->touchBegan(point, kInfoHitScale, kInfoHitScale);
}

void SubMenuEvolution::touchMoved(const engine::Point& point) {
    if (m_bEvolIng || popupOpen()) return;
    m_pInfoBtn->touchMoved(point, kInfoHitScale, kInfoHitScale);
}

// The number of selected slots sets both the chance and the broccoli cost, so the chance shown and
// the price asked rest on the same count.
int SubMenuEvolution::selectedCount() const {
    int n = 0;
    for (const EvolutionBtnLayer* slot : m_pSlots) n += slot && slot->getSelected() ? 1 : 0;
    return n;
}

void SubMenuEvolution::touchEnded(const engine::Point& point) {
    if (m_pPopupSystem->getActivation()) {
        m_pPopupSystem->touchEnded(point);
    } else if (m_bEvolIng || m_pPopupYesNo->getActivation()) {
        return;
    }
    const int shown = m_pEvolBtn->m_nSelectedAni;
    // The button takes a tap while it is still lighting up as well as when lit. The test of the
    // shown animation is needed besides m_bEvolReady, which stays set after an attempt has
    // switched the button off.
    if (m_bEvolReady && (shown == EVOL_SWITCHING_ON || shown == EVOL_ON) &&
        m_pEvolBtn->rectForSprite(1.0f, 1.0f).containsPoint(point)) {
        SoundManager::getInstance()->playButtonEffect();
        checkAbleEvol();
    }
    m_pInfoBtn->touchEnded(point, kInfoHitScale, kInfoHitScale);

    bool taken = false;
    for (EvolutionBtnLayer* slot : m_pSlots) {
        // The first slot that takes the touch ends the search, so one touch changes at most one
        // slot.
        if (slot->touchEndEvent(point)) {
            taken = true;
            break;
        }
    }
    // The chance depends on the slots, so a touch that changed none leaves the panel and the
    // button as they are.
    if (!taken) return;
    // Must come before the test below, since it works out m_bEvolReady again from the new
    // selection.
    chkEvolBtnState();
    if (m_bEvolReady) {
        const int n = selectedCount();
        // The chance is a fraction, where 0.25 stands for 25 percent; the log line multiplies it
        // by 100.
        const float chance = EvolutionRules::chance(EvolutionRules::evolutionRow(EvolutionRules::currentType()), n);
        engine::log("per evol = %f", static_cast<double>(chance * 100.0f));
        m_pProbPanel->setVisible(true);
        m_pProbText->setString(EvolutionRules::chanceText(systemText(43), chance));
    } else {
        m_pProbPanel->setVisible(false);
    }
}

void SubMenuEvolution::evolutionInfoCallback(engine::Ref*) {
    SoundManager::getInstance()->playButtonEffect();
    if (m_pInfoTarget && m_pfnInfoCallback) (m_pInfoTarget->*m_pfnInfoCallback)();
}

// Decides which question a tap on the evolve button brings up. Nothing is paid here: the cost is
// taken in evolStartAni, after Yes. The tests run in order, so a player short of both resources is
// asked about broccoli first.
void SubMenuEvolution::checkAbleEvol() {
    const int type = EvolutionRules::currentType();
    if (type >= EvolutionRules::kMaxType) {
        // The notice has nothing to follow it, so any callback left from an earlier use is removed
        // before it opens.
        m_pPopupSystem->m_pCloseTarget = nullptr;
        m_pPopupSystem->m_pfnCloseCallback = nullptr;
        m_pPopupSystem->setInfo(systemText(22).c_str(), 0.4f);
        return;
    }
    const EVOLUTION_INFO row = EvolutionRules::evolutionRow(type);
    const int n = selectedCount();
    // Broccoli is priced by type and number of slots, DNA by type alone. Having exactly the cost
    // is enough, as the tests below use less-than.
    const int broccoliCost = EvolutionRules::broccoliCost(row, n);
    const int dnaCost = EvolutionRules::dnaCost(row);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    if (game->getBroccoli() < broccoliCost) {
        const std::string question = systemText(23, broccoliCost) + "\n" + systemText(6);
        // Records which resource is short before the shop is offered: true for broccoli, false for
        // DNA.
        UserInfoMgr::getInstance()->setBroCharge(true);
        m_pPopupYesNo->m_pYesTarget = this;
        m_pPopupYesNo->m_pfnYesCallback = engine::selector(&SubMenuEvolution::chargeScene);
        m_pPopupYesNo->setInfo(question.c_str(), 0.5f);
    } else if (game->getDna() < dnaCost) {
        const std::string question = systemText(24, dnaCost) + "\n" + systemText(6);
        UserInfoMgr::getInstance()->setBroCharge(false);
        m_pPopupYesNo->m_pYesTarget = this;
        m_pPopupYesNo->m_pfnYesCallback = engine::selector(&SubMenuEvolution::chargeScene);
        m_pPopupYesNo->setInfo(question.c_str(), 0.5f);
    } else {
        m_pPopupYesNo->m_pYesTarget = this;
        // The same pop-up also asks about the shop, so each branch sets its own Yes callback
        // before opening it.
        m_pPopupYesNo->m_pfnYesCallback = engine::selector(&SubMenuEvolution::evolStartAni);
        m_pPopupYesNo->setInfo(systemText(25).c_str(), 0.4f);
    }
}

// Moves the button towards lit or dark when the selection starts or ends. If it is already there
// or on its way, nothing changes, so choosing a second slot does not restart the animation. A
// change of mind halfway replaces the callback, and the earlier switch's end step is not run.
void SubMenuEvolution::chkEvolBtnState() {
    m_bEvolReady = selectedCount() > 0;
    const int shown = m_pEvolBtn->m_nSelectedAni;
    if (m_bEvolReady && (shown == EVOL_OFF || shown == EVOL_SWITCHING_OFF)) {
        m_pEvolBtn->m_pTarget = this;
        m_pEvolBtn->m_pfnSelector = engine::selector(&SubMenuEvolution::enableEvol);
        m_pEvolBtn->setSelectedAni(EVOL_SWITCHING_ON);
        m_pEvolBtn->setLoop(false, -1, 0, -1);
    } else if (!m_bEvolReady && (shown == EVOL_SWITCHING_ON || shown == EVOL_ON)) {
        m_pEvolBtn->m_pTarget = this;
        m_pEvolBtn->m_pfnSelector = engine::selector(&SubMenuEvolution::disableEvol);
        m_pEvolBtn->setSelectedAni(EVOL_SWITCHING_OFF);
        m_pEvolBtn->setLoop(false, -1, 0, -1);
    }
}

// Runs at the end of switching on. The callback is cleared because the lit animation loops and has
// no end step of its own.
void SubMenuEvolution::enableEvol(engine::Node*) {
    m_pEvolBtn->m_pTarget = nullptr;
    m_pEvolBtn->m_pfnSelector = nullptr;
    m_pEvolBtn->setSelectedAni(EVOL_ON);
    m_pEvolBtn->setLoop(true, -1, 0, -1);
}

void SubMenuEvolution::disableEvol(engine::Node*) {
    m_pEvolBtn->m_pTarget = nullptr;
    m_pEvolBtn->m_pfnSelector = nullptr;
    m_pEvolBtn->setSelectedAni(EVOL_OFF);
    m_pEvolBtn->setLoop(false, -1, 0, -1);
}

void SubMenuEvolution::chargeScene(engine::Ref*) { GameInfoMgr::getInstance()->SceneChange(SCENE_STATE_SHOP); }

// Pays, rolls and stores the outcome before anything moves on screen; the animation started at the
// end only leads to the show. Type, row and slot count are read first, so cost and chance both
// belong to the type before the change.
void SubMenuEvolution::evolStartAni(engine::Ref*) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    const int type = EvolutionRules::currentType();
    const EVOLUTION_INFO row = EvolutionRules::evolutionRow(type);
    const int n = selectedCount();
    // Paid before the roll, whatever it gives.
    game->changeBro(-EvolutionRules::broccoliCost(row, n));
    game->changeDna(-EvolutionRules::dnaCost(row));
    const int v = EvolutionRules::rollValue(engine::sys::rand());
    // The type is tested again so that it cannot be raised past kMaxType, whatever the roll gives.
    const bool success = type < EvolutionRules::kMaxType && EvolutionRules::succeeds(EvolutionRules::chance(row, n), v);
    if (success) {
        // The flag is set on failure too, or the result of an earlier attempt would remain.
        game->setIsEvol(true);
        game->setTadpoleType(static_cast<TADPOLE_TYPE>(type + 1));
    } else {
        game->setIsEvol(false);
    }
    engine::log("SubMenuEvolution: attempt at type %d with %d slots paid: %s", type, n, success ? "success" : "failure");
    // Called after the payment, the flag and the type have all been changed, so that it works on
    // the complete outcome.
    game->updateGameData();

    // Locks the page's own touches until resetEvol. The button then goes dark as it does when
    // nothing is selected, but ends in evolStart instead of disableEvol.
    m_bEvolIng = true;
    m_pEvolBtn->m_pTarget = this;
    m_pEvolBtn->m_pfnSelector = engine::selector(&SubMenuEvolution::evolStart);
    m_pEvolBtn->setSelectedAni(EVOL_SWITCHING_OFF);
    m_pEvolBtn->setLoop(false, -1, 0, -1);
    m_pProbPanel->setVisible(false);
}

// The owner is called last, once the button is at rest, because its callback takes over from here.
// The page stays locked when this returns.
void SubMenuEvolution::evolStart(engine::Node*) {
    m_pEvolBtn->m_pTarget = nullptr;
    m_pEvolBtn->m_pfnSelector = nullptr;
    m_pEvolBtn->setSelectedAni(EVOL_OFF);
    m_pEvolBtn->setLoop(false, -1, 0, -1);
    if (m_pStartTarget && m_pfnStartCallback) (m_pStartTarget->*m_pfnStartCallback)();
}

// The way back after an attempt: it must be called to unlock the page. Slots return to waiting,
// touches are accepted again, and setStat shows the new type after a success or the same one after
// a failure. It needs all slots built.
void SubMenuEvolution::resetEvol() {
    for (EvolutionBtnLayer* slot : m_pSlots) slot->waitBroAni();
    m_bEvolIng = false;
    setStat();
}
