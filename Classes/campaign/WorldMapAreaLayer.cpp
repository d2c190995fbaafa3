// A continent marker: its state, icons, hour label, taps, collection and opening effects.
#include "campaign/WorldMapAreaLayer.h"

#include "Manager/DRUSpriteNode.h"
#include "Manager/NodeFactory.h"
#include "Manager/SpriteManager.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/TributeRules.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TrueTypeLabel.h"

namespace {

// Takes one continent marker through its states on the map. The state comes from the furthest
// reached area, the new-continent flag or the tribute clock, and initAreaItemNode turns it into an
// icon placed at the marker's position, so the marker must already have a parent. From there the
// steps are chained through the icon's selector: a handler picks the next animation and stores the
// next handler in m_pItem. Collection, tribute appearance and area opening are three such chains,
// while update only follows the icon's current frame to move the hour label and fade the flash.
constexpr const char* kTributeFile = "352_WorldMap_BroAni.ap";

// Animations of the two files beside the marker's, arrow's and glow's.
constexpr int kAniMarkerCleared = 19;
constexpr int kAniLock = 20;
constexpr int kAniOpen = 23;
constexpr int kAniWait = 24;
constexpr int kAniReady = 0;
constexpr int kAniReadyDna = 2;
constexpr int kAniCollect = 4;
constexpr int kAniCollectDna = 5;
constexpr int kAniTributeAppear = 10;
constexpr int kAniTributeIdle = 1;

// The hour label's height over the marker while the waiting icon bobs (frames 0-6 of its idle loop).
constexpr float kHourLabelRise[] = {42.0f, 40.0f, 41.0f, 48.0f, 50.0f, 49.0f, 45.0f};
// The flash's opacity over frames 14-18 of the opening.
constexpr int kFlashFirstFrame = 14;
constexpr std::uint8_t kFlashOpacity[] = {255, 178, 128, 76, 25};

// The two states whose icon can be tapped and collected. The timing rule itself yields only
// WAI_STATE_BRO or WAI_STATE_WAIT.
bool isReady(WORLD_AREA_ITEM_STATE state) { return state == WAI_STATE_BRO || state == WAI_STATE_DNA; }

} // namespace

WorldMapAreaLayer* WorldMapAreaLayer::create() {
    return createInitialised<WorldMapAreaLayer>([](WorldMapAreaLayer* n) { return n->init(); });
}

// Two tributes a day, at h1 and h2. With h1 = 9 and h2 = 21, a collection at 10 waits for 21; one
// made at 21 waits for 9, and stays waiting the next morning until 9.
WorldMapAreaLayer::TributeTiming WorldMapAreaLayer::tributeTiming(const CONTINENT_TRIBUTE& last, const std::tm& now,
                                                                  int h1, int h2) {
    // Field by field, as the records have always been compared: a later month with a smaller day
    // counts as earlier.
    const bool earlier = last.nYear < now.tm_year || last.nMon < now.tm_mon || last.nDay < now.tm_mday;
    if (earlier) {
        // Collected yesterday and h1 not reached yet: on the 15th at 7, a record of the 14th gives
        // 15 - 14 = 1 and waits for h1 = 9. The hour of that collection is not looked at, so an
        // evening tribute left uncollected does not carry past midnight.
        if (last.nYear == now.tm_year && last.nMon == now.tm_mon && now.tm_mday - last.nDay < 2 && now.tm_hour < h1) {
            return {WAI_STATE_WAIT, h1};
        }
        return {WAI_STATE_BRO, 0};
    }
    // A record that is neither earlier nor of today is dated ahead of the clock, as after the
    // clock was set back; it waits for h1 just like today's early hours.
    if (last.nYear != now.tm_year || last.nMon != now.tm_mon || last.nDay != now.tm_mday || now.tm_hour < h1) {
        return {WAI_STATE_WAIT, h1};
    }
    if (now.tm_hour < h2) {
        // Between the two hours only a collection made before h1 leaves the first tribute open:
        // with h1 = 9, a last hour of 8 is ready and 9 already waits for h2.
        return last.nHour < h1 ? TributeTiming{WAI_STATE_BRO, 0} : TributeTiming{WAI_STATE_WAIT, h2};
    }
    // After h2 a collection before it leaves the second tribute open, even if the first was taken.
    // One at or after h2 waits for h1 of the next day.
    return last.nHour < h2 ? TributeTiming{WAI_STATE_BRO, 0} : TributeTiming{WAI_STATE_WAIT, h1};
}

