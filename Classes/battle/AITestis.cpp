// Creation of battle bases, the computer camps' decision and its target pickers.
#include "battle/AITestis.h"

#include "battle/ConnectTestis.h"
#include "battle/IngameLogicMgr.h"
#include "DRULib/DRULib.h"
#include "engine/platform/SystemSeam.h"

namespace {

// One of `count` (> 0) chosen by the game's random source.
size_t pick(size_t count) { return static_cast<size_t>(engine::sys::rand()) % count; }

// The comparison is exact, so a base is full only when its count equals the maximum: 39.5 of 40
// still counts as having room.
bool notFull(const Testis* base) { return base->getTestisCnt() != static_cast<float>(base->getMaxCnt()); }

} // namespace

AITestis* AITestis::createTestis(TESTIS_TYPE camp, const TESTIS_INFO& info) {
    AITestis* base = new AITestis();
    // Until autorelease() is reached the creator still owns the base, so a failed set-up has to
    // release it here.
    if (!base->init() || !base->initTestis(camp, info)) {
        base->release();
        return nullptr;
    }
    base->autorelease();
    return base;
}

bool AITestis::isPossibleAttack() { return Testis::isPossibleAttack(); }

Testis* AITestis::comAI(const std::vector<Testis*>& bases) {
    IngameComAI* rules = IngameLogicMgr::getInstance()->getComAI();
    // With AITestisRules installed this comes back to decide() on the same base; the detour lets
    // the registry choose which rules answer.
    return rules ? rules->comAI(this, bases) : nullptr;
}

bool AITestis::isCandidate(const Testis* base, bool enemy) const {
    if (!base || base == this) return false;
    // Camps are compared by type alone, so every base of another type is an enemy, whatever that
    // type is.
    return enemy ? base->getTestisType() != getTestisType() : base->getTestisType() == getTestisType();
}

Testis* AITestis::getRandomTestis(const std::vector<Testis*>& bases, bool enemy) {
    std::vector<Testis*> candidates;
    for (Testis* base : bases) {
        if (isCandidate(base, enemy)) candidates.push_back(base);
    }
    // pick() takes a remainder by the count, so an empty list has to leave before it.
    if (candidates.empty()) return nullptr;
    return candidates[pick(candidates.size())];
}

Testis* AITestis::getMinimumDistanceTestis(const std::vector<Testis*>& bases, bool enemy) {
    // The random start settles ties. If it lies 120 away, another base also 120 away does not
    // replace it, because only a strictly smaller distance does. If it lies 200 away, the first of
    // the two in list order wins.
    Testis* best = getRandomTestis(bases, enemy);
    if (!best) return nullptr;
    DRULib* geometry = DRULib::getInstance();
    float nearest = geometry->pt2ptDistance(getPosition(), best->getPosition());
    for (Testis* base : bases) {
        if (!isCandidate(base, enemy)) continue;
        const float d = geometry->pt2ptDistance(getPosition(), base->getPosition());
        if (d < nearest) {
            nearest = d;
            best = base;
        }
    }
    return best;
}

Testis* AITestis::getAttackedOurTestis(const std::vector<Testis*>& bases) {
    // The attacked flag drops at any cut although another enemy line may still aim at the base: ask
    // the lines themselves.
    const std::vector<ConnectTestis*> lines = IngameLogicMgr::getInstance()->getVecConnectTestis();
    std::vector<Testis*> candidates;
    for (Testis* base : bases) {
        if (!isCandidate(base, false)) continue;
        for (ConnectTestis* line : lines) {
            // Only the receiving end of a line is looked at: a base that sends a line and is
            // answered on it does not count as attacked through that line.
            if (line && !line->getIsDisconnect() && line->getTo() == base && line->getFrom() &&
                line->getFrom()->getTestisType() != base->getTestisType()) {
                candidates.push_back(base);
                // One line is enough. Going on would list a base once per attacker and raise its
                // chance in the draw.
                break;
            }
        }
    }
    if (candidates.empty()) return nullptr;
    return candidates[pick(candidates.size())];
}

Testis* AITestis::getFewTestis(const std::vector<Testis*>& bases) {
    // As in the distance picker, the random start wins ties: among enemies with equal counts it
    // stays, since only a strictly smaller count replaces it.
    Testis* fewest = getRandomTestis(bases, true);
    if (!fewest) return nullptr;
    for (Testis* base : bases) {
        if (isCandidate(base, true) && base->getTestisCnt() < fewest->getTestisCnt()) fewest = base;
    }
    return fewest;
}

bool AITestis::growthAccepts() const {
    switch (getTestisInfo().nGrowCond) {
    case 1: return true;
    // With a start shape of 1, condition 2 needs a shape above 1 and condition 3 one of at least
    // 3.
    case 2: return getTestisShape() > getStartShape();
    case 3: return getTestisShape() >= getStartShape() + 2;
    default: return false;
    }
}

Testis* AITestis::decide(const std::vector<Testis*>& bases) {
    // The first turn skips both isPossibleAttack() and the growth condition. The flag is cleared
    // even when no enemy was found, so this branch runs once until the flag is set again.
    if (getFirstAI()) {
        Testis* target = getMinimumDistanceTestis(bases, true);
        setFirstAI(false);
        setAITime(0.0f);
        return target;
    }
    // Restarting the timer here means the 10 s of holding back are counted only from the moment an
    // attack is possible.
    if (!isPossibleAttack()) {
        setAITime(0.0f);
        return nullptr;
    }
    const TESTIS_INFO& info = getTestisInfo();
    Testis* candidate = nullptr;
    if (info.nAIMode == 2) {
        Testis* ally = nullptr;
        switch (info.nTargetRule) {
        case 4:
            ally = getRandomTestis(bases, false);
            break;
        case 3:
            ally = getAttackedOurTestis(bases);
            break;
        case 1:
            ally = getMinimumDistanceTestis(bases, false);
            // A nearest ally that hasConnect() reports as linked is dropped, not replaced by the
            // next nearest; the choice then falls through to the nearest enemy.
            if (ally && IngameLogicMgr::getInstance()->hasConnect(ally, this)) ally = nullptr;
            break;
        default:
            break;
        }
        // Mode 2 helps an ally with room first. No ally, or a full one, turns the decision into an
        // attack on the nearest enemy.
        candidate = ally && notFull(ally) ? ally : getMinimumDistanceTestis(bases, true);
    } else if (info.nAIMode == 1) {
        // A rule without a case here, such as 3, leaves the candidate null.
        switch (info.nTargetRule) {
        case 4: candidate = getRandomTestis(bases, true); break;
        case 2: candidate = getFewTestis(bases); break;
        case 1: candidate = getMinimumDistanceTestis(bases, true); break;
        default: break;
        }
    }
    // A null candidate does not restart the timer here; it goes on to the 10 s test below, which
    // then returns null as well.
    if (candidate && growthAccepts()) {
        setAITime(0.0f);
        return candidate;
    }
    // Held back: asked again next frame, until the timer passes 10 s.
    if (getAITime() <= kLatestTurn) return nullptr;
    setAITime(0.0f);
    return candidate;
}

AITestisRules* AITestisRules::getInstance() {
    static AITestisRules rules;
    return &rules;
}

Testis* AITestisRules::comAI(AITestis* base, const std::vector<Testis*>& bases) {
    return base ? base->decide(bases) : nullptr;
}
