// A world map's continent marker: its marker, icon, glow, hour label, flash and gold sign.
#include "ui/WorldMapAreaBase.h"

#include "DRULib/DRULib.h"
#include "Manager/DRUSpriteNode.h"
#include "core/GameInfoMgr.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"
#include "ui/BtnMgr.h"

// Runs the nodes of one continent marker, most of which are not its own children: the icon, glow,
// hour label and gold sign go on its parent, and the flash on its grandparent. The marker must
// therefore be added to the map before those helpers are called; without a parent they add
// nothing. Animated nodes are created once or on request, then update advances the icon and glow
// each frame. Taps are tested in the marker's own coordinates, and callOwner passes the marker
// back to the map.
int WorldMapAreaBase::reachedArea() {
    return WorldMapMgr::getInstance()->getCurWorldArea(GameInfoMgr::getInstance()->getDoStage());
}

// Clears the flags as well as restoring the buttons, so the same opening is not taken for a new
// one later.
void WorldMapAreaBase::endOpening() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setNewContinent(false);
    game->setNewStage(false);
    BtnMgr::getInstance()->vecBtnEnable(true);
    WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_NONE);
}

// Hours above 12 lose 12 and hour 0 reads as 12: 0 gives "12 a.m", 12 gives "12 p.m" and 21 gives
// "9 p.m". Hour 24 is accepted too and gives "12 a.m".
std::string WorldMapAreaBase::twelveHourText(int hour) {
    const int shown = hour > 12 ? hour - 12 : (hour == 0 ? 12 : hour);
    // The leading zero depends on the original hour as well, so 9 becomes "09 a.m" but 21 stays "9
    // p.m".
    std::string text = (shown < 10 && hour < 10) ? "0" : "";
    text += DRULib::getInstance()->int2string(shown);
    text += (hour == 0 || hour < 12 || hour == 24) ? " a.m" : " p.m";
    return text;
}

void WorldMapAreaBase::buildMarker(int ani) {
    if (!m_pMarker) {
        m_pMarker = DRUSpriteNode::spriteWithFile(kMapFile, false);
        if (m_pMarker) addChild(m_pMarker);
    }
    if (m_pMarker) {
        m_pMarker->setSelectedAni(ani);
        m_pMarker->setLoop(false, -1, 0, -1);
    }
    // The row selects a 15-point strip of the name sheet, so row 3 is cut from y 45. A row of -1
    // means the continent has no name plate.
    const int row = WorldMapMgr::getInstance()->getWorldNameIdx(m_nIndex);
    if (row != -1) {
        engine::Sprite* plate = engine::Sprite::create("Source/WorldMap/world-map-stage-name.png",
                                                       engine::Rect(0.0f, static_cast<float>(row * 15), 109.0f, 15.0f));
        if (plate) {
            plate->setPosition(0.0f, -15.0f);
            addChild(plate);
        }
    }
}

void WorldMapAreaBase::placeItemNode(const char* file, int ani, const engine::Point& at) {
    engine::Node* parent = getParent();
    if (!parent) return;
    m_pItem = DRUSpriteNode::spriteWithFile(file, false);
    if (!m_pItem) return;
    m_pItem->setSelectedAni(ani);
    m_pItem->setLoop(false, -1, 0, -1);
    // Hidden until appearItem runs, so the random delay makes the icons of the map turn up one
    // after another instead of all at once.
    m_pItem->setVisible(false);
    m_pItem->setPosition(at);
    parent->addChild(m_pItem, 1);
    const float delay = static_cast<float>(engine::sys::rand() % 5) * 0.1f;
    // The action runs on the marker, not on the icon, because appearItem is the marker's method.
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::CallFuncN::create(this, &WorldMapAreaBase::appearItem)));
}

// Needs an icon in m_pItem. The end callback is removed before the next animation starts, so the
// loop cannot call the previous handler again.
void WorldMapAreaBase::loopNextItemAni() {
    m_pItem->m_pTarget = nullptr;
    m_pItem->m_pfnSelector = nullptr;
    m_pItem->setSelectedAni(m_pItem->m_nSelectedAni + 1);
    m_pItem->setLoop(true, -1, 0, -1);
}

