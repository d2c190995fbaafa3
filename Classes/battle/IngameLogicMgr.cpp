// The battle registry's singleton, start-up step, lists, hooks and group-send level.
#include "battle/IngameLogicMgr.h"

#include <algorithm>

#include "core/GameInfoMgr.h"
#include "core/SQLite3Manager.h"
#include "battle/Testis.h"
#include "battle/ConnectTestis.h"
#include "DRULib/DRULib.h"
#include "engine/base/Log.h"

namespace {

// The item comes in as a plain address that is compared but not dereferenced, so an object already
// being torn down can be passed. An item that is not in the list, null included, changes nothing.
template <class T>
void eraseFirst(std::vector<T*>& list, const void* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

template <class T>
void eraseAll(std::vector<T*>& list, const void* item) {
    // Every match goes in one pass and the rest keep their order, which matters for the lines:
    // lastDisconnectWithAttacker reads their order as their age.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

IngameLogicMgr* IngameLogicMgr::getInstance() {
    // Never destroyed: battle objects released while the process ends still unregister themselves.
    static IngameLogicMgr* instance = new IngameLogicMgr();
    return instance;
}

float IngameLogicMgr::getBattleTimeStep(float dt) {
    // The two divisions by 1.5 together divide by 2.25, so a battle speed of 2.25 gives back
    // exactly dt, and 9 gives 4 x dt.
    return (GameInfoMgr::getInstance()->getIngameSpd() / 1.5f) * dt / 1.5f;
}

int IngameLogicMgr::getGrpPerIdx() const { return UserInfoMgr::getInstance()->getGrpPerIdx(); }

void IngameLogicMgr::setGrpPerIdx(int level) { UserInfoMgr::getInstance()->setGrpPerIdx(level); }

void IngameLogicMgr::initIngameLogicMgr() {
    SQLite3Manager* db = SQLite3Manager::getInstance();
    // The first-run row has to be written before the load below, which both paths run, so that the
    // load picks its values up.
    if (getGrpPerIdx() == 0) {
        db->InsertInitOptionData();
    }
    db->LoadOptionData();
}

float IngameLogicMgr::getGrpSendShare(Testis* from) const {
    if (!from) return 0.0f;
    float share;
    if (from->getTestisType() == TESTIS_TYPE_USER) {
        // Level 1 gives (1 + 1) / 10 = 0.2 and level 4 gives 0.5. A stored 0 is raised to 1 first,
        // so it also sends 0.2.
        share = static_cast<float>(std::clamp(getGrpPerIdx(), kMinGrpPerIdx, kMaxGrpPerIdx) + 1) / 10.0f;
    } else {
        share = Testis::getTadpoleClassRow(from->getTadpoleType()).fStat[4];
    }
    // A damaged sheet must not send more units than the base holds, nor a negative number.
    if (!(share >= 0.0f)) return 0.0f;
    // NaN does not get this far: the negated comparison above is true for it as well as for
    // negative numbers. A share of 1.4 comes out as 1.
    return std::min(share, 1.0f);
}

// Drops the pointers without destroying the objects. The win hook, the last request's pair and the
// installed rules stay as they are.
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

// The callback hands the unit over as a plain node, so the two are matched by address. That holds
// as long as the node part sits at the start of a TadpoleNode.
void IngameLogicMgr::removeTadpole(engine::Node* unit) {
    auto it = std::find_if(m_vecGrpTadpole.begin(), m_vecGrpTadpole.end(),
                           [unit](TadpoleNode* listed) { return static_cast<const void*>(listed) == unit; });
    if (it != m_vecGrpTadpole.end()) m_vecGrpTadpole.erase(it);
}

void IngameLogicMgr::removeConnectTestis(ConnectTestis* line) { eraseAll(m_vecConnectTestis, line); }

// The last request's pair is reset along with the list entry, or getLastFrom and getLastTo would
// go on handing out a destroyed base.
void IngameLogicMgr::forgetTestis(Testis* base) {
    eraseAll(m_vecTestis, base);
    if (m_pLastFrom == base) m_pLastFrom = nullptr;
    if (m_pLastTo == base) m_pLastTo = nullptr;
}

void IngameLogicMgr::forgetConnectTestis(ConnectTestis* line) { eraseAll(m_vecConnectTestis, line); }

void IngameLogicMgr::forgetTadpole(TadpoleNode* unit) { eraseAll(m_vecGrpTadpole, unit); }

void IngameLogicMgr::setWinHook(engine::Ref* target, engine::ObjectSelector selector) {
    m_pWinTarget = target;
    m_pfnWinSelector = selector;
}

// The caller must name itself: a scene that leaves late cannot drop the hook a newer scene has
// already taken.
void IngameLogicMgr::clearWinHook(engine::Ref* target) {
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
        // The segment is moved into the wall's space rather than the box onto the field, so a
        // turned or scaled wall can still be tested as an upright rectangle.
        const PT_LINE local{toWall->apply(segment.ptStart), toWall->apply(segment.ptEnd)};
        const engine::Rect box = wall->getObjectBox();
        const engine::Point c00(box.getMinX(), box.getMinY());
        const engine::Point c01(box.getMinX(), box.getMaxY());
        const engine::Point c10(box.getMaxX(), box.getMinY());
        const engine::Point c11(box.getMaxX(), box.getMaxY());
        // Left, bottom, top, right in the wall's space. The first side hit in this order is the
        // one reported, not the one nearest the segment's start: a level segment through the box
        // gives the left side in either direction.
        const PT_LINE sides[4] = {PT_LINE{c00, c01}, PT_LINE{c00, c10}, PT_LINE{c01, c11}, PT_LINE{c10, c11}};
        for (const PT_LINE& side : sides) {
            // A proper crossing blocks; a segment that only touches a corner or runs along an edge
            // passes.
            if (geometry->isLineCross(local, side) == 1) {
                if (edge) *edge = side;
                return true;
            }
        }
        // A segment that enters and leaves through two corners (or touches two edges) without a
        // proper crossing still runs through the box.
        if (const PT_LINE* side = touchesThrough(local, box, sides)) {
            if (edge) *edge = *side;
            return true;
        }
    }
    return false;
}

namespace {

// Where the segment meets the side (ends included), when it does at one point.
bool touchPoint(const PT_LINE& segment, const PT_LINE& side, engine::Point& at) {
    const engine::Point r = segment.ptEnd - segment.ptStart;
    const engine::Point q = side.ptEnd - side.ptStart;
    // Solves start + r x t = side start + q x u with cross products; zero means parallel lines or
    // one without length. For (0,0)-(4,0) against (2,-1)-(2,1), denom is 8, t = 4/8 and u = 4/8,
    // so they meet at (2,0).
    const float denom = r.x * q.y - r.y * q.x;
    if (denom == 0.0f) return false;
    const engine::Point w = side.ptStart - segment.ptStart;
    const float t = (w.x * q.y - w.y * q.x) / denom;
    const float u = (w.x * r.y - w.y * r.x) / denom;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    at = segment.ptStart + r * t;
    return true;
}

} // namespace

// For the box (0,0)-(2,2) and the segment (-1,-1)-(3,3), the sides report (0,0) twice and (2,2)
// twice. The first distinct pair has its midpoint at (1,1), inside, so the left side is returned.
// The result points into the caller's `sides` and lives no longer than that array.
const PT_LINE* IngameLogicMgr::touchesThrough(const PT_LINE& segment, const engine::Rect& box, const PT_LINE* sides) {
    engine::Point points[4];
    const PT_LINE* touched[4] = {};
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        engine::Point at;
        if (touchPoint(segment, sides[i], at)) {
            points[count] = at;
            touched[count] = &sides[i];
            ++count;
        }
    }
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            // A corner belongs to two sides and is reported by both; such a pair is one touch, not
            // a way through.
            if (points[i].x == points[j].x && points[i].y == points[j].y) continue;
            const engine::Point mid = (points[i] + points[j]) * 0.5f;
            // Strict comparisons let a segment that runs along an edge pass, since its midpoint
            // lies on the border.
            if (mid.x > box.getMinX() && mid.x < box.getMaxX() && mid.y > box.getMinY() && mid.y < box.getMaxY()) {
                return touched[i];
            }
        }
    }
    return nullptr;
}

