// The computer camps' decision: the first turn, the mode and target-rule table with its fallback,
// the growth conditions and the 10 s limit, and the pickers.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleFieldSupport.h"
#include "battle/AITestis.h"
#include "battle/ConnectTestis.h"
#include "battle/IngameLogicMgr.h"
#include "engine/platform/SystemSeam.h"

namespace {

// Builds small fields by hand, asks one computer base to decide, and compares the base it returns
// by a short label. make() puts each base into the node tree, the shared IngameLogicMgr registry
// and m_names; turn() sets the first-turn flag and the timer before it calls decide(), and name()
// maps the returned pointer back to its label. Tree, registry and m_names have to change together,
// so a test that builds several fields in a row empties all three before the next one.
class ComputerCampTest : public bftest::SceneFixture {
protected:
    void SetUp() override {
        bftest::SceneFixture::SetUp();
        // A fixed seed makes the draws of the random target rules repeat from run to run.
        m_random = std::make_unique<engine::sys::ScopedRandomSource>(engine::sys::SeededRandom(7));
    }
    void TearDown() override {
        // The seeded source goes before the base fixture is torn down, the reverse of the order in
        // SetUp().
        m_random.reset();
        bftest::SceneFixture::TearDown();
    }
    AITestis* make(const char* name, TESTIS_TYPE camp, float x, float y, int count, int mode = 1, int rule = 1,
                   int grow = 1) {
        TESTIS_INFO info;
        info.nX = static_cast<int>(x);
        info.nY = static_cast<int>(y);
        info.nClass = 7;
        info.nStartCnt = count;
        info.nNeutralCnt = count;
        info.nCaptureCnt = 5;
        // Neutral bases get no tadpole type; the other camps share type 1, so in these tests camps
        // differ only by position, count and rules.
        info.nTadpoleType = camp == TESTIS_TYPE_NEUTRAL ? TADPOLE_TYPE_NONE : 1;
        info.nAIMode = mode;
        info.nAtkType = 1;
        info.nTargetRule = rule;
        info.nGrowCond = grow;
        AITestis* base = AITestis::createTestis(camp, info);
        m_root->addChild(base);
        // decide() is given the registry's list, so a base that was only in the node tree would
        // not be a candidate.
        IngameLogicMgr::getInstance()->addTestis(base);
        m_names.emplace_back(base, name);
        return base;
    }
    // A null decision reads "none" and a pointer that make() did not record reads "?", so a failed
    // check still prints something readable.
    std::string name(const Testis* base) const {
        for (const auto& [b, n] : m_names) {
            if (b == base) return n;
        }
        return base ? "?" : "none";
    }
    // One later turn of `base` with its timer at `timer`.
    std::string turn(AITestis* base, float timer = 5.0f) {
        // A first turn ignores mode and rule, so the flag has to be down for the table to be
        // tested at all.
        base->setFirstAI(false);
        base->setAITime(timer);
        return name(base->decide(IngameLogicMgr::getInstance()->getVecTestis()));
    }

    std::unique_ptr<engine::sys::ScopedRandomSource> m_random;
    std::vector<std::pair<const Testis*, std::string>> m_names;
};

// The deciding base C, its allies A1 (near) and A2 (far), enemies P1 (near, 30 units), P2 (far,
// 5 units) and the neutral N (10 units).
TEST_F(ComputerCampTest, ModeAndTargetRuleChooseTheCandidateWithTheNearestEnemyAsFallback) {
    struct Case {
        int mode, rule;
        std::vector<std::string> allowed; // any of these
    };
    // Distances from C are A1 100, P1 150, N 250, A2 400 and P2 400. So {1, 1} gives P1 as the
    // nearest enemy and {1, 2} gives P2 with its 5 units. {2, 3} finds no attacked ally, as no
    // lines exist, and falls back to P1; {1, 3} and {3, 1} choose nobody.
    const std::vector<Case> cases = {
        {1, 1, {"P1"}},           {1, 2, {"P2"}},       {1, 4, {"P1", "P2", "N"}}, {1, 3, {"none"}},
        {2, 1, {"A1"}},           {2, 3, {"P1"}},       {2, 4, {"A1", "A2"}},      {2, 5, {"P1"}},
        {3, 1, {"none"}},
    };
    for (const Case& c : cases) {
        IngameLogicMgr::getInstance()->clear();
        m_root->removeAllChildrenWithCleanup(true);
        // name() returns the first match, so an entry left from the last case could mislabel a new
        // base that was given the same address.
        m_names.clear();
        AITestis* self = make("C", TESTIS_TYPE_COM2, 500, 300, 20, c.mode, c.rule);
        make("A1", TESTIS_TYPE_COM2, 600, 300, 20);
        make("A2", TESTIS_TYPE_COM2, 900, 300, 20);
        make("P1", TESTIS_TYPE_USER, 350, 300, 30);
        make("P2", TESTIS_TYPE_USER, 100, 300, 5);
        make("N", TESTIS_TYPE_NEUTRAL, 500, 550, 10);
        // Several rounds let a random rule draw different candidates; each has to be in the
        // allowed list.
        for (int round = 0; round < 5; ++round) {
            const std::string got = turn(self);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), got), c.allowed.end())
                << "mode " << c.mode << " rule " << c.rule << " gave " << got;
        }
    }
}

