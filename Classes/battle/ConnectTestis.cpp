// Lines: growth segment by segment, the impact, emission, unit moves, head-on collisions, the
// computer's cut rule and answer, cutting, and the start, reversal and withdrawal of confrontations.
#include "battle/ConnectTestis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "battle/AtkAbleTestis.h"
#include "DRULib/DRULib.h"
#include "Manager/HueSprite.h"
#include "battle/IngameLogicMgr.h"
#include "core/SoundManager.h"
#include "battle/TadpoleNode.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/SystemSeam.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Below this many forward x backward pairs the collision pass tests every pair; above it, a sweep
// along the line keeps the pass near linear in the number of units.
constexpr std::size_t kSweepPairs = 64;

// A unit in its path attack collides only when its side has more than two units on the line; a
// dying one never does.
bool canCollide(const TadpoleNode* unit, bool manyOnItsSide) {
    const int ani = unit->m_nSelectedAni;
    if (ani == TadpoleNode::kAniDeath) return false;
    return ani != TadpoleNode::kAniPathAttack || manyOnItsSide;
}

// Dying or arrived units are left to finish: a new move would run their arrival a second time or
// stop their removal.
bool canResend(const TadpoleNode* unit) { return !unit->isDying() && !unit->getIsArrived(); }

// The line's lists hold plain pointers and shrink while units arrive. Walking a copy of references
// keeps both the loop and the units valid.
std::vector<engine::RefPtr<TadpoleNode>> snapshot(const std::vector<TadpoleNode*>& units) {
    return std::vector<engine::RefPtr<TadpoleNode>>(units.begin(), units.end());
}

// The arrival of a unit at a base, as the last step but one of its move.
engine::FiniteTimeAction* arrivalAt(Testis* base) {
    // The action holds its own reference, so the base still exists when the unit gets there.
    engine::RefPtr<Testis> keep(base);
    return engine::CallFuncN::create([keep](engine::Node* unit) {
        if (auto* target = dynamic_cast<AtkAbleTestis*>(keep.get())) target->tadpoleArrived(unit);
    });
}

engine::FiniteTimeAction* removal(TadpoleNode* unit) {
    return engine::CallFunc::create(unit, &TadpoleNode::tadpoleRemove);
}