int IngameLogicMgr::getConnectTestisIndex(const ConnectTestis* line) const {
    auto it = std::find(m_vecConnectTestis.begin(), m_vecConnectTestis.end(), line);
    return it == m_vecConnectTestis.end() ? -1 : static_cast<int>(it - m_vecConnectTestis.begin());
}

ConnectTestis* IngameLogicMgr::hasConnect(Testis* from, Testis* to) {
    for (ConnectTestis* line : m_vecConnectTestis) {
        // A cut line still carrying its units home is no line between the two bases any more.
        if (line && !line->getIsDisconnect() && line->isSameCheck(from, to)) return line;
    }
    return nullptr;
}

void IngameLogicMgr::addConnectTestis(Testis* from, Testis* to, engine::Node* parent) {
    // Recorded before any test, so a refused request also shows up in getLastFrom and getLastTo.
    m_pLastFrom = from;
    m_pLastTo = to;
    if (!from || !to || from == to) return;
    if (hasConnect(from, to)) return;
    if (isCrossToWall(PT_LINE{from->getPosition(), to->getPosition()})) return;
    // Tested before the free-line check, so answering an opposing line needs neither a free line
    // nor a parent. The wall test above still applies to it.
    if (ConnectTestis* back = hasConnect(to, from)) {
        back->setConfront(true, from);
        return;
    }
    if (!from->isPossibleAttack() || !parent) return;
    ConnectTestis* line = ConnectTestis::create(from, to);
    if (!line) return;
    parent->addChild(line, 1);
    // The list holds a bare pointer; the line takes itself out through forgetConnectTestis when it
    // is destroyed.
    m_vecConnectTestis.push_back(line);
}

