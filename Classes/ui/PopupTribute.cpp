// The tribute pop-up: clear animation, fireworks, tribute gold and hours, OK.
#include "ui/PopupTribute.h"

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "Manager/NodeFactory.h"
#include "core/LanguageMgr.h"
#include "core/TributeRules.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/WorldMapMgr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "ui/BtnMgr.h"

namespace {

// Shows a clear animation, recurring fireworks and a panel with gold, two hours and an OK button.
// initPopupTribute builds it hidden, openPopupTribute rewinds the animations and fills the labels
// from the TributeRules row of the current world state, and closeCallback hides it and calls the
// owner. Meanwhile update advances the animation frames, while engine actions time the delays
// before infoVisible and fireworkStart. A firework alternates between firework, which hides it and
// waits, and fireworkStart, which places and shows it.
constexpr const char* kFolder = "Source/WorldMap/";
constexpr const char* kDigits = "Source/WorldMap/Clear_TimeFont.png";
constexpr int kLanguageKorean = 10;
constexpr int kLanguageJapanese = 11;

engine::Sprite* addSprite(engine::Node* parent, const std::string& file, float x, float y, int z) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    parent->addChild(sprite, z);
    return sprite;
}

engine::AtlasLabel* addDigits(engine::Node* parent, float x, float y) {
    // The atlas begins at '0' with cells of 16 by 23, so a digit finds its cell by its distance
    // from '0': '3' takes the fourth.
    engine::AtlasLabel* label = engine::AtlasLabel::create("0", kDigits, 16, 23, '0');
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Point(0.5f, 0.5f));
    label->setPosition(x, y);
    parent->addChild(label, 1);
    return label;
}

std::string languageImage(const char* base) {
    return LanguageMgr::getInstance()->getResourceFileName(std::string(kFolder) + base);
}

} // namespace

PopupTribute* PopupTribute::create() {
    return createInitialised<PopupTribute>(
        [](PopupTribute* n) { return n->initWithColor(engine::Color4B(0, 0, 0, 128)); });
}

// Korean and Japanese keep the 24-hour number; other language types get a 12-hour clock with one
// picture for the morning and one for the rest of the day. There 15 becomes 3 with the B-eng
// picture, 0 becomes 12 with B1-eng, 12 stays 12 with B-eng, and 24 becomes 12 with B1-eng because
// it counts as midnight.
PopupTribute::HourDisplay PopupTribute::hourDisplay(int hour, int languageType) {
    DRULib* lib = DRULib::getInstance();
    if (languageType == kLanguageKorean) return {lib->int2string(hour), ""};
    if (languageType == kLanguageJapanese) return {lib->int2string(hour), std::string(kFolder) + "Clear_TimeFont_B-jap.png"};
    const bool morning = hour < 12 || hour == 24;
    const int shown = hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour);
    return {lib->int2string(shown),
            std::string(kFolder) + (morning ? "Clear_TimeFont_B1-eng.png" : "Clear_TimeFont_B-eng.png")};
}

bool PopupTribute::initPopupTribute() {
    if (m_bBuilt) return true;
    m_bBuilt = true;
    m_pClear = DRUSpriteNode::spriteWithFile("371_Continent_Clear.ap", false);
    if (m_pClear) {
        m_pClear->setLoop(false, -1, 0, -1);
        m_pClear->setPosition(568.0f, 320.0f);
        addChild(m_pClear, 0);
    }
    m_pInfo = engine::Layer::create();
    addChild(m_pInfo, 0);
    m_pGoldCaption = addSprite(m_pInfo, languageImage("Clear_Brofont_B"), 548.0f, 190.0f, 0);
    m_pGoldLabel = addDigits(m_pInfo, 748.0f, 190.0f);
    m_pTimeCaption = addSprite(m_pInfo, languageImage("Clear_TimeFont_D"), 473.0f, 140.0f, 0);
    m_pMiddle = addSprite(m_pInfo, std::string(kFolder) + "Clear_TimeFont_C.png", 632.0f, 130.0f, 0);
    m_pHourLabel[0] = addDigits(m_pInfo, 573.0f, 140.0f);
    m_strSuffix[0] = m_strSuffix[1] = std::string(kFolder) + "Clear_TimeFont_B.png";
    m_pHourSuffix[0] = addSprite(m_pInfo, m_strSuffix[0], 613.0f, 140.0f, 0);
    m_pHourLabel[1] = addDigits(m_pInfo, 663.0f, 140.0f);
    m_pHourSuffix[1] = addSprite(m_pInfo, m_strSuffix[1], 703.0f, 140.0f, 0);
    LanguageMgr* lang = LanguageMgr::getInstance();
    engine::ImageMenuItem* ok = engine::ImageMenuItem::create(lang->getResourceFileName("Source/Button_OptionOk"),
                                                              lang->getResourceFileName("Source/Button_OptionOk_L"),
                                                              this, &PopupTribute::closeCallback);
    // An empty menu stands in when the item cannot be made, so the positioning and addChild below
    // have an object to work on.
    m_pOkMenu = ok ? engine::Menu::create(ok) : engine::Menu::create();
    m_pOkMenu->setPosition(568.0f, 60.0f);
    m_pInfo->addChild(m_pOkMenu, 1);
    for (int i = 0; i < 3; ++i) {
        m_pFirework[i] = DRUSpriteNode::spriteWithFile("370_Firework.ap", false);
        if (!m_pFirework[i]) continue;
        m_pFirework[i]->setSelectedAni(i);
        m_pFirework[i]->setLoop(false, -1, 0, -1);
        m_pFirework[i]->m_pTarget = this;
        m_pFirework[i]->m_pfnSelector = engine::selector(&PopupTribute::firework);
        m_pFirework[i]->setVisible(false);
        addChild(m_pFirework[i], 2);
    }
    setVisible(false);
    m_bActivation = false;
    return true;
}

