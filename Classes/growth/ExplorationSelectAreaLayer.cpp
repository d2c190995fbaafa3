// A continent marker of the exploration area selection.
#include "growth/ExplorationSelectAreaLayer.h"

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "Manager/NodeFactory.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"
#include "growth/ExploRules.h"
#include "ui/BtnMgr.h"

namespace {

constexpr const char* kMapFile = "2051_world_map.ap";
constexpr const char* kFont = "Fonts/arial.ttf";
constexpr int kAniMarker = 18;
constexpr int kAniArrow = 27;
constexpr int kAniArrowIdle = 28;
constexpr int kAniGlow = 29;
constexpr int kKorean = 10;
constexpr int kJapanese = 11;

} // namespace

ExplorationSelectAreaLayer* ExplorationSelectAreaLayer::create() {
    return createInitialised<ExplorationSelectAreaLayer>([](ExplorationSelectAreaLayer* n) { return n->init(); });
}

std::string ExplorationSelectAreaLayer::hourText(int hour, int languageType) {
    DRULib* lib = DRULib::getInstance();
    if (languageType == kJapanese || languageType == kKorean) {
        std::string text = hour < 10 ? "0" : "";
        text += lib->int2string(hour);
        text += languageType == kJapanese ? "\xE6\x99\x82" : "\xEC\x8B\x9C"; // 時, 시
        return text;
    }
    const int shown = hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour);
    std::string text = (shown < 10 && hour < 10) ? "0" : "";
    text += lib->int2string(shown);
    text += (hour == 0 || hour < 12 || hour == 24) ? " a.m" : " p.m";
    return text;
}

engine::Point ExplorationSelectAreaLayer::hourLabelPosition(const engine::Point& marker, int languageType) {
    return engine::Point(marker.x + (languageType == kKorean ? -2.0f : 13.0f), marker.y + 42.0f);
}

void ExplorationSelectAreaLayer::initESAreaLayer(int index) {
    m_nIndex = index;
    m_eState = WAI_STATE_CURRENT;
    if (!isContinent()) {
        engine::log("ExplorationSelectAreaLayer: %d is not a continent; no marker", index);
        return;
    }
    WorldMapMgr* world = WorldMapMgr::getInstance();
    if (!m_pMarker) {
        m_pMarker = DRUSpriteNode::spriteWithFile(kMapFile, false);
        if (m_pMarker) addChild(m_pMarker);
    }
    if (m_pMarker) {
        m_pMarker->setSelectedAni(kAniMarker);
        m_pMarker->setLoop(false, -1, 0, -1);
    }
    const int row = world->getWorldNameIdx(index);
    if (row != -1) {
        engine::Sprite* plate = engine::Sprite::create("Source/WorldMap/world-map-stage-name.png",
                                                       engine::Rect(0.0f, static_cast<float>(row * 15), 109.0f, 15.0f));
        if (plate) {
            plate->setPosition(0.0f, -15.0f);
            addChild(plate);
        }
    }
    // The exploration's price, with the gold icon standing left of it.
    const SEARCH_AREA_INFO area = ExploRules::row(index);
    m_pPrice = engine::AtlasLabel::create(std::to_string(area.nGold), "Source/Exploration/Serch_GoldFont.png", 22, 29, '0');
    if (m_pPrice) {
        m_pPrice->setAnchorPoint(engine::Point(0.5f, 0.5f));
        m_pPrice->setPosition(0.0f, -45.0f);
        m_pPrice->setScale(1.0f);
        addChild(m_pPrice, 1);
        if (engine::Sprite* coin = engine::Sprite::create("Source/Public/Public_ResourceGold.png")) {
            coin->setAnchorPoint(engine::Point(1.0f, 0.0f));
            coin->setPosition(0.0f, 0.0f);
            m_pPrice->addChild(coin);
        }
    }
    setPosition(world->worldPt[static_cast<std::size_t>(index)]);
}

void ExplorationSelectAreaLayer::initAreaItemNode() {
    if (m_pItem) {
        m_pItem->removeFromParent();
        m_pItem = nullptr;
    }
    engine::Node* parent = getParent();
    if (!isContinent() || !parent) {
        engine::log("ExplorationSelectAreaLayer: marker %d is not on the map; no icon", m_nIndex);
        return;
    }
    m_pItem = DRUSpriteNode::spriteWithFile(kMapFile, false);
    if (!m_pItem) return;
    m_pItem->setSelectedAni(kAniArrow);
    m_pItem->setLoop(false, -1, 0, -1);
    m_pItem->setVisible(false);
    m_pItem->setPosition(getPositionX(), getPositionY() + 30.0f);
    parent->addChild(m_pItem, 1);
    const float delay = static_cast<float>(engine::sys::rand() % 5) * 0.1f;
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::CallFuncN::create(this, &ExplorationSelectAreaLayer::appearItem)));
}