namespace {

// The copy holds a reference to each line, so a rule can cut lines while walking it even if a cut
// takes one out of the registry or releases it.
std::vector<engine::RefPtr<ConnectTestis>> snapshotLines(const std::vector<ConnectTestis*>& lines) {
    std::vector<engine::RefPtr<ConnectTestis>> copy;
    copy.reserve(lines.size());
    for (ConnectTestis* line : lines) copy.emplace_back(line);
    return copy;
}

} // namespace

void IngameLogicMgr::allDisconnectFromTarget(Testis* base) {
    for (const auto& line : snapshotLines(m_vecConnectTestis)) {
        if (!line || line->getIsDisconnect()) continue;
        // The base must already carry its new camp when this runs, because the test below compares
        // current camps. An outgoing line is cut at its target's end, the same choice that sends
        // units home below.
        if (line->getFrom() == base) {
            line->disconnect(line->getTo()->getPosition());
        } else if (line->getTo() == base) {
            // The capturer's own line brings its units in; any other line takes them home.
            const bool oneCamp = line->getFrom()->getTestisType() == line->getTo()->getTestisType();
            line->disconnect(oneCamp ? line->getFrom()->getPosition() : line->getTo()->getPosition());
        }
    }
    // Runs after all the cuts, and also when the base had no lines. The reference keeps the target
    // alive until its method returns.
    if (m_pWinTarget && m_pfnWinSelector) {
        engine::RefPtr<engine::Ref> target(m_pWinTarget);
        (target.get()->*m_pfnWinSelector)(nullptr);
    }
}

void IngameLogicMgr::lastDisconnectWithAttacker(Testis* base) {
    // New lines are added at the back, so walking backwards finds the base's most recent one
    // first.
    for (auto it = m_vecConnectTestis.rbegin(); it != m_vecConnectTestis.rend(); ++it) {
        ConnectTestis* line = *it;
        if (!line || line->getIsDisconnect() || line->getFrom() != base) continue;
        engine::RefPtr<ConnectTestis> keep(line);
        // In a confrontation the base gives up its own side and the line itself is not cut here.
        if (line->getIsConfront()) {
            line->setConfront(false, base);
        } else {
            line->disconnect(line->getTo()->getPosition());
        }
        // Leaving at once also keeps the walk valid: the calls above may change the list under the
        // iterator.
        return;
    }
}

void IngameLogicMgr::checkCutLine(const engine::Point& p, const engine::Point& q) {
    DRULib* geometry = DRULib::getInstance();
    const PT_LINE swipe{p, q};
    for (const auto& line : snapshotLines(m_vecConnectTestis)) {
        if (!line || line->getIsDisconnect()) continue;
        const bool playerSends = line->getFrom()->getTestisType() == TESTIS_TYPE_USER;
        // The player also has a stake in a line that a computer base opened, once a player base
        // has answered it.
        const bool playerAnswers = line->getTo()->getTestisType() == TESTIS_TYPE_USER && line->getIsConfront();
        if (!playerSends && !playerAnswers) continue;
        const PT_LINE segment = line->getLine();
        if (geometry->isLineCross(swipe, segment) != 1) continue;
        if (!line->getIsConfront()) {
            // A one-way line is cut where the swipe crosses it, so the place of the swipe matters
            // here but not in a confrontation.
            line->disconnect(geometry->getIntersectPoint(swipe, segment));
        } else if (playerSends) {
            line->setConfront(false, line->getFrom());
        } else {
            line->setConfront(false, line->getTo());
        }
    }
}