// Used to keep NaN out of the sweep, as it has no order that a sort or a binary search could rely
// on.
bool isFinitePoint(const engine::Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

ConnectTestis* ConnectTestis::create(Testis* from, Testis* to) {
    ConnectTestis* line = new ConnectTestis();
    if (!line->init() || !line->initWithTestis(from, to)) {
        delete line;
        return nullptr;
    }
    line->autorelease();
    return line;
}

// The registry must not keep a pointer to a line that is gone; this also covers a line deleted by
// a failed create().
ConnectTestis::~ConnectTestis() { IngameLogicMgr::getInstance()->forgetConnectTestis(this); }

bool ConnectTestis::initWithTestis(Testis* from, Testis* to) {
    // All refusals come before connected(), so a refused line leaves neither base counted or
    // marked as attacked.
    if (!from || !to || from == to) return false;
    m_pFrom = from;
    m_pTo = to;
    m_nCase = from->getTestisType() == to->getTestisType() ? 1 : 0;
    DRULib* geometry = DRULib::getInstance();
    const float distance = geometry->pt2ptDistance(from->getPosition(), to->getPosition());
    m_fSegments = distance / kSegmentLength;
    m_fAngle = geometry->pt2ptAngle(from->getPosition(), to->getPosition());
    // The result is kept so that a count taken here is given back by one disconnected(), and one
    // not taken is never given back.
    m_bFromCounted = from->connected(to, m_fSegments);
    if (m_nCase != 1) to->setIsAttacked(true);

    m_pPipe = HueSprite::create("Source/R_Pipe.png");
    m_fPipeSpan = distance / 300.0f;
    if (m_pPipe) {
        m_pPipe->setScaleX(0.0f);
        m_pPipe->setScaleY(2.5f);
        // Anchored at the middle of its left edge, the pipe stays fixed at the sender and
        // lengthens towards the target as its X scale grows from 0.
        m_pPipe->setAnchorPoint(engine::Point(0.0f, 0.5f));
        m_pPipe->setPosition(from->getPosition());
        m_pPipe->setRotation(m_fAngle);
        addChild(m_pPipe, 0);
    }
    return true;
}

void ConnectTestis::update(float dt) {
    // Arrivals, captures and the field may drop the line during the update.
    engine::RefPtr<ConnectTestis> keep(this);
    // The line's timers run on battle time, while the units below receive the frame's own dt.
    const float step = IngameLogicMgr::getBattleTimeStep(dt);
    m_fFwdTime += step;
    if (m_bConfront) m_fBwdTime += step;

    if (!isGrown()) {
        if (!m_bDisconnect) grow();
    } else if (m_pPipe && !m_bDisconnect) {
        runTraffic();
    }

    // Arrivals can remove units from the live lists during these loops. Collisions follow the
    // updates, so they see this frame's state of the units.
    for (const auto& unit : snapshot(m_vecForward)) unit->update(dt);
    for (const auto& unit : snapshot(m_vecBackward)) unit->update(dt);
    collideUnits();
    setUnitSounds();
}

void ConnectTestis::grow() {
    if (!(m_fFwdTime > kSegmentTime)) return;
    ++m_nGrowCnt;
    if (!m_bGrowSound) {
        m_bGrowSound = true;
        SoundManager::getInstance()->playEffect("Sound/go_pipe.mp3", 0.6f, false);
    }
    // The fraction of the segment count is dropped: a line of 7.6 segments strikes its target at
    // step 7. Equality makes this happen once.
    if (m_nGrowCnt == static_cast<int>(m_fSegments)) m_pTo->pipeAttacked(m_pFrom->getPosition(), m_fAngle);
    if (m_pPipe) {
        // The half step puts the end in the middle of the current segment. For a span of 1 over 10
        // segments, step 3 gives 0.1 x 3.5 = 0.35.
        const float scale = (m_fPipeSpan / m_fSegments) * (static_cast<float>(m_nGrowCnt) + 0.5f);
        m_pPipe->setScaleX(scale);
        if (m_pFrom->getTestisType() == TESTIS_TYPE_USER) {
            // The player's pipe may not grow into a wall: the half nearest the sender is tested.
            const float radians = m_fAngle * kPi / 180.0f;
            const engine::Point start = m_pFrom->getPosition();
            // The sine is negated because the angle is clockwise while y points up. A scale of 1
            // stands for 300 points, so 150 x scale is half the pipe: at 0.35 the tip lies 52.5
            // points out.
            const engine::Point tip = start + engine::Point(std::cos(radians), -std::sin(radians)) * (150.0f * scale);
            if (IngameLogicMgr::getInstance()->isCrossToWall(PT_LINE{start, tip})) disconnect(start);
        }
    }
    if (m_pFrom->getTestisCnt() >= 1.0f) {
        m_fFwdTime = 0.0f;
    } else {
        // A sender without units cannot hold a line: everything goes back, and growth never resumes.
        for (const auto& child : std::vector<engine::RefPtr<engine::Node>>(getChildren().begin(), getChildren().end())) {
            child->stopAllActions();
        }
        // Cutting at the target's end makes the cut distance the whole length of the line, which
        // is what turns the units on it back to the sender.
        disconnect(m_pTo->getPosition());
        m_fFwdTime = -1000.0f;
    }
}

void ConnectTestis::runTraffic() {
    const TADPOLE_STAT fromRow = Testis::getTadpoleClassRow(m_pFrom->getTadpoleType());
    // The timer restarts even when the sender has 3 units or fewer, so a missed emission is
    // skipped rather than saved up.
    if (fromRow.fStat[2] < m_fFwdTime) {
        m_fFwdTime = 0.0f;
        if (m_pFrom->getTestisCnt() > 3.0f) createBullet(m_pFrom, m_pTo);
    }
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    // A computer sender only weighs cutting its own line. The automatic answer in the other branch
    // is therefore given only to lines whose sender is not a computer base.
    if (IngameLogicMgr::isComputer(m_pFrom->getTestisType())) {
        cutAI(m_pFrom, sumTadpoles(m_vecForward));
    } else if (IngameLogicMgr::isComputer(m_pTo->getTestisType()) &&
               m_pTo->getTestisType() != m_pFrom->getTestisType()) {
        // A computer base always answers: it frees a line first when it has none.
        if (!m_pTo->isPossibleAttack()) {
            // Only room is made here; the answer itself waits for a later update in which
            // isPossibleAttack() holds.
            registry->lastDisconnectWithAttacker(m_pTo);
        } else if (!m_bConfront && !m_bDisconnect) {
            setConfront(true, m_pTo);
        }
    }
    // The backward stream has its own timer and uses the target's unit class, so the two sides can
    // emit at different rates.
    if (m_bConfront) {
        const TADPOLE_STAT toRow = Testis::getTadpoleClassRow(m_pTo->getTadpoleType());
        if (toRow.fStat[2] < m_fBwdTime) {
            m_fBwdTime = 0.0f;
            if (m_pTo->getTestisCnt() > 3.0f) createBullet(m_pTo, m_pFrom);
        }
    }
}

TadpoleNode* ConnectTestis::findHeadOn(const engine::Rect& box, const std::vector<TadpoleNode*>& backward,
                                       bool manyBackward) {
    for (TadpoleNode* unit : backward) {
        if (canCollide(unit, manyBackward) && box.intersectsRect(unit->boundingBox())) return unit;
    }
    return nullptr;
}

void ConnectTestis::collideUnits() {
    // The units of a cut line are already on their way to a base and no longer meet each other.
    if (m_vecForward.empty() || m_vecBackward.empty() || m_bDisconnect) return;
    const unsigned int stamp = m_nChangeStamp;
    const auto forward = snapshot(m_vecForward);
    const auto backwardRefs = snapshot(m_vecBackward);
    const std::vector<TadpoleNode*> backward(m_vecBackward);
    // Both sizes are taken before the pass, so units lost during it do not change who may collide.
    const bool manyForward = forward.size() > 2;
    const bool manyBackward = backward.size() > 2;

    // Above a few pairs the backward units are sorted along the line's main axis, so each forward
    // unit looks only at the units within one box of it there; it keeps the lowest list index, so
    // the answer is the plain walk's: the first backward unit in list order whose box meets its own.
    const bool alongX = std::fabs(m_pTo->getPositionX() - m_pFrom->getPositionX()) >=
                        std::fabs(m_pTo->getPositionY() - m_pFrom->getPositionY());
    const float reach = (alongX ? TadpoleNode::kBoxWidth : TadpoleNode::kBoxHeight) + 1.0f; // 1: rounding
    auto keyOf = [alongX](const engine::Point& p) { return alongX ? p.x : p.y; };
    // 8 x 8 = 64 pairs still take the plain walk, 9 x 8 = 72 the sweep. One backward unit at a
    // non-finite position also brings back the plain walk.
    bool sorted = forward.size() * backward.size() > kSweepPairs;
    for (std::size_t i = 0; sorted && i < backward.size(); ++i) sorted = isFinitePoint(backward[i]->getPosition());
    std::vector<std::pair<float, std::uint32_t>> sweep;
    if (sorted) {
        sweep.reserve(backward.size());
        for (std::uint32_t i = 0; i < backward.size(); ++i) sweep.emplace_back(keyOf(backward[i]->getPosition()), i);
        std::sort(sweep.begin(), sweep.end());
    }
    auto headOnInSweep = [&](const engine::Rect& box) -> TadpoleNode* {
        const float key = keyOf(box.origin);
        std::uint32_t best = UINT32_MAX;
        // Index 0 makes the search key sort ahead of every unit at exactly that coordinate, so
        // none on the edge of the window is missed.
        auto it = std::lower_bound(sweep.begin(), sweep.end(), std::make_pair(key - reach, std::uint32_t{0}));
        for (; it != sweep.end() && it->first <= key + reach; ++it) {
            // The sweep runs in order of position, not of the list; a unit with a higher index
            // than the best hit cannot win, so its box is not tested.
            if (it->second >= best) continue;
            TadpoleNode* unit = backward[it->second];
            if (canCollide(unit, manyBackward) && box.intersectsRect(unit->boundingBox())) best = it->second;
        }
        return best == UINT32_MAX ? nullptr : backward[best];
    };

    for (const auto& unit : forward) {
        // The state is read anew for each unit, so one that entered its death animation earlier in
        // this pass is passed over.
        if (!canCollide(unit.get(), manyForward)) continue;
        const engine::Rect box = unit->boundingBox();
        TadpoleNode* other = sorted && isFinitePoint(box.origin) ? headOnInSweep(box)
                                                                 : findHeadOn(box, backward, manyBackward);
        if (!other) continue;
        // Kept in locals because the first change of count can turn the line round and swap its
        // ends; the second must still reach the original target.
        Testis* sender = m_pFrom;
        Testis* target = m_pTo;
        unit->setEffect(true);
        other->setEffect(false);
        // Each base takes the damage of the unit that was heading for it. With a forward unit of 1
        // and a backward unit of 2, the sender loses 2 and the target 1.
        sender->addTestisCnt(-other->getDamage(), other->getTestisFrom());
        target->addTestisCnt(-unit->getDamage(), unit->getTestisFrom());
        // A capture or a withdrawal can cut this line or turn its lists round: stop here.
        if (m_nChangeStamp != stamp) return;
    }
}

void ConnectTestis::setUnitSounds() {
    const int index = IngameLogicMgr::getInstance()->getConnectTestisIndex(this);
    // Only the first three lines in the registry are heard; an index below 0, for a line it does
    // not know, is silent.
    const bool heard = index >= 0 && index < 3;
    for (TadpoleNode* unit : m_vecForward) unit->setEffectSound(heard);
    for (TadpoleNode* unit : m_vecBackward) unit->setEffectSound(heard);
}

void ConnectTestis::createBullet(Testis* from, Testis* to) {
    // runTraffic() can still get here after cutAI() has cut the line in the same pass, and a cut
    // line must not emit.
    if (m_bDisconnect || !from || !to) return;
    TadpoleNode* unit = TadpoleNode::create(from->getTadpoleType());
    if (!unit) return;
    // The callback lets the unit report to the line, which then takes it out of its lists.
    unit->m_pTarget = this;
    unit->m_pfnSelector = engine::selector(&ConnectTestis::removeTadpoleNode);
    unit->setTestisFrom(from);

    // At least 1, because the shape is the divisor of the remainder below. Shape 3 gives offsets
    // of 0, -1.2 or -2.4.
    const int shape = std::max(1, static_cast<int>(from->getTestisShape()));
    const float offsetX = -1.2f * static_cast<float>(engine::sys::rand() % shape);
    const float offsetY = static_cast<float>(engine::sys::rand() % 6 - 3);
    unit->m_nFrame = static_cast<std::uint16_t>(engine::sys::rand() & 5);
    // The same offset at both ends keeps the unit's path parallel to the line.
    const engine::Point offset(offsetX, offsetY);
    const engine::Point start = from->getPosition() + offset;
    const engine::Point end = to->getPosition() + offset;
    unit->setPosition(start + (end - start).normalized() * 30.0f);

    float rotation = m_fAngle;
    // A unit sent by the line's target belongs to the backward list and faces the other way.
    if (from == m_pTo) {
        m_vecBackward.push_back(unit);
        rotation = m_fAngle - 180.0f;
    } else {
        m_vecForward.push_back(unit);
    }
    addChild(unit, 2);
    setBulletMove(unit, 1.0f, end, rotation, to);
    unit->setCalculateDamage(from->getAtkDamage());
}

void ConnectTestis::setBulletMove(TadpoleNode* unit, float factor, const engine::Point& point, float angle,
                                  Testis* base) {
    unit->setRotation(angle);
    // The time follows the length of the whole line, not the way still to go. With 10 segments and
    // speed 2 it is 26 s, and the factor 0.1 used for turned units makes it 2.6 s from wherever
    // they are.
    const float seconds = m_fSegments * (5.2f / unit->getSpeed()) * factor;
    // The order matters: the arrival needs a unit that is still in place, so the removal comes
    // last.
    unit->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, point), arrivalAt(base), removal(unit)));
}