void ExplorationSelectAreaLayer::appearItem(engine::Node*) {
    if (!m_pItem) return;
    m_pItem->m_pTarget = this;
    m_pItem->m_pfnSelector = engine::selector(&ExplorationSelectAreaLayer::ingItem);
}

void ExplorationSelectAreaLayer::ingItem(engine::Node*) {
    if (!m_pItem) return;
    m_pItem->m_pTarget = nullptr;
    m_pItem->m_pfnSelector = nullptr;
    m_pItem->setSelectedAni(m_pItem->m_nSelectedAni + 1);
    m_pItem->setLoop(true, -1, 0, -1);
    engine::Node* parent = getParent();
    const int language = LanguageMgr::getInstance()->getLanguageType();
    if (m_eState == WAI_STATE_WAIT) {
        const std::string text = hourText(static_cast<int>(m_fTime), language);
        if (m_pTimeLabel) {
            m_pTimeLabel->setString(text);
        } else if (parent) {
            m_pTimeLabel = engine::TrueTypeLabel::create(text, kFont, 20.0f, engine::Size(70.0f, 25.0f),
                                                         engine::TextHAlignment::Center, engine::TextVAlignment::Center);
            if (m_pTimeLabel) parent->addChild(m_pTimeLabel, 2);
        }
    } else if (m_eState == WAI_STATE_CURRENT) {
        addGlow();
    }
    if (m_pTimeLabel) m_pTimeLabel->setPosition(hourLabelPosition(getPosition(), language));
}

void ExplorationSelectAreaLayer::addGlow() {
    engine::Node* parent = getParent();
    if (m_pGlow || !parent) return;
    m_pGlow = DRUSpriteNode::spriteWithFile(kMapFile, false);
    if (!m_pGlow) return;
    m_pGlow->setSelectedAni(kAniGlow);
    m_pGlow->setLoop(true, -1, 0, -1);
    m_pGlow->setPosition(getPosition());
    parent->addChild(m_pGlow);
}

bool ExplorationSelectAreaLayer::touchEndEvent(const engine::Point& point) {
    if (!m_pMarker) return false;
    const engine::Point local(point.x - getPositionX(), point.y - getPositionY());
    return m_pMarker->rectForSprite(2.0f, 1.5f).containsPoint(local);
}

void ExplorationSelectAreaLayer::update(float dt) {
    if (m_pItem) m_pItem->updateFrame(dt);
    if (m_pGlow) m_pGlow->updateFrame(dt);
}

void ExplorationSelectAreaLayer::openArea() {
    if (!m_pFlash) m_pFlash = engine::LayerColor::create(engine::Color4B(255, 255, 255, 0));
    engine::Node* parent = getParent();
    engine::Node* scene = parent ? parent->getParent() : nullptr;
    if (m_pFlash && scene && !m_pFlash->getParent()) {
        m_pFlash->setOpacity(0);
        scene->addChild(m_pFlash.get(), 5);
    }
    openAreaEnd(nullptr);
}

void ExplorationSelectAreaLayer::openAreaEnd(engine::Node*) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setNewContinent(false);
    game->setNewStage(false);
    BtnMgr::getInstance()->vecBtnEnable(true);
    WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_NONE);
}

void ExplorationSelectAreaLayer::openAreaArrow(engine::Node*) {
    if (!m_pItem) return;
    m_pItem->m_pTarget = nullptr;
    m_pItem->m_pfnSelector = nullptr;
    m_pItem->setSelectedAni(kAniArrowIdle);
    m_pItem->setLoop(false, -1, 0, -1);
}

void ExplorationSelectAreaLayer::spendBro() {
    engine::Node* parent = getParent();
    if (!parent) return;
    const engine::Point at = getPosition();
    auto drift = []() {
        return engine::Sequence::create(
            engine::Spawn::create(engine::FadeIn::create(0.3f), engine::MoveBy::create(2.0f, engine::Point(0.0f, -15.0f))),
            engine::FadeOut::create(0.3f));
    };
    if (engine::Sprite* coin = engine::Sprite::create("Source/Public/Public_ResourceGold.png")) {
        coin->setPosition(at.x - 30.0f, at.y);
        coin->setOpacity(0);
        parent->addChild(coin, 3);
        coin->runAction(drift());
    }
    const std::string text = "+ " + DRULib::getInstance()->int2string(GameInfoMgr::getInstance()->getGetGold());
    if (engine::TrueTypeLabel* label = engine::TrueTypeLabel::create(text, kFont, 34.0f, engine::Size(150.0f, 50.0f),
                                                                     engine::TextHAlignment::Center,
                                                                     engine::TextVAlignment::Center)) {
        label->setColor(engine::Color3B(250, 240, 70));
        label->setPosition(at.x + 50.0f, at.y);
        label->setOpacity(0);
        parent->addChild(label, 3);
        label->runAction(drift());
    }
}

void ExplorationSelectAreaLayer::arrowVisibleFalse() {
    if (m_pMarker) m_pMarker->setVisible(false);
}