// Later calls only change the text. The first call creates the label but sets no position, which
// is left to the caller.
void WorldMapAreaBase::setHourLabel(const std::string& text) {
    if (m_pTimeLabel) {
        m_pTimeLabel->setString(text);
        return;
    }
    engine::Node* parent = getParent();
    if (!parent) return;
    m_pTimeLabel = engine::TrueTypeLabel::create(text, kFont, 20.0f, engine::Size(70.0f, 25.0f),
                                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (m_pTimeLabel) parent->addChild(m_pTimeLabel, 2);
}

void WorldMapAreaBase::addGlow() {
    engine::Node* parent = getParent();
    // A second call changes nothing, so a marker has one glow at most.
    if (m_pGlow || !parent) return;
    m_pGlow = DRUSpriteNode::spriteWithFile(kMapFile, false);
    if (!m_pGlow) return;
    m_pGlow->setSelectedAni(kAniGlow);
    m_pGlow->setLoop(true, -1, 0, -1);
    // Copied once from the marker, which must already be in place; the glow does not follow later
    // moves.
    m_pGlow->setPosition(getPosition());
    parent->addChild(m_pGlow);
}

void WorldMapAreaBase::update(float dt) {
    if (m_pItem) m_pItem->updateFrame(dt);
    if (m_pGlow) m_pGlow->updateFrame(dt);
}

bool WorldMapAreaBase::markerHit(const engine::Point& point) const {
    if (!m_pMarker) return false;
    // The marker picture is a child, so its rectangle is relative to this node. With the node at
    // (300, 200), a tap at (310, 190) is tested as (10, -10).
    const engine::Point local(point.x - getPositionX(), point.y - getPositionY());
    return m_pMarker->rectForSprite(2.0f, 1.5f).containsPoint(local);
}

void WorldMapAreaBase::addFlash() {
    if (!m_pFlash) m_pFlash = engine::LayerColor::create(engine::Color4B(255, 255, 255, 0));
    engine::Node* parent = getParent();
    engine::Node* scene = parent ? parent->getParent() : nullptr;
    // m_pFlash holds its own reference, so the layer outlives removal from the scene and can be
    // added again. It is added only while it has no parent, and starts transparent each time.
    if (m_pFlash && scene && !m_pFlash->getParent()) {
        m_pFlash->setOpacity(0);
        scene->addChild(m_pFlash.get(), 5);
    }
}

void WorldMapAreaBase::callOwner() {
    engine::Node* self = this;
    if (m_pTarget && m_pfnCallback) (m_pTarget->*m_pfnCallback)(self);
}

void WorldMapAreaBase::spendBro() {
    engine::Node* parent = getParent();
    if (!parent) return;
    const engine::Point at = getPosition();
    // Builds a new sequence per call, since the coin and the text each need their own action. The
    // fade-in and the 2 s move start together, then the fade-out follows, 2.3 s in all.
    auto drift = []() {
        return engine::Sequence::create(
            engine::Spawn::create(engine::FadeIn::create(0.3f), engine::MoveBy::create(2.0f, engine::Point(0.0f, -15.0f))),
            engine::FadeOut::create(0.3f));
    };
    if (engine::Sprite* coin = engine::Sprite::create("Source/Public/Public_ResourceGold.png")) {
        coin->setPosition(at.x - 30.0f, at.y);
        // Starts transparent so that the fade-in has something to raise.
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

void WorldMapAreaBase::openAreaArrow(engine::Node*) {
    if (!m_pItem) return;
    // The callback is dropped before the idle animation plays, so its end does not lead back here.
    m_pItem->m_pTarget = nullptr;
    m_pItem->m_pfnSelector = nullptr;
    m_pItem->setSelectedAni(kAniArrowIdle);
    m_pItem->setLoop(false, -1, 0, -1);
}

// Hides the marker picture itself, not the icon in m_pItem.
void WorldMapAreaBase::arrowVisibleFalse() {
    if (m_pMarker) m_pMarker->setVisible(false);
}