void ConnectTestis::sendUnitTo(TadpoleNode* unit, Testis* base, float seconds) {
    // Unlike setBulletMove(), this keeps the unit's rotation and takes the time from the caller.
    unit->runAction(
        engine::Sequence::create(engine::MoveTo::create(seconds, base->getPosition()), arrivalAt(base), removal(unit)));
}

void ConnectTestis::removeTadpoleNode(engine::Node* unit) {
    auto matches = [unit](TadpoleNode* listed) { return static_cast<engine::Node*>(listed) == unit; };
    auto it = std::find_if(m_vecForward.begin(), m_vecForward.end(), matches);
    if (it != m_vecForward.end()) {
        m_vecForward.erase(it);
        return;
    }
    it = std::find_if(m_vecBackward.begin(), m_vecBackward.end(), matches);
    if (it != m_vecBackward.end()) m_vecBackward.erase(it);
}

// The sum is of damage, not of units, and cutAI() compares it with the length of the line in
// segments.
float ConnectTestis::sumTadpoles(const std::vector<TadpoleNode*>& units) const {
    float sum = 0.0f;
    for (const TadpoleNode* unit : units) sum += unit->getDamage();
    return sum;
}

void ConnectTestis::disconnect(const engine::Point& point) {
    if (m_bDisconnect) return;
    engine::RefPtr<ConnectTestis> keep(this);
    stopAllActions();
    if (m_pPipe) {
        m_pPipe->removeFromParentAndCleanup(true);
        // Cleared after the removal, since other methods test this pointer to see whether there is
        // still a pipe.
        m_pPipe = nullptr;
    }
    // Set before the bases are told, so a cut that comes back here from one of those calls returns
    // at once. The new stamp ends a collision pass in progress.
    m_bDisconnect = true;
    ++m_nChangeStamp;

    m_pTo->setIsAttacked(false);
    if (m_bConfront) {
        m_pFrom->setIsAttacked(false);
        // A side is given back only if it was counted, and its mark is cleared so it cannot be
        // given back twice.
        if (m_bToCounted) m_pTo->disconnected(m_pFrom);
        m_bToCounted = false;
    }
    if (m_bFromCounted) m_pFrom->disconnected(m_pTo);
    m_bFromCounted = false;

    DRULib* geometry = DRULib::getInstance();
    const float reach = geometry->pt2ptDistance(m_pFrom->getPosition(), point);
    const bool oneCamp = m_pFrom->getTestisType() == m_pTo->getTestisType();
    auto sendOn = [&](TadpoleNode* unit) {
        if (!canResend(unit)) return;
        unit->stopAllActions();
        const engine::Point at = unit->getPosition();
        // For a cut 100 points from m_pFrom, a unit at 80 goes back to m_pFrom and one at 140 goes
        // on to m_pTo, whichever list it is in.
        Testis* destination = geometry->pt2ptDistance(at, m_pFrom->getPosition()) <= reach ? m_pFrom : m_pTo;
        // When both ends belong to one camp, a unit left over from another camp still travels but
        // does no damage.
        if (oneCamp && unit->getCamp() != destination->getTestisType()) unit->setDamage(0.0f);
        // The time is proportional to the way left: 200 points at speed 5 take 200 x 5 x 0.0003 =
        // 0.3 s.
        const float seconds = geometry->pt2ptDistance(at, destination->getPosition()) * unit->getSpeed() * 0.0003f;
        sendUnitTo(unit, destination, seconds);
    };
    for (const auto& unit : snapshot(m_vecForward)) sendOn(unit.get());
    for (const auto& unit : snapshot(m_vecBackward)) sendOn(unit.get());
}