void PopupTribute::setHour(int i, int hour, int languageType) {
    const HourDisplay display = hourDisplay(hour, languageType);
    if (m_pHourLabel[i]) m_pHourLabel[i]->setString(display.number);
    if (display.suffix.empty()) return;
    m_strSuffix[i] = display.suffix;
    if (!m_pHourSuffix[i]) return;
    if (engine::Texture2D* texture = ResourceManager::getInstance()->createTexture2D(display.suffix.c_str())) {
        m_pHourSuffix[i]->setTexture(texture);
        // The texture rectangle is set to the whole new picture, since the one left from the
        // earlier suffix may have another size.
        engine::Rect whole;
        whole.size = texture->getContentSize();
        m_pHourSuffix[i]->setTextureRect(whole);
    }
}

void PopupTribute::openPopupTribute() {
    if (!m_bBuilt) initPopupTribute();
    BtnMgr::getInstance()->vecBtnEnable(false);
    // The previous opening may have left this node looping animation 1 with its callback cleared,
    // so callback, animation, frame and loop setting are all put back.
    if (m_pClear) {
        m_pClear->m_pTarget = this;
        m_pClear->m_pfnSelector = engine::selector(&PopupTribute::ingBackNode);
        m_pClear->setSelectedAni(0);
        m_pClear->m_nFrame = 0;
        m_pClear->setLoop(false, -1, 0, -1);
    }
    for (DRUSpriteNode* spark : m_pFirework) {
        if (!spark) continue;
        // Drops a start still pending from an earlier opening, which would otherwise show the
        // firework on its old schedule.
        spark->stopAllActions();
        spark->setVisible(false);
        // Staggers the starts in steps of 0.1 s: a remainder of 5 waits 0.5 s, and the largest,
        // 15, waits 1.5 s.
        const float delay = static_cast<float>(engine::sys::rand() % 16) * 0.1f;
        spark->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                  engine::CallFuncN::create(this, &PopupTribute::fireworkStart)));
    }
    WorldMapMgr* world = WorldMapMgr::getInstance();
    const TRIBUTE_INFO row = TributeRules::row(static_cast<int>(world->getCurWorldState()));
    if (m_pGoldLabel) {
        m_pGoldLabel->setString(DRULib::getInstance()->int2string(TributeRules::gold(row, world->getStarCnt(-1))));
    }
    const int language = LanguageMgr::getInstance()->getLanguageType();
    setHour(0, row[1], language);
    setHour(1, row[2], language);
    if (m_pInfo) {
        m_pInfo->setVisible(false);
        m_pInfo->stopAllActions();
        m_pInfo->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                                    engine::CallFunc::create(this, &PopupTribute::infoVisible)));
    }
    m_bActivation = true;
    setVisible(true);
}

void PopupTribute::closeCallback(engine::Ref*) {
    // Lets only the first close through, so a second press plays no sound and does not call the
    // owner again.
    if (!m_bActivation) return;
    SoundManager::getInstance()->playButtonEffect();
    BtnMgr::getInstance()->vecBtnEnable(true);
    setVisible(false);
    // Cleared before the owner is called, so getActivation already answers false there and the
    // owner may open the pop-up again.
    m_bActivation = false;
    if (m_pTarget && m_pfnCallback) (m_pTarget->*m_pfnCallback)(this);
}

void PopupTribute::update(float dt) {
    if (m_pClear) m_pClear->updateFrame(dt);
    for (DRUSpriteNode* spark : m_pFirework) {
        if (spark) spark->updateFrame(dt);
    }
}

// Moves the clear animation from its single run to its loop: the callback is removed so that the
// loop does not come back here, then animation 1 repeats until the next opening.
void PopupTribute::ingBackNode(engine::Node*) {
    if (!m_pClear) return;
    m_pClear->m_pTarget = nullptr;
    m_pClear->m_pfnSelector = nullptr;
    m_pClear->setSelectedAni(1);
    m_pClear->setLoop(true, -1, 0, -1);
}

void PopupTribute::infoVisible() {
    if (!m_pInfo) return;
    // Shifts the whole panel at once, so the gold row built at 190 stands at 213.
    m_pInfo->setPositionY(23.0f);
    m_pInfo->setVisible(true);
}

void PopupTribute::firework(engine::Node* node) {
    if (!node) return;
    node->setVisible(false);
    const float delay = static_cast<float>(engine::sys::rand() % 16) * 0.1f;
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             engine::CallFuncN::create(this, &PopupTribute::fireworkStart)));
}

void PopupTribute::fireworkStart(engine::Node* node) {
    DRUSpriteNode* spark = dynamic_cast<DRUSpriteNode*>(node);
    if (!spark) return;
    spark->stopAllActions();
    // The offset is 0 to 399 from the middle at 568. A remainder of 100 gives x 668 on the right
    // or 468 on the left; x stays within 169 to 967 and y within 150 to 489.
    const float offset = static_cast<float>(engine::sys::rand() % 400);
    const float x = m_bSide ? 568.0f - offset : 568.0f + offset;
    const float y = 150.0f + static_cast<float>(engine::sys::rand() % 340);
    spark->m_nFrame = 0;
    spark->setLoop(false, -1, 0, -1);
    spark->setPosition(x, y);
    // The fireworks share this flag, so successive starts alternate sides whichever firework
    // starts.
    m_bSide = !m_bSide;
    spark->setVisible(true);
}
