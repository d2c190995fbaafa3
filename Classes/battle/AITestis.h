// The class of every base of a battle, the player's included: a base with the computer camps'
// decision and the target pickers it uses.
#pragma once

#include <vector>

#include "battle/AtkAbleTestis.h"
#include "battle/IngameLogicMgrHooks.h"

class AITestis : public AtkAbleTestis {
public:
    // Seconds of the computer timer after which a held-back decision is taken anyway.
    static constexpr float kLatestTurn = 10.0f;

    // A new, set-up, autoreleased base of `camp` from its stage record; null on failure.
    static AITestis* createTestis(TESTIS_TYPE camp, const TESTIS_INFO& info);

    bool isPossibleAttack() override;

    // One decision of a computer base over the battle's base list (a copy of the registry's): the
    // target to send units to, or null. Asks the registry's computer rules (null without them).
    Testis* comAI(const std::vector<Testis*>& bases);
    // The game's own decision: the first turn goes for the nearest enemy; later ones pick by the
    // record's mode and target rule, held back by its growth condition for up to 10 s.
    Testis* decide(const std::vector<Testis*>& bases);

    // Pickers. Candidates are the other bases of another camp (`enemy`) or of this camp, in list order.
    Testis* getRandomTestis(const std::vector<Testis*>& bases, bool enemy);
    // From a random candidate, every strictly nearer one of the same kind, in list order.
    Testis* getMinimumDistanceTestis(const std::vector<Testis*>& bases, bool enemy);
    // A random base of this camp (other than this one) that an uncut enemy line is aimed at.
    Testis* getAttackedOurTestis(const std::vector<Testis*>& bases);
    // From a random enemy, every enemy with strictly fewer units, in list order.
    Testis* getFewTestis(const std::vector<Testis*>& bases);

protected:
    AITestis() = default;

private:
    bool isCandidate(const Testis* base, bool enemy) const;
    // The growth condition of the record accepts acting now.
    bool growthAccepts() const;
};

// The computer decisions of the game, installed in the registry for the process.
class AITestisRules : public IngameComAI {
public:
    static AITestisRules* getInstance();
    Testis* comAI(AITestis* base, const std::vector<Testis*>& bases) override;
};