std::string WorldMapAreaLayer::hourText(int hour) { return twelveHourText(hour); }

TRIBUTE_INFO WorldMapAreaLayer::tributeRow(int continent) { return TributeRules::row(continent); }

int WorldMapAreaLayer::tributeTier(const TRIBUTE_INFO& row, int stars) { return TributeRules::tier(row, stars); }

int WorldMapAreaLayer::tributeGold(const TRIBUTE_INFO& row, int stars) { return TributeRules::gold(row, stars); }

void WorldMapAreaLayer::chkTime() {
    if (!isContinent()) return;
    const TRIBUTE_INFO row = tributeRow(m_nIndex);
    const std::tm now = engine::sys::localtime(engine::sys::time());
    const TributeTiming timing =
        tributeTiming(WorldMapMgr::getInstance()->continentTribute[static_cast<std::size_t>(m_nIndex)], now, row[1], row[2]);
    m_eState = timing.state;
    // m_fTime changes only for a waiting result; when the tribute is ready it keeps the last hour
    // waited for.
    if (timing.state == WAI_STATE_WAIT) m_fTime = static_cast<float>(timing.hour);
}

void WorldMapAreaLayer::initWorldMapAreaLayer(int index) {
    m_nIndex = index;
    WorldMapMgr* world = WorldMapMgr::getInstance();
    if (!isContinent()) {
        engine::log("WorldMapAreaLayer: %d is not a continent; the marker stays locked", index);
        m_eState = WAI_STATE_LOCK;
        // Leaves before buildMarker and before worldPt is read, as the index has no place in that
        // table.
        return;
    }
    const int frontier = reachedArea();
    if (index == frontier) {
        // While the new-continent flag is set the frontier still shows its lock; openAreaEnd turns
        // it into the current one after the opening effect.
        m_eState = GameInfoMgr::getInstance()->getNewContinent() ? WAI_STATE_LOCK : WAI_STATE_CURRENT;
    } else if (index > frontier) {
        m_eState = WAI_STATE_LOCK;
    } else {
        chkTime();
    }
    // Only areas before the frontier went through chkTime, so a ready or waiting state also means
    // the continent is cleared.
    buildMarker((isReady(m_eState) || m_eState == WAI_STATE_WAIT) ? kAniMarkerCleared : kAniMarker);
    setPosition(world->worldPt[static_cast<std::size_t>(index)]);
}

void WorldMapAreaLayer::initAreaItemNode() {
    // The old icon goes first, so the method can be called again after a state change without
    // leaving two icons on the map.
    if (m_pItem) {
        m_pItem->removeFromParent();
        m_pItem = nullptr;
    }
    const char* file = kMapFile;
    int ani = 0;
    switch (m_eState) {
    case WAI_STATE_LOCK: ani = kAniLock; break;
    case WAI_STATE_BRO: file = kTributeFile; ani = kAniReady; break;
    case WAI_STATE_DNA: file = kTributeFile; ani = kAniReadyDna; break;
    case WAI_STATE_WAIT: ani = kAniWait; break;
    case WAI_STATE_CURRENT: ani = kAniArrow; break;
    default:
        engine::log("WorldMapAreaLayer: marker %d has no icon for state %d", m_nIndex, static_cast<int>(m_eState));
        return;
    }
    engine::Node* parent = getParent();
    if (!parent) {
        engine::log("WorldMapAreaLayer: marker %d is not on the map; no icon", m_nIndex);
        return;
    }
    engine::Point at = getPosition();
    if (m_eState == WAI_STATE_CURRENT) at.y += 30.0f;
    placeItemNode(file, ani, at);
}

