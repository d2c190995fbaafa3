// A continent marker of the exploration area selection.
#include "growth/ExplorationSelectAreaLayer.h"

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "Manager/NodeFactory.h"
#include "core/LanguageMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"
#include "growth/ExploRules.h"

namespace {

constexpr int kKorean = 10;
constexpr int kJapanese = 11;

} // namespace

// Gives a marker that is still empty. initESAreaLayer() must follow to build and place it, then
// initAreaItemNode() once it has a parent, because the icon is placed from the marker's position.
ExplorationSelectAreaLayer* ExplorationSelectAreaLayer::create() {
    return createInitialised<ExplorationSelectAreaLayer>([](ExplorationSelectAreaLayer* n) { return n->init(); });
}

// Hour 9 gives "09時" in Japanese and hour 15 gives "15시" in Korean. The suffixes are spelled as
// UTF-8 bytes, so they do not depend on the source file's encoding.
std::string ExplorationSelectAreaLayer::hourText(int hour, int languageType) {
    if (languageType == kJapanese || languageType == kKorean) {
        std::string text = hour < 10 ? "0" : "";
        text += DRULib::getInstance()->int2string(hour);
        text += languageType == kJapanese ? "\xE6\x99\x82" : "\xEC\x8B\x9C"; // 時, 시
        return text;
    }
    return twelveHourText(hour);
}

engine::Point ExplorationSelectAreaLayer::hourLabelPosition(const engine::Point& marker, int languageType) {
    // A marker at (100, 200) puts the label at (98, 242) in Korean and at (113, 242) in other
    // languages.
    return engine::Point(marker.x + (languageType == kKorean ? -2.0f : 13.0f), marker.y + 42.0f);
}

void ExplorationSelectAreaLayer::initESAreaLayer(int index) {
    // Stored before the check, since isContinent() takes no argument. A rejected index therefore
    // stays in m_nIndex, and initAreaItemNode() refuses it too.
    m_nIndex = index;
    m_eState = WAI_STATE_CURRENT;
    if (!isContinent()) {
        engine::log("ExplorationSelectAreaLayer: %d is not a continent; no marker", index);
        return;
    }
    buildMarker(kAniMarker);
    // The exploration's price, with the gold icon standing left of it.
    const SEARCH_AREA_INFO area = ExploRules::row(index);
    m_pPrice = engine::AtlasLabel::create(std::to_string(area.nGold), "Source/Exploration/Serch_GoldFont.png", 22, 29, '0');
    if (m_pPrice) {
        m_pPrice->setAnchorPoint(engine::Point(0.5f, 0.5f));
        m_pPrice->setPosition(0.0f, -45.0f);
        m_pPrice->setScale(1.0f);
        addChild(m_pPrice, 1);
        if (engine::Sprite* coin = engine::Sprite::create("Source/Public/Public_ResourceGold.png")) {
            // The coin's lower right corner sits on the label's origin, so it ends where the
            // digits begin, however many there are.
            coin->setAnchorPoint(engine::Point(1.0f, 0.0f));
            coin->setPosition(0.0f, 0.0f);
            m_pPrice->addChild(coin);
        }
    }
    setPosition(WorldMapMgr::getInstance()->worldPt[static_cast<std::size_t>(index)]);
}

void ExplorationSelectAreaLayer::initAreaItemNode() {
    // An old icon goes first, so a repeated call never leaves two, and a refused call leaves none.
    if (m_pItem) {
        m_pItem->removeFromParent();
        m_pItem = nullptr;
    }
    engine::Node* parent = getParent();
    if (!isContinent() || !parent) {
        engine::log("ExplorationSelectAreaLayer: marker %d is not on the map; no icon", m_nIndex);
        return;
    }
    // The icon stands 30 above the marker's own position, which initESAreaLayer() must have set by
    // now.
    placeItemNode(kMapFile, kAniArrow, engine::Point(getPositionX(), getPositionY() + 30.0f));
}

void ExplorationSelectAreaLayer::appearItem(engine::Node*) {
    if (!m_pItem) return;
    m_pItem->m_pTarget = this;
    m_pItem->m_pfnSelector = engine::selector(&ExplorationSelectAreaLayer::ingItem);
}

void ExplorationSelectAreaLayer::ingItem(engine::Node*) {
    if (!m_pItem) return;
    loopNextItemAni();
    const int language = LanguageMgr::getInstance()->getLanguageType();
    if (m_eState == WAI_STATE_WAIT) {
        // The cast drops the fraction, so a time of 9.75 shows as hour 9.
        setHourLabel(hourText(static_cast<int>(m_fTime), language));
    } else if (m_eState == WAI_STATE_CURRENT) {
        // This is the branch for the state that initESAreaLayer() sets.
        addGlow();
    }
    if (m_pTimeLabel) m_pTimeLabel->setPosition(hourLabelPosition(getPosition(), language));
}

bool ExplorationSelectAreaLayer::touchEndEvent(const engine::Point& point) { return markerHit(point); }

void ExplorationSelectAreaLayer::openArea() {
    addFlash();
    // Called directly, so the opening ends within this call and does not wait for the flash to
    // finish.
    openAreaEnd(nullptr);
}

void ExplorationSelectAreaLayer::openAreaEnd(engine::Node*) { endOpening(); }
