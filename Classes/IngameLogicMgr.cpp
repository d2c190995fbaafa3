// The battle registry's singleton, start-up step, lists, hooks and group-send level.
#include "IngameLogicMgr.h"

#include <algorithm>

#include "GameInfoMgr.h"
#include "SQLite3Manager.h"
#include "Testis.h"
#include "DRULib.h"
#include "engine/base/Log.h"

namespace {

// Keeps the lists of what takes part in a battle and answers questions about them. Objects enter
// through the add methods, which skip null, and must leave through the matching remove or forget
// method, because the erase helpers work on plain pointers and drop list entries without deleting
// what they point to. Around the lists sit the player's group-send level, which turns into the
// share of units a base sends, a win hook that one target at a time can hold, and the test whether
// a path is blocked by a listed wall.
template <class T>
void eraseFirst(std::vector<T*>& list, const void* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// Unlike eraseFirst, this takes out duplicates too, so no stale pointer to the item stays in the
// list.
template <class T>
void eraseAll(std::vector<T*>& list, const void* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

IngameLogicMgr* IngameLogicMgr::getInstance() {
    static IngameLogicMgr instance;
    return &instance;
}

// The speed setting scales the frame time, and the result is divided by 1.5 twice: speed 1.5 with
// dt 0.03 gives 0.02, and speed 2.25 gives dt itself.
float IngameLogicMgr::getBattleTimeStep(float dt) {
    return (GameInfoMgr::getInstance()->getIngameSpd() / 1.5f) * dt / 1.5f;
}

void IngameLogicMgr::setGrpPerIdx(int level) {
    // Level 0 passes unclamped, because initIngameLogicMgr takes it as the sign to restore the
    // option row. Other values are pulled to the nearer end: 7 becomes 4, -1 becomes 1.
    if (level != 0 && (level < kMinGrpPerIdx || level > kMaxGrpPerIdx)) {
        const int clamped = std::clamp(level, kMinGrpPerIdx, kMaxGrpPerIdx);
        engine::log("IngameLogicMgr: group-send level %d is outside 1..4; using %d", level, clamped);
        level = clamped;
    }
    m_nGrpPerIdx = level;
}

void IngameLogicMgr::initIngameLogicMgr() {
    SQLite3Manager* db = SQLite3Manager::getInstance();
    if (m_nGrpPerIdx == 0) {
        db->InsertInitOptionData();
    }
    db->LoadOptionData();
}

float IngameLogicMgr::getGrpSendShare(Testis* from) const {
    if (!from) return 0.0f;
    float share;
    if (from->getTestisType() == TESTIS_TYPE_USER) {
        // Level 3 gives (3 + 1) / 10 = 0.4. A level still at 0 counts as 1 here and gives 0.2.
        share = static_cast<float>(std::clamp(m_nGrpPerIdx, kMinGrpPerIdx, kMaxGrpPerIdx) + 1) / 10.0f;
    } else {
        share = Testis::getTadpoleClassRow(from->getTadpoleType()).fStat[4];
    }
    // A damaged sheet must not send more units than the base holds, nor a negative number.
    if (!(share >= 0.0f)) return 0.0f;
    // The negated comparison above also turns a not-a-number share into 0, which a plain "share <
    // 0" would let through to this line.
    return std::min(share, 1.0f);
}

void IngameLogicMgr::clear() {
    m_vecTestis.clear();
    m_vecConnectTestis.clear();
    m_vecWall.clear();
    m_vecEstrogen.clear();
    m_vecGrpTadpole.clear();
}

void IngameLogicMgr::addTestis(Testis* base) {
    if (base) m_vecTestis.push_back(base);
}

void IngameLogicMgr::addWall(IngameWall* wall) {
    if (wall) m_vecWall.push_back(wall);
}

void IngameLogicMgr::addEstrogen(Estrogen* item) {
    if (item) m_vecEstrogen.push_back(item);
}

void IngameLogicMgr::addGrpTadpole(TadpoleNode* unit) {
    if (unit) m_vecGrpTadpole.push_back(unit);
}

void IngameLogicMgr::removeEstrogen(Estrogen* item) { eraseFirst(m_vecEstrogen, item); }

// The unit comes in as an engine::Node, so plain addresses are compared. This needs the Node part
// to lie at the very start of a TadpoleNode.
void IngameLogicMgr::removeTadpole(engine::Node* unit) {
    auto it = std::find_if(m_vecGrpTadpole.begin(), m_vecGrpTadpole.end(),
                           [unit](TadpoleNode* listed) { return static_cast<const void*>(listed) == unit; });
    if (it != m_vecGrpTadpole.end()) m_vecGrpTadpole.erase(it);
}

void IngameLogicMgr::removeConnectTestis(ConnectTestis* line) { eraseAll(m_vecConnectTestis, line); }

void IngameLogicMgr::forgetTestis(Testis* base) {
    eraseAll(m_vecTestis, base);
    // The remembered pair may point at the same base, so both ends are emptied along with the list
    // entry.
    if (m_pLastFrom == base) m_pLastFrom = nullptr;
    if (m_pLastTo == base) m_pLastTo = nullptr;
}

void IngameLogicMgr::forgetConnectTestis(ConnectTestis* line) { eraseAll(m_vecConnectTestis, line); }

void IngameLogicMgr::forgetTadpole(TadpoleNode* unit) { eraseAll(m_vecGrpTadpole, unit); }

void IngameLogicMgr::setWinHook(engine::Ref* target, engine::ObjectSelector selector) {
    m_pWinTarget = target;
    m_pfnWinSelector = selector;
}

void IngameLogicMgr::clearWinHook(engine::Ref* target) {
    // A target that leaves late must not remove a hook that another target has set since.
    if (m_pWinTarget != target) return;
    m_pWinTarget = nullptr;
    m_pfnWinSelector = nullptr;
}

void IngameLogicMgr::goGrpAtk(Testis* from, Testis* to) {
    if (m_pGrpAtk) m_pGrpAtk->goGrpAtk(from, to);
}

bool IngameLogicMgr::isCrossToWall(const PT_LINE& segment, PT_LINE* edge) {
    DRULib* geometry = DRULib::getInstance();
    for (IngameWall* wall : m_vecWall) {
        engine::Node* node = wall ? wall->getWallNode() : nullptr;
        if (!node) continue;
        // A wall scaled to nothing has no space to test in, and blocks nothing.
        const std::optional<engine::AffineTransform> toWall = node->getParentToNodeTransform();
        if (!toWall) continue;
        // The segment is moved into the wall's own space, where the wall is an upright box even if
        // its node is turned or scaled.
        const PT_LINE local{toWall->apply(segment.ptStart), toWall->apply(segment.ptEnd)};
        const engine::Rect box = wall->getObjectBox();
        const engine::Point c00(box.getMinX(), box.getMinY());
        const engine::Point c01(box.getMinX(), box.getMaxY());
        const engine::Point c10(box.getMaxX(), box.getMinY());
        const engine::Point c11(box.getMaxX(), box.getMaxY());
        // The sides are tried as left, bottom, top, right, and the first one crossed is reported,
        // not the nearest to the start. In a box from (0, 0) to (10, 4), a segment from (15, 2) to
        // (-5, 2) reports the left side. A segment wholly inside crosses none and is not blocked.
        for (const PT_LINE& side : {PT_LINE{c00, c01}, PT_LINE{c00, c10}, PT_LINE{c01, c11}, PT_LINE{c10, c11}}) {
            // Only a proper crossing blocks; a segment that touches a corner or an edge passes.
            if (geometry->isLineCross(local, side) == 1) {
                // The side is given in the wall's space, not the caller's; without a crossing,
                // edge keeps its old content.
                if (edge) *edge = side;
                return true;
            }
        }
    }
    return false;
}

void IngameLogicMgr::allDisconnectFromTarget(Testis* base) {
    (void)base;
    if (m_pWinTarget && m_pfnWinSelector) (m_pWinTarget->*m_pfnWinSelector)(nullptr);
}

void IngameLogicMgr::lastDisconnectWithAttacker(Testis* base) { (void)base; }