void WorldMapAreaLayer::appearItem(engine::Node*) {
    if (!m_pItem) return;
    m_pItem->m_pTarget = this;
    m_pItem->m_pfnSelector = engine::selector(&WorldMapAreaLayer::ingItem);
    // The tribute of the continent just cleared stays hidden until appearTribute plays it: with
    // the flag set and a reached area of 4, that is marker 3.
    const bool hiddenForOpening = GameInfoMgr::getInstance()->getNewContinent() && reachedArea() == m_nIndex + 1;
    if (!hiddenForOpening) m_pItem->setVisible(true);
}

void WorldMapAreaLayer::ingItem(engine::Node*) {
    if (!m_pItem) return;
    loopNextItemAni();
    if (m_eState == WAI_STATE_WAIT) {
        chkTime();
        setHourLabel(hourText(static_cast<int>(m_fTime)));
    } else if (m_eState == WAI_STATE_CURRENT) {
        addGlow();
    }
    // Sets the label to its first height at once; later frames are followed by update, and only in
    // the waiting state.
    if (m_pTimeLabel) placeHourLabel(0);
}

void WorldMapAreaLayer::placeHourLabel(int frame) {
    // Frames past the table leave the label where it is.
    if (!m_pTimeLabel || frame < 0 || frame >= static_cast<int>(sizeof(kHourLabelRise) / sizeof(kHourLabelRise[0]))) return;
    m_pTimeLabel->setPosition(getPositionX() + 13.0f, getPositionY() + kHourLabelRise[frame]);
}

void WorldMapAreaLayer::update(float dt) {
    WorldMapAreaBase::update(dt);
    if (!m_pItem) return;
    if (m_eState == WAI_STATE_WAIT && m_pItem->m_nSelectedAni == kAniWait + 1) placeHourLabel(m_pItem->m_nFrame);
    if (m_bOpenFlag && m_pFlash && m_pItem->m_nSelectedAni == kAniOpen) {
        const int k = m_pItem->m_nFrame - kFlashFirstFrame;
        // Each table entry is one byte, so sizeof is the number of entries. Frame 16 gives k = 2
        // and opacity 128; frame 13 gives -1 and the flash is clear.
        const bool lit = k >= 0 && k < static_cast<int>(sizeof(kFlashOpacity));
        m_pFlash->setOpacity(lit ? kFlashOpacity[k] : 0);
    }
}

bool WorldMapAreaLayer::touchEndEvent(const engine::Point& point) {
    if (markerHit(point)) return true;
    if (isReady(m_eState) && m_pItem && m_pItem->rectForSprite(1.0f, 1.0f).containsPoint(point)) return true;
    return false;
}

void WorldMapAreaLayer::getItem() {
    if (!isReady(m_eState) || !m_pItem) return;
    // m_eState stays ready until getItemStart, so this flag is what tells a collection under way
    // from a tribute still to be taken.
    m_bCollecting = true;
    m_pItem->setSelectedAni(m_eState == WAI_STATE_BRO ? kAniCollect : kAniCollectDna);
    m_pItem->setLoop(false, -1, 0, -1);
    m_pItem->m_pTarget = this;
    m_pItem->m_pfnSelector = engine::selector(&WorldMapAreaLayer::getItemStart);
}

void WorldMapAreaLayer::getItemStart(engine::Node*) {
    if (!m_pItem) return;
    m_pItem->setSelectedAni(m_pItem->m_nSelectedAni + 1);
    m_pItem->setLoop(false, -1, 0, -1);
    m_pItem->m_pTarget = this;
    m_pItem->m_pfnSelector = engine::selector(&WorldMapAreaLayer::getItemEnd);
    m_eState = WAI_STATE_WAIT;
    m_bCollecting = false;
    chkTime();
    spendBro();
}