TEST_F(ComputerCampTest, FirstTurnGoesForTheNearestEnemyWhateverTheRules) {
    // Mode 3 and the 9s would choose nobody on a later turn. A1 is only 20 away but an ally; among
    // the enemies N at 80 beats P1 at 150 and K at 200.
    AITestis* self = make("C", TESTIS_TYPE_COM2, 500, 300, 20, 3, 9, 9);
    make("A1", TESTIS_TYPE_COM2, 520, 300, 20);
    make("N", TESTIS_TYPE_NEUTRAL, 420, 300, 10);
    make("P1", TESTIS_TYPE_USER, 350, 300, 30);
    make("K", TESTIS_TYPE_COM3, 700, 300, 30);
    ASSERT_TRUE(self->getFirstAI());
    // The timer is set directly because turn() would clear the first-turn flag.
    self->setAITime(5.0f);
    EXPECT_EQ(name(self->decide(IngameLogicMgr::getInstance()->getVecTestis())), "N");
    // The first decision uses up the flag and restarts the timer.
    EXPECT_FALSE(self->getFirstAI());
    EXPECT_FLOAT_EQ(self->getAITime(), 0.0f);
}

TEST_F(ComputerCampTest, SupportRulesSkipAnAllySendingHereAndAskTheLinesWhoIsAttacked) {
    AITestis* self = make("C", TESTIS_TYPE_COM2, 500, 300, 20, 2, 1);
    AITestis* a1 = make("A1", TESTIS_TYPE_COM2, 600, 300, 20);
    AITestis* a2 = make("A2", TESTIS_TYPE_COM2, 900, 300, 20);
    AITestis* p1 = make("P1", TESTIS_TYPE_USER, 350, 300, 30);
    AITestis* p2 = make("P2", TESTIS_TYPE_USER, 100, 300, 30);
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    registry->addConnectTestis(a1, self, m_root);
    ASSERT_EQ(registry->getVecConnectTestis().size(), 1u);
    // A1, the nearest ally, already sends to C and is skipped. The answer is the nearest enemy P1,
    // not the farther ally A2.
    EXPECT_EQ(turn(self), "P1");

    // Attacked ally: a cut line no longer counts, an uncut one does, whatever the flag says.
    AITestis* helper = make("H", TESTIS_TYPE_COM2, 520, 200, 20, 2, 3);
    registry->addConnectTestis(p1, a2, m_root);
    registry->addConnectTestis(p2, a2, m_root);
    ConnectTestis* first = registry->hasConnect(p1, a2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(registry->hasConnect(p2, a2), nullptr);
    first->disconnect(p1->getPosition());
    // P2's line to A2 is still uncut, so the flag now disagrees with the lines and the check below
    // shows which of them counts.
    a2->setIsAttacked(false); // what the cut did to the flag
    EXPECT_EQ(turn(helper), "A2");
    registry->hasConnect(p2, a2)->disconnect(p2->getPosition());
    // With both enemy lines cut no ally is attacked, and the fallback is P1, about 197 from H
    // against about 432 for P2.
    EXPECT_EQ(turn(helper), "P1");
}

TEST_F(ComputerCampTest, GrowthConditionHoldsTheDecisionUntilTenSeconds) {
    struct Case {
        int grow;
        bool acceptsAtOnce;
    };
    // Condition 1 lets the base choose at once; 2, 3 and 4 are not met by this freshly made base.
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false}}) {
        IngameLogicMgr::getInstance()->clear();
        m_root->removeAllChildrenWithCleanup(true);
        m_names.clear();
        AITestis* self = make("C", TESTIS_TYPE_COM2, 500, 300, 20, 1, 1, c.grow);
        make("P1", TESTIS_TYPE_USER, 350, 300, 30);
        EXPECT_EQ(turn(self, 5.0f), c.acceptsAtOnce ? "P1" : "none") << c.grow;
        if (!c.acceptsAtOnce) {
            EXPECT_FLOAT_EQ(self->getAITime(), 5.0f); // keeps running: asked again next frame
            // The limit is strict: at exactly 10 s the condition still holds the base back, just
            // above it the condition is dropped.
            EXPECT_EQ(turn(self, 10.0f), "none");
            EXPECT_EQ(turn(self, 10.01f), "P1");
        }
        // Either way the last turn made a choice, and a choice sets the timer to zero.
        EXPECT_FLOAT_EQ(self->getAITime(), 0.0f);
    }
}

TEST_F(ComputerCampTest, ABaseWithNobodyToChooseStaysSilentAndResetsItsTimerAtTenSeconds) {
    AITestis* self = make("C", TESTIS_TYPE_COM2, 500, 300, 20, 2, 4);
    // The base is alone in the list, so null from the three pickers also shows that none of them
    // returns the asking base itself.
    EXPECT_EQ(self->getRandomTestis(IngameLogicMgr::getInstance()->getVecTestis(), true), nullptr);
    EXPECT_EQ(self->getFewTestis(IngameLogicMgr::getInstance()->getVecTestis()), nullptr);
    EXPECT_EQ(self->getAttackedOurTestis(IngameLogicMgr::getInstance()->getVecTestis()), nullptr);
    self->setFirstAI(true);
    self->setAITime(5.0f);
    // Even a first turn returns null when there is no enemy to go for.
    EXPECT_EQ(self->decide(IngameLogicMgr::getInstance()->getVecTestis()), nullptr);
    EXPECT_EQ(turn(self, 7.0f), "none");
    // An empty turn below the limit leaves the timer alone; past 10 s it is reset although nobody
    // was chosen.
    EXPECT_FLOAT_EQ(self->getAITime(), 7.0f);
    EXPECT_EQ(turn(self, 10.5f), "none");
    EXPECT_FLOAT_EQ(self->getAITime(), 0.0f);
}

} // namespace