void ConnectTestis::swapEnds() {
    // The unit lists stay as they are, so a caller that needs them exchanged does it itself. The
    // length is the same both ways and needs no update.
    std::swap(m_pFrom, m_pTo);
    std::swap(m_bFromCounted, m_bToCounted);
    // The angle is not brought back into a range: 30 becomes -150 and after a second swap -330,
    // the same direction as 30.
    m_fAngle -= 180.0f;
}

void ConnectTestis::setConfront(bool on, Testis* base) {
    // A second answer on the same line, or a withdrawal from a line that has none, does nothing.
    if (on == m_bConfront && !(on && m_pFrom->getTestisType() == m_pTo->getTestisType())) return;
    engine::RefPtr<ConnectTestis> keep(this);
    m_bConfront = on;
    m_nCase = m_pTo->getTestisType() == m_pFrom->getTestisType() ? 1 : 0;
    ++m_nChangeStamp;

    if (on && m_nCase == 0) {
        // This only opens the answer; runTraffic() sends the backward units once m_bConfront is
        // set.
        m_bToCounted = m_pTo->connected(m_pFrom, m_fSegments);
        m_pFrom->setIsAttacked(true);
        return;
    }
    if (on) {
        // A friendly line dragged the other way: the player's line turns round with its units.
        m_bConfront = false;
        if (m_pFrom->getTestisType() != TESTIS_TYPE_USER) return;
        // The count is given back under the old ends, before the swap, and taken again for the new
        // sender after it. In another order the wrong base would be charged.
        if (m_bFromCounted) m_pFrom->disconnected(m_pTo);
        m_bFromCounted = false;
        swapEnds();
        m_bFromCounted = m_pFrom->connected(m_pTo, m_fSegments);
        for (const auto& list : {snapshot(m_vecForward), snapshot(m_vecBackward)}) {
            for (const auto& unit : list) {
                if (!canResend(unit.get())) continue;
                unit->stopAllActions();
                setBulletMove(unit.get(), 0.1f, m_pTo->getPosition(), m_fAngle, m_pTo);
            }
        }
        return;
    }

    // `base` withdraws its side; the other side's stream goes on with its base as the sender.
    if (!base) return;
    // When the sender withdraws, the other base becomes m_pFrom and its backward units become the
    // forward list, so the remaining stream runs on as an ordinary line. When the target
    // withdraws, the ends already stand right.
    if (base == m_pFrom) {
        if (m_bFromCounted) m_pFrom->disconnected(m_pTo);
        m_bFromCounted = false;
        swapEnds();
        std::swap(m_vecForward, m_vecBackward);
    } else if (base == m_pTo) {
        if (m_bToCounted) m_pTo->disconnected(m_pFrom);
        m_bToCounted = false;
    }
    const TESTIS_TYPE camp = base->getTestisType();
    for (const auto& list : {snapshot(m_vecForward), snapshot(m_vecBackward)}) {
        for (const auto& unit : list) {
            // Only the withdrawing camp's units are called back; the others keep their present
            // move.
            if (unit->getCamp() != camp || !canResend(unit.get())) continue;
            unit->stopAllActions();
            // In both cases `base` is m_pTo by now, so m_fAngle already points towards it.
            setBulletMove(unit.get(), 0.1f, base->getPosition(), m_fAngle, base);
        }
    }
}

void ConnectTestis::cutAI(Testis* sender, float damage) {
    if (!sender) return;
    const int rule = sender->getTestisInfo().nCutRule;
    // On a line of 10 segments, rule 2 cuts above a damage of 10 and rule 3 above 20. The cut is
    // at the sender itself, so units further along go on to the target.
    if ((rule == 3 && damage > 2.0f * m_fSegments) || (rule == 2 && damage > m_fSegments)) {
        disconnect(sender->getPosition());
    }
}

PT_LINE ConnectTestis::getLine() const { return PT_LINE{m_pFrom->getPosition(), m_pTo->getPosition()}; }

int ConnectTestis::getCase() {
    // Worked out on each call, because either base can change camp while the line stands.
    m_nCase = m_pFrom->getTestisType() == m_pTo->getTestisType() ? 1 : 0;
    return m_nCase;
}