void WorldMapAreaLayer::getItemEnd(engine::Node*) {
    if (!m_pItem) return;
    replaceItemNode(kMapFile, kAniWait);
    m_pItem->m_pTarget = this;
    // Returns the icon to the usual chain: appearItem hands over to ingItem, which reads the clock
    // again and writes the hour label.
    m_pItem->m_pfnSelector = engine::selector(&WorldMapAreaLayer::appearItem);
}

// The node is kept and only its sprite data is swapped, so m_pItem stays valid. It must not be
// null here, and callers set the follow-up handler themselves after the call.
void WorldMapAreaLayer::replaceItemNode(const char* file, int ani) {
    m_pItem->setSpriteData(SpriteManager::loadFile(file, SpriteManager::kHueNone));
    m_pItem->initNode();
    m_pItem->setSelectedAni(ani);
    m_pItem->m_nFrame = 0;
    m_pItem->setLoop(false, -1, 0, -1);
}

void WorldMapAreaLayer::appearTribute() {
    if (!m_pItem) {
        // No icon to play: the opening goes on without it.
        callOwner();
        return;
    }
    replaceItemNode(kTributeFile, kAniTributeAppear);
    m_pItem->setVisible(true);
    m_pItem->m_pTarget = this;
    m_pItem->m_pfnSelector = engine::selector(&WorldMapAreaLayer::appearTributeEnd);
}

void WorldMapAreaLayer::appearTributeEnd(engine::Node*) {
    if (m_pItem) {
        m_pItem->m_pTarget = nullptr;
        m_pItem->m_pfnSelector = nullptr;
        m_pItem->setSelectedAni(kAniTributeIdle);
        m_pItem->setLoop(true, -1, 0, -1);
    }
    // Outside the check on the icon, so the owner is called even if the icon has gone by now.
    callOwner();
}

void WorldMapAreaLayer::openArea() {
    addFlash();
    // update fades the flash only while this is set.
    m_bOpenFlag = true;
    if (!m_pItem) {
        // Without an icon no animation can report its end, so the closing steps run directly.
        openAreaEnd(nullptr);
        return;
    }
    m_pItem->setSelectedAni(kAniOpen);
    m_pItem->setLoop(false, -1, 0, -1);
    m_pItem->setVisible(true);
    m_pItem->m_pTarget = this;
    m_pItem->m_pfnSelector = engine::selector(&WorldMapAreaLayer::openAreaEnd);
}

void WorldMapAreaLayer::openAreaEnd(engine::Node*) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    if (m_pItem) {
        if (game->getDoStage() == 5 && !game->getTutoExplo()) {
            // The cave tutorial points the way instead of the arrow.
            m_pItem->m_pTarget = nullptr;
            m_pItem->m_pfnSelector = nullptr;
            m_pItem->setVisible(false);
        } else {
            m_pItem->setSelectedAni(kAniArrow);
            m_pItem->setLoop(false, -1, 0, -1);
            // The same lift of 30 that initAreaItemNode gives the arrow; the lock sat at the
            // marker's own height.
            m_pItem->setPosition(getPositionX(), getPositionY() + 30.0f);
            m_pItem->m_pTarget = this;
            m_pItem->m_pfnSelector = engine::selector(&WorldMapAreaLayer::openAreaArrow);
        }
    }
    // The marker counts as locked up to this point and becomes the current one whether or not an
    // icon was there to play the opening.
    m_eState = WAI_STATE_CURRENT;
    addGlow();
    endOpening();
    // Lowered before the flash is taken off the map, so update stops setting its opacity.
    m_bOpenFlag = false;
    if (m_pFlash && m_pFlash->getParent()) m_pFlash->removeFromParent();
}
