// Lines and unit traffic: growth, the impact, emission, arrivals, cuts, head-on collisions,
// confrontations and their withdrawal, and the lines-in-use count of each end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "BattleFixture.h"
#include "battle/ConnectTestis.h"
#include "Manager/HueSprite.h"
#include "battle/TadpoleNode.h"

using namespace battletest;

namespace {

// Fixture for tests that step real bases and lines frame by frame and read the counts of both
// ends. The expected counts are exact sums of arrivals and hits, which holds because SetUp makes
// production so slow that no base gains a unit by itself during a test. Shared state sits in
// singletons (the line registry, the stat tables, the game speed), so tests with several cases
// clear the registry before building the next pair of bases.
class ConnectTestisTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // No production: counts change only through the lines.
        for (TESTIS_STAT& row : DefaultData::getInstance()->vecTestisStat) row.fProduceTime = 1.0e6f;
    }

    // Units of a line as strong references (units may leave the lists while a test holds them).
    static std::vector<engine::RefPtr<TadpoleNode>> unitsOf(const std::vector<TadpoleNode*>& list) {
        // Each raw pointer in the line's list is copied into a counted reference. The result is a
        // snapshot: later changes to the line's list do not alter it, and the units in it can
        // still be asked for their state after the line has dropped them.
        return std::vector<engine::RefPtr<TadpoleNode>>(list.begin(), list.end());
    }
    // A confrontation: `to` answers on the line from `from`; each side has emitted `units` units.
    ConnectTestis* confrontation(Testis* from, Testis* to, int units) {
        ConnectTestis* line = requestLine(from, to);
        // The answer also takes one of the lines of `to` if it has one free, so both ends hold
        // this line from here on.
        line->setConfront(true, to);
        for (int i = 0; i < units; ++i) {
            line->createBullet(from, to);
            line->createBullet(to, from);
        }
        return line;
    }
    // Every line's units have finished their moves.
    void settle(int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !IngameLogicMgr::getInstance()->getVecConnectTestis().empty(); ++i) {
            frames(1);
        }
    }
};

TEST_F(ConnectTestisTest, A400PointLineGrowsTwentySegmentsAndStrikesWithTheLast) {
    struct Case {
        int index;
        float frameTime;
        int framesPerSegment; // a segment needs more than 0.05 battle seconds
    };
    // The frame times are powers of two, so they add up without rounding. At index 0, 0.0625
    // passes the 0.05 limit in one frame, while 0.03125 needs two. At index 2 a frame of 0.015625
    // is enough, which requires the speed setting to scale time by more than 3.2.
    for (Case c : {Case{0, 0.0625f, 1}, Case{0, 0.03125f, 2}, Case{2, 0.015625f, 1}}) {
        IngameLogicMgr::getInstance()->clear();
        GameInfoMgr::getInstance()->setIngameSpd(true, c.index);
        // Declared before the recorder that writes to it, so it is destroyed after the recorder at
        // the end of each case.
        std::vector<std::string> journal;
        ScopedRecordingViews views(&journal);
        AITestis* from = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 30));
        AITestis* to = addBase(TESTIS_TYPE_NEUTRAL, record(500, 300, 5, 10));
        ConnectTestis* line = requestLine(from, to);
        ASSERT_NE(line, nullptr);
        // A segment covers 20 points: 400 / 20 = 20. Other tests rely on the same ratio when they
        // wait 10 frames of 0.0625 for a 200-point line.
        EXPECT_FLOAT_EQ(line->getSegments(), 20.0f);
        EXPECT_NEAR(line->getAngle(), 0.0f, 1e-4f) << "straight to the right";
        // Drops what building the bases and the line recorded, so the counts below cover growth
        // alone.
        journal.clear();

        // Stops one segment short of the end to show that the impact is not reported early.
        frames(19 * c.framesPerSegment, c.frameTime);
        EXPECT_EQ(line->getGrowCnt(), 19) << c.index << " " << c.frameTime;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "impact 1"), 0);
        frames(c.framesPerSegment, c.frameTime);
        EXPECT_EQ(line->getGrowCnt(), 20);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "impact 1"), 1) << "the impact comes with the 20th";
        ASSERT_NE(line->getPipe(), nullptr);
        // The pipe is scaled for half a segment more than has grown: 400 / 300 / 20 is 0.06667 per
        // segment, and 20.5 of them give 1.3667 instead of 1.3333 for the bare length.
        EXPECT_NEAR(line->getPipe()->getScaleX(), 400.0f / 300.0f / 20.0f * 20.5f, 1e-5f);
        // Time for at least 20 more segments, even at two frames each, so a counter that ran past
        // the end or a repeated impact would show.
        frames(40, c.frameTime);
        EXPECT_EQ(line->getGrowCnt(), 20);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "impact 1"), 1) << "one impact per line";
    }
}

// Checks both sides of the limit, which is strict and works on fractions: exactly 3 stays silent
// and 3.5 already sends.
TEST_F(ConnectTestisTest, ASenderEmitsOnlyAboveThreeUnits) {
    struct Case {
        float count;
        bool emits;
    };
    for (Case c : {Case{3.0f, false}, Case{3.5f, true}, Case{12.0f, true}}) {
        IngameLogicMgr::getInstance()->clear();
        AITestis* from = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 3));
        // The base starts with 3 units and the rest is added afterwards, which allows the
        // fractional 3.5. For the first case this adds 0 and leaves the count on the limit.
        from->addTestisCnt(c.count - 3.0f, from);
        AITestis* to = addBase(TESTIS_TYPE_NEUTRAL, record(300, 300, 5, 50));
        ConnectTestis* line = requestLine(from, to);
        frames(10, 0.0625f); // grown: 10 segments
        ASSERT_TRUE(line->isGrown());
        // Nine frames make 0.5625 s. Eight would end on exactly 0.5 s and leave the result to how
        // the interval is compared.
        frames(9, 0.0625f); // past the 0.5 s emission interval
        EXPECT_EQ(!line->getForwardUnits().empty(), c.emits) << c.count;
        EXPECT_FLOAT_EQ(from->getTestisCnt(), c.count) << "emission itself costs the sender nothing";
    }
}

// One sender feeds a friendly and a neutral base at the same time, so both effects of an arrival
// are measured on units of the same class. The number of arrivals is not fixed; it is worked out
// from the change in each count and must come out whole.
TEST_F(ConnectTestisTest, FriendlyUnitsReinforceByTheirClassAndEnemyUnitsDamage) {
    AITestis* from = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 20, 4));
    AITestis* ally = addBase(TESTIS_TYPE_USER, record(300, 300, 5, 5));
    AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, record(100, 500, 5, 40));
    ConnectTestis* toAlly = requestLine(from, ally);
    ConnectTestis* toNeutral = requestLine(from, neutral);
    ASSERT_TRUE(toAlly && toNeutral);
    frames(400);
    // Row 3 belongs to class 4, the last argument of the sender's record: the table counts from 0
    // and the classes from 1. The amount comes from the sender's class, not from that of the base
    // being reinforced.
    const float assist = DefaultData::getInstance()->vecTadpoleStat[3].fStat[7];
    // Dividing the gain by the amount per arrival gives the number of arrivals. A wrong amount
    // would leave a fraction here, which the rounding check below catches.
    const float arrivedAtAlly = (ally->getTestisCnt() - 5.0f) / assist;
    EXPECT_GT(arrivedAtAlly, 3.0f);
    EXPECT_NEAR(arrivedAtAlly, std::round(arrivedAtAlly), 1e-3f) << "every arrival adds the class's assist amount";
    const float arrivedAtNeutral = 40.0f - neutral->getTestisCnt();
    EXPECT_GT(arrivedAtNeutral, 3.0f);
    EXPECT_NEAR(arrivedAtNeutral, std::round(arrivedAtNeutral), 1e-3f) << "every arrival takes one unit's damage";
    // The neutral base also books the loss against the camp that caused it, as a negative number:
    // after 6 arrivals of damage 1 the player's points stand at -6.
    EXPECT_FLOAT_EQ(neutral->getCampPoint(TESTIS_TYPE_USER), -arrivedAtNeutral);
}

// Cuts a line between two bases of the player, so a unit adds to the count whichever way it is
// sent. The split is worked out from the positions before the cut and then compared with what each
// base gained.
TEST_F(ConnectTestisTest, ACutSendsUnitsBeforeThePointHomeAndTheRestOn) {
    DefaultData::getInstance()->vecTadpoleStat[0].fStat[1] = 15.0f; // slow units crowd the line
    AITestis* from = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 20));
    AITestis* to = addBase(TESTIS_TYPE_USER, record(500, 300, 5, 5));
    ConnectTestis* line = requestLine(from, to);
    frames(260); // grown, and units spread along the line
    // Taken before the cut, because the cut redirects the units and they leave the line as they
    // arrive.
    const auto units = unitsOf(line->getForwardUnits());
    ASSERT_GT(units.size(), 3u);
    const engine::Point middle(300.0f, 300.0f);
    int home = 0;
    // The cut point lies 200 points from the sender, so a unit at that distance or nearer counts
    // as before the cut. The comparison yields 0 or 1, which is added up directly.
    for (const auto& unit : units) home += unit->getPosition().distance(from->getPosition()) <= 200.0f;
    const int on = static_cast<int>(units.size()) - home;
    // Both groups must have units, otherwise one of the two sums at the end would hold without
    // testing anything.
    ASSERT_GT(home, 0);
    ASSERT_GT(on, 0);
    // Read right before the cut, so units that arrived during growth and emission are already
    // included and the differences below come from the cut alone.
    const float fromBefore = from->getTestisCnt();
    const float toBefore = to->getTestisCnt();

    line->disconnect(middle);
    EXPECT_EQ(line->getPipe(), nullptr);
    // The sender gets its line back at the moment of the cut, while the units are still
    // travelling.
    EXPECT_EQ(from->getConnectCnt(), 0);
    settle();
    EXPECT_TRUE(IngameLogicMgr::getInstance()->getVecConnectTestis().empty()) << "an empty cut line is removed";
    EXPECT_FLOAT_EQ(from->getTestisCnt(), fromBefore + static_cast<float>(home)) << "a unit come home adds 1";
    // Units sent on reinforce by their class's amount, 1.01 here, whereas a returning unit counts
    // a plain 1. With 2 units sent on, the target gains 2.02.
    EXPECT_NEAR(to->getTestisCnt(), toBefore + static_cast<float>(on) * 1.01f, 1e-3f);
}

TEST_F(ConnectTestisTest, HeadOnCollisionsCostEachBaseTheOtherSidesDamage) {
    struct Case {
        int forwardAni;
        int forwardCount;
        int backwardAni;
        int backwardCount;
        bool collide;
    };
    // Animation 2 marks a unit that is already dying and keeps it out of collisions. Animation 1
    // lets a unit collide if its own side has more than two units on the line: {1, 2, 0, 1} gives
    // no hit and {1, 3, 0, 1} does. The other values used, 0 and 6, put no condition on the hit.
    const Case cases[] = {
        {0, 1, 0, 1, true},  {2, 1, 0, 1, false}, {0, 1, 2, 1, false}, {1, 2, 0, 1, false},
        {1, 3, 0, 1, true},  {0, 1, 1, 2, false}, {0, 1, 1, 3, true},  {6, 1, 6, 1, true},
    };
    for (const Case& c : cases) {
        IngameLogicMgr::getInstance()->clear();
        AITestis* from = addBase(TESTIS_TYPE_USER, record(100, 300, 11, 60));
        // The far base sends units of class 3, unlike the near base, so mixing up which side's
        // damage goes to which base can show in the counts.
        AITestis* to = addBase(TESTIS_TYPE_COM2, record(500, 300, 11, 60, 3));
        ConnectTestis* line = requestLine(from, to);
        for (int i = 0; i < c.forwardCount; ++i) line->createBullet(from, to);
        for (int i = 0; i < c.backwardCount; ++i) line->createBullet(to, from);
        // The first unit of each side meets the other's first; the rest wait far apart.
        const auto forward = unitsOf(line->getForwardUnits());
        const auto backward = unitsOf(line->getBackwardUnits());
        for (std::size_t i = 0; i < forward.size(); ++i) {
            // Stops the travel action so that the unit stays where the test puts it.
            forward[i]->stopAllActions();
            // Forward units stand at x = 300, 200, 100 and backward units at 310, 410, so the two
            // at index 0 are 10 points apart and the other pairs at least 100.
            forward[i]->setPosition(300.0f - 100.0f * static_cast<float>(i), 300.0f);
        }
        for (std::size_t i = 0; i < backward.size(); ++i) {
            backward[i]->stopAllActions();
            backward[i]->setPosition(310.0f + 100.0f * static_cast<float>(i), 305.0f);
        }
        forward[0]->setSelectedAni(c.forwardAni);
        backward[0]->setSelectedAni(c.backwardAni);
        // Both damages are read before the pass, while the units still have the state the test
        // gave them.
        const float damageOfForward = forward[0]->getDamage();
        const float damageOfBackward = backward[0]->getDamage();

        // A step of zero time runs the collision pass without growth or emission, so the counts
        // can change through collisions alone.
        line->update(0.0f);
        // A unit set to animation 2 reports itself as dying from the start. The extra condition
        // leaves it out, so that only a death caused by this pass is compared.
        EXPECT_EQ(forward[0]->isDying() && c.forwardAni != 2, c.collide) << c.forwardAni << "/" << c.forwardCount;
        EXPECT_EQ(backward[0]->isDying() && c.backwardAni != 2, c.collide) << c.backwardAni << "/" << c.backwardCount;
        EXPECT_FLOAT_EQ(from->getTestisCnt(), c.collide ? 60.0f - damageOfBackward : 60.0f);
        EXPECT_FLOAT_EQ(to->getTestisCnt(), c.collide ? 60.0f - damageOfForward : 60.0f);
        // Dying units stay on the line until their death animation ends, and never meet again.
        line->update(0.0f);
        EXPECT_FLOAT_EQ(from->getTestisCnt(), c.collide ? 60.0f - damageOfBackward : 60.0f);
    }
}

// Compares the line's collision pass with a simple double loop over the same units. Who meets whom
// depends on list order, so a faster search along the axis has to give the same pairs and not just
// some set of overlaps.
TEST_F(ConnectTestisTest, TheSweepFindsTheSameHeadOnPairsAsThePlainWalk) {
    // A fixed seed makes each run place the same units. The order of the draws matters too: an
    // extra draw in `place` shifts every later layout.
    engine::sys::SeededRandom dice(99);
    for (int round = 0; round < 16; ++round) {
        IngameLogicMgr::getInstance()->clear();
        // Lines across and up the field: the sweep runs along the line's main axis.
        const bool upright = round % 2 == 1;
        // The bases start with 105 units and at most 43 backward units exist in a round, so the
        // sender cannot be emptied and no capture cuts the line in the middle of the pass. Both
        // ends are the player's, which shows that the two lists collide whatever their camp.
        AITestis* from = addBase(TESTIS_TYPE_USER, upright ? record(300, 20, 11, 105) : record(100, 300, 11, 105));
        AITestis* to = addBase(TESTIS_TYPE_USER, upright ? record(310, 620, 11, 105) : record(700, 300, 11, 105));
        ConnectTestis* line = requestLine(from, to);
        // Forward counts run from 2 to 47 and backward counts from 1 to 43. The small rounds touch
        // the rule for animation 1: in round 0, with 2 against 1, neither side has the more than
        // two units it needs.
        const int forwardCount = 2 + round * 3;
        const int backwardCount = 1 + (round * 7) % 45;
        for (int i = 0; i < forwardCount; ++i) line->createBullet(from, to);
        for (int i = 0; i < backwardCount; ++i) line->createBullet(to, from);
        const auto forward = unitsOf(line->getForwardUnits());
        const auto backward = unitsOf(line->getBackwardUnits());
        // Units crowd a small stretch of the line, a few of them dying or in the path animation.
        auto place = [&](TadpoleNode* unit) {
            unit->stopAllActions();
            // Along the line units fall between 300 and 420, across it between 285 and 315. The
            // tight area yields many overlaps, including units that touch several others.
            const float along = static_cast<float>(dice() % 12000) / 100.0f + 300.0f;
            const float across = static_cast<float>(dice() % 3000) / 100.0f + 285.0f;
            unit->setPosition(upright ? across : along, upright ? along : across);
            const int roll = dice() % 10;
            // About one unit in ten starts as dying and one in ten in animation 1, so the pass has
            // to skip units in the middle of the crowd.
            unit->setSelectedAni(roll == 0 ? 2 : roll == 1 ? 1 : 0);
        };
        for (const auto& unit : forward) place(unit.get());
        for (const auto& unit : backward) place(unit.get());

        // The expected pairs, by the plain walk over the state before the pass.
        std::vector<int> forwardAni, backwardAni;
        // The animations are saved because the pass changes those of the units it kills; they are
        // needed both for the expected pairs and for the checks afterwards.
        for (const auto& unit : forward) forwardAni.push_back(unit->m_nSelectedAni);
        for (const auto& unit : backward) backwardAni.push_back(unit->m_nSelectedAni);
        auto eligible = [](int ani, std::size_t size) { return ani != 2 && (ani != 1 || size > 2); };
        std::set<std::size_t> deadForward, deadBackward;
        // Forward units choose in list order, and each takes the first backward unit that is still
        // free. If the first forward unit overlaps backward units 0 and 1, it takes 0 and leaves 1
        // for a later one. The break keeps a unit to a single hit.
        for (std::size_t f = 0; f < forward.size(); ++f) {
            if (!eligible(forwardAni[f], forward.size())) continue;
            for (std::size_t b = 0; b < backward.size(); ++b) {
                if (deadBackward.count(b) || !eligible(backwardAni[b], backward.size())) continue;
                if (forward[f]->boundingBox().intersectsRect(backward[b]->boundingBox())) {
                    deadForward.insert(f);
                    deadBackward.insert(b);
                    break;
                }
            }
        }

        line->update(0.0f);
        for (std::size_t f = 0; f < forward.size(); ++f) {
            EXPECT_EQ(forward[f]->isDying() && forwardAni[f] != 2, deadForward.count(f) == 1) << round << " f" << f;
        }
        for (std::size_t b = 0; b < backward.size(); ++b) {
            EXPECT_EQ(backward[b]->isDying() && backwardAni[b] != 2, deadBackward.count(b) == 1) << round << " b" << b;
        }
        // Each backward unit that dies costs the sender 1, so 7 pairs leave 98.
        EXPECT_FLOAT_EQ(from->getTestisCnt(), 105.0f - static_cast<float>(deadBackward.size()));
    }
}

// Follows the computer's reaction from request to counter-fire. Its base is full when the player's
// line arrives, so it has to cut a line of its own before it can answer; the player's base of 30
// units uses another stat row and keeps its normal limit.
TEST_F(ConnectTestisTest, AComputerTargetAnswersAGrownPlayerLineFreeingALineFirst) {
    DefaultData::getInstance()->vecTestisStat[1].nMaxLine = 1; // shape 2 holds one line
    AITestis* player = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 30));
    AITestis* com = addBase(TESTIS_TYPE_COM2, record(300, 300, 5, 20));
    AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, record(300, 500, 5, 40));
    // Held by a strong reference because this line carries no units when the computer drops it,
    // and an empty cut line is removed from the registry during the frames that follow.
    engine::RefPtr<ConnectTestis> busy(requestLine(com, neutral));
    ASSERT_FALSE(com->isPossibleAttack());
    ConnectTestis* line = requestLine(player, com);
    // The target counts as attacked from the request on, before the line has grown.
    EXPECT_TRUE(com->getIsAttacked());
    frames(10, 0.0625f); // grown
    frames(2, 0.0625f);
    EXPECT_TRUE(busy->getIsDisconnect()) << "the computer base dropped its newest line";
    EXPECT_TRUE(line->getIsConfront()) << "and answers on the player's line";
    EXPECT_TRUE(player->getIsAttacked());
    // The dropped line gave one back and the answer took one, so the count ends where it began.
    EXPECT_EQ(com->getConnectCnt(), 1);
    // 20 frames are 1.25 s, which covers the 0.5 s emission interval more than twice.
    frames(20, 0.0625f);
    EXPECT_FALSE(line->getBackwardUnits().empty()) << "its units run the other way";
}

// Walks one base through refused, repeated and withdrawn answers. The rule behind each step is
// that a line is given back exactly when it was taken, so the count can neither drift up nor fall
// below the lines really held.
TEST_F(ConnectTestisTest, AnAnswerWithoutAFreeLineIsNotCountedAndASecondAnswerDoesNothing) {
    DefaultData::getInstance()->vecTestisStat[1].nMaxLine = 1;
    AITestis* player = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 30));
    AITestis* com = addBase(TESTIS_TYPE_COM3, record(300, 300, 5, 20));
    AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, record(300, 500, 5, 40));
    ConnectTestis* held = requestLine(com, neutral);
    ConnectTestis* line = requestLine(player, com);
    ASSERT_EQ(com->getConnectCnt(), 1);

    line->setConfront(true, com);
    EXPECT_EQ(com->getConnectCnt(), 1) << "no free line: the answer is not counted";
    line->setConfront(true, com);
    EXPECT_EQ(com->getConnectCnt(), 1);
    // The answer took no line, so withdrawing it must return none. Giving one back here would
    // bring the count to 0 while the line to the neutral base is still connected.
    line->setConfront(false, com);
    EXPECT_EQ(com->getConnectCnt(), 1) << "its own line to the neutral base is still held and counted";
    EXPECT_FALSE(held->getIsDisconnect());

    // Frees the one line of the base, so the next answer can be counted.
    held->disconnect(neutral->getPosition());
    EXPECT_EQ(com->getConnectCnt(), 0);
    line->setConfront(true, com);
    line->setConfront(true, com);
    EXPECT_EQ(com->getConnectCnt(), 1) << "a second answer on the same line takes no second line";
    // Cutting an answered line releases it at both ends, the sender's and the answering base's.
    line->disconnect(com->getPosition());
    EXPECT_EQ(com->getConnectCnt(), 0);
    EXPECT_EQ(player->getConnectCnt(), 0);
}

// Covers what a request does when the two bases are already joined, and the two reasons for
// refusing one. A pair of bases shares a single line: the same request again reuses it, and the
// opposite request becomes an answer between enemies or a reversal within one camp.
TEST_F(ConnectTestisTest, ARequestReusesRefusesAnswersOrReverses) {
    struct Case {
        const char* name;
        TESTIS_TYPE a;
        TESTIS_TYPE b;
        bool wall;
        bool aFull;
    };
    TestWall* wall = nullptr;
    for (const Case& c : {Case{"different camps", TESTIS_TYPE_USER, TESTIS_TYPE_COM2, false, false},
                          Case{"one camp", TESTIS_TYPE_USER, TESTIS_TYPE_USER, false, false}}) {
        IngameLogicMgr::getInstance()->clear();
        AITestis* a = addBase(c.a, record(100, 300, 5, 30));
        AITestis* b = addBase(c.b, record(400, 300, 5, 30));
        ConnectTestis* line = requestLine(a, b);
        requestLine(a, b);
        EXPECT_EQ(IngameLogicMgr::getInstance()->getVecConnectTestis().size(), 1u) << c.name << ": one line";
        // Calls the registry directly for the opposite direction; the size check after it shows
        // that no second line was added.
        IngameLogicMgr::getInstance()->addConnectTestis(b, a, field);
        EXPECT_EQ(IngameLogicMgr::getInstance()->getVecConnectTestis().size(), 1u) << c.name;
        if (c.a != c.b) {
            EXPECT_TRUE(line->getIsConfront()) << c.name << ": b answers on a's line";
            EXPECT_EQ(line->getFrom(), a);
        } else {
            EXPECT_FALSE(line->getIsConfront()) << c.name;
            // Turning the line round moves its cost as well: b now holds it and a is free again.
            // The angle goes from 0 to -180 because the line now points left, from x = 400 to x =
            // 100.
            EXPECT_EQ(line->getFrom(), b) << c.name << ": the player's line turns round";
            EXPECT_EQ(b->getConnectCnt(), 1);
            EXPECT_EQ(a->getConnectCnt(), 0);
            EXPECT_FLOAT_EQ(line->getAngle(), -180.0f);
        }
    }
    (void)wall;

    IngameLogicMgr::getInstance()->clear();
    AITestis* a = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 30));
    AITestis* b = addBase(TESTIS_TYPE_COM2, record(400, 300, 5, 30));
    // The box covers x 240 to 260 and y 250 to 350, across the straight path at y = 300.
    TestWall* block = addWall(engine::Rect(-10, -50, 20, 100), engine::Point(250.0f, 300.0f));
    requestLine(a, b);
    EXPECT_TRUE(IngameLogicMgr::getInstance()->getVecConnectTestis().empty()) << "a wall in the way refuses it";
    // Moved clear of the paths used below, so that the next refusal can come from the line limit
    // alone.
    block->setPosition(250.0f, 400.0f);
    DefaultData::getInstance()->vecTestisStat[2].nMaxLine = 0;
    AITestis* full = addBase(TESTIS_TYPE_USER, record(100, 100, 5, 30));
    requestLine(full, b);
    EXPECT_TRUE(IngameLogicMgr::getInstance()->getVecConnectTestis().empty()) << "no free line refuses it";
    // The two ends of the latest request are remembered even though the request was refused.
    EXPECT_EQ(IngameLogicMgr::getInstance()->getLastFrom(), full);
    EXPECT_EQ(IngameLogicMgr::getInstance()->getLastTo(), b);
}

// The box covers x 280 to 320 and y 290 to 310. A crossing counts when the path passes through an
// edge; meeting a corner, running along an edge or lying wholly inside does not. The path from
// (270, 280) to (290, 300) meets the box exactly at its corner (280, 290).
TEST_F(ConnectTestisTest, TheWallTestCountsOnlyProperCrossings) {
    TestWall* wall = addWall(engine::Rect(-20, -10, 40, 20), engine::Point(300.0f, 300.0f));
    struct Case {
        const char* name;
        engine::Point a;
        engine::Point b;
        bool crosses;
    };
    const Case cases[] = {
        {"through the middle", {200, 300}, {400, 300}, true},
        {"into the box only", {200, 300}, {300, 300}, true},
        {"through a corner", {270, 280}, {290, 300}, false},
        {"along an edge", {250, 310}, {350, 310}, false},
        {"inside the box", {290, 295}, {310, 305}, false},
        {"past it", {200, 340}, {400, 340}, false},
        {"up through the top", {300, 250}, {300, 350}, true},
    };
    for (const Case& c : cases) {
        PT_LINE edge{};
        EXPECT_EQ(IngameLogicMgr::getInstance()->isCrossToWall(PT_LINE{c.a, c.b}, &edge), c.crosses) << c.name;
    }
    PT_LINE edge{};
    ASSERT_TRUE(IngameLogicMgr::getInstance()->isCrossToWall(PT_LINE{{200, 300}, {400, 300}}, &edge));
    // Two edges are crossed, at x = 280 and x = 320, and the one nearer the start of the path is
    // reported. Its points are relative to the wall: -20 stands for 280 on the field.
    EXPECT_EQ(edge.ptStart, engine::Point(-20.0f, -10.0f)) << "the left edge, in wall space, is met first";
    EXPECT_EQ(edge.ptEnd, engine::Point(-20.0f, 10.0f));

    // The box is in the wall's own space: scaled by 3 it reaches 30 points up.
    wall->setScale(3.0f);
    // Scaled by 3 the box reaches from y = 270 to 330 and catches a path at 325, which the
    // unscaled box, ending at 310, would miss.
    EXPECT_TRUE(IngameLogicMgr::getInstance()->isCrossToWall(PT_LINE{{200, 325}, {400, 325}}));
    // With a scale of 0 the field cannot be mapped back into the wall's space, so this case has to
    // give a plain false instead of a result built on a division by zero.
    wall->setScale(0.0f);
    EXPECT_FALSE(IngameLogicMgr::getInstance()->isCrossToWall(PT_LINE{{200, 300}, {400, 300}}))
        << "a wall scaled to nothing blocks nothing";
}

// A computer base gives a line back below 5 units even if its shape stays the same; the player's
// base does so when it changes to a smaller shape and has fallen below 3. The cases sit close to
// the limits: 6 - 1.5 = 4.5 withdraws for the computer and 6 - 1 = 5 does not, while 10 - 8 = 2
// withdraws for the player and 10 - 2 = 8 does not.
TEST_F(ConnectTestisTest, WithdrawalFollowsTheCampsRule) {
    struct Case {
        const char* name;
        TESTIS_TYPE camp;
        int start;
        float hit;
        bool withdraws;
    };
    const Case cases[] = {
        {"computer below 5 without a new shape", TESTIS_TYPE_COM2, 6, -1.5f, true},
        {"computer still at 5", TESTIS_TYPE_COM3, 6, -1.0f, false},
        {"player below 5 without a new shape", TESTIS_TYPE_USER, 6, -1.5f, false},
        {"player shrinking below 3", TESTIS_TYPE_USER, 10, -8.0f, true},
        {"player shrinking at 8", TESTIS_TYPE_USER, 10, -2.0f, false},
    };
    for (const Case& c : cases) {
        IngameLogicMgr::getInstance()->clear();
        AITestis* base = addBase(c.camp, record(100, 300, 5, c.start));
        AITestis* first = addBase(TESTIS_TYPE_NEUTRAL, record(300, 300, 5, 40));
        AITestis* second = addBase(TESTIS_TYPE_NEUTRAL, record(300, 100, 5, 40));
        ConnectTestis* older = requestLine(base, first);
        ConnectTestis* newer = requestLine(base, second);
        ASSERT_TRUE(older && newer);
        // One hit takes back the newest line and leaves the older one, so the order of the two
        // requests above decides which pointer is expected to be cut.
        base->addTestisCnt(c.hit, first);
        EXPECT_EQ(newer->getIsDisconnect(), c.withdraws) << c.name;
        EXPECT_FALSE(older->getIsDisconnect()) << c.name << ": one line per call";
    }

    // A shape whose limit falls below the lines held gives one back.
    IngameLogicMgr::getInstance()->clear();
    DefaultData::getInstance()->vecTestisStat[0].nMaxLine = 1;
    AITestis* base = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 12));
    std::vector<ConnectTestis*> lines;
    // The three lines are requested while the base has 12 units, before the smaller shape and its
    // limit of one line apply.
    for (int i = 0; i < 3; ++i) lines.push_back(requestLine(base, addBase(TESTIS_TYPE_NEUTRAL, record(300, 100 + 100 * i, 5, 40))));
    // Two rules act in the same call: the count of lines goes from 3 to 2 for the shrink and from
    // 2 to 1 for the new limit, newest first.
    base->addTestisCnt(-4.0f, base); // 8: shrinks to shape 1, which holds one line
    EXPECT_TRUE(lines[2]->getIsDisconnect()) << "a shrink with three lines in use gives the newest back";
    EXPECT_TRUE(lines[1]->getIsDisconnect()) << "and the new shape's limit one more";
    EXPECT_FALSE(lines[0]->getIsDisconnect());
    EXPECT_EQ(base->getConnectCnt(), 1);
}

// The side that withdraws is the one that opened the line, the harder case: the line must change
// its direction and swap its unit lists, yet stay connected for the side that goes on.
TEST_F(ConnectTestisTest, WithdrawingFromAConfrontationTurnsOnlyThatSideHome) {
    AITestis* player = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 30));
    AITestis* com = addBase(TESTIS_TYPE_COM2, record(500, 300, 5, 30));
    ConnectTestis* line = confrontation(com, player, 3);
    frames(5);
    IngameLogicMgr::getInstance()->lastDisconnectWithAttacker(com);
    EXPECT_EQ(line->getFrom(), player) << "the remaining attacker becomes the sender";
    EXPECT_EQ(line->getTo(), com);
    EXPECT_FALSE(line->getIsConfront());
    EXPECT_FALSE(line->getIsDisconnect());
    EXPECT_EQ(com->getConnectCnt(), 0);
    EXPECT_EQ(player->getConnectCnt(), 1);
    for (const auto& unit : unitsOf(line->getForwardUnits())) EXPECT_EQ(unit->getCamp(), TESTIS_TYPE_USER);
    // The computer's units were forward units until the turn and are now in the backward list, all
    // three of them on their way home.
    const auto home = unitsOf(line->getBackwardUnits());
    ASSERT_EQ(home.size(), 3u);
    for (const auto& unit : home) EXPECT_EQ(unit->getCamp(), TESTIS_TYPE_COM2);
    frames(120);
    for (const auto& unit : home) {
        EXPECT_EQ(unit->getParent(), nullptr);
        // Home, unless one met a player's unit on the way (the lists still collide).
        EXPECT_TRUE(unit->isDying() || unit->getPosition() == com->getPosition());
    }
}

// Surrounds a base of one unit with two outgoing lines and one incoming, then empties it with a
// single hit. The fourth line shares its sender with the incoming one and its target with an
// outgoing one, so it shows that the cut is limited to lines touching the captured base.
TEST_F(ConnectTestisTest, ACaptureCutsEveryLineOfTheBaseInOneCallAndTestsForTheWinOnce) {
    WinCounter win;
    IngameLogicMgr::getInstance()->setWinHook(&win, &WinCounter::checkClear);
    AITestis* victim = addBase(TESTIS_TYPE_USER, record(300, 300, 5, 1));
    AITestis* left = addBase(TESTIS_TYPE_NEUTRAL, record(100, 300, 5, 40));
    AITestis* right = addBase(TESTIS_TYPE_NEUTRAL, record(500, 300, 5, 40));
    AITestis* enemy = addBase(TESTIS_TYPE_COM2, record(300, 500, 5, 30));
    ConnectTestis* out1 = requestLine(victim, left);
    ConnectTestis* out2 = requestLine(victim, right);
    ConnectTestis* in = requestLine(enemy, victim);
    ConnectTestis* other = requestLine(enemy, left);
    ASSERT_TRUE(out1 && out2 && in && other);

    victim->addTestisCnt(-1.0f, enemy);
    EXPECT_EQ(victim->getTestisType(), TESTIS_TYPE_COM2);
    EXPECT_TRUE(out1->getIsDisconnect());
    EXPECT_TRUE(out2->getIsDisconnect());
    EXPECT_TRUE(in->getIsDisconnect());
    EXPECT_FALSE(other->getIsDisconnect());
    EXPECT_EQ(win.calls, 1);
    EXPECT_EQ(victim->getConnectCnt(), 0);
    EXPECT_EQ(enemy->getConnectCnt(), 1) << "only the line to the left base is still held";
    // The hook points at the local `win`, so it has to be removed before the test returns.
    IngameLogicMgr::getInstance()->setWinHook(nullptr, nullptr);
}

// A swipe acts through the player's side of a line. An unanswered line of the player is cut, a
// confrontation loses the player's half and goes on for the other side, and lines the player does
// not send on stay as they are.
TEST_F(ConnectTestisTest, ASwipeCutsThePlayersLinesAndWithdrawsThePlayersAnswers) {
    struct Case {
        const char* name;
        TESTIS_TYPE from;
        TESTIS_TYPE to;
        bool confront;
        const char* outcome; // "cut", "withdrawn" or "kept"
    };
    const Case cases[] = {
        {"player's line", TESTIS_TYPE_USER, TESTIS_TYPE_COM2, false, "cut"},
        {"player's friendly line", TESTIS_TYPE_USER, TESTIS_TYPE_USER, false, "cut"},
        {"unanswered computer line", TESTIS_TYPE_COM2, TESTIS_TYPE_USER, false, "kept"},
        {"computer line the player answers", TESTIS_TYPE_COM3, TESTIS_TYPE_USER, true, "withdrawn"},
        {"player's line the computer answers", TESTIS_TYPE_USER, TESTIS_TYPE_COM4, true, "withdrawn"},
        {"computer against computer", TESTIS_TYPE_COM2, TESTIS_TYPE_COM3, true, "kept"},
    };
    for (const Case& c : cases) {
        IngameLogicMgr::getInstance()->clear();
        AITestis* a = addBase(c.from, record(100, 300, 5, 30));
        AITestis* b = addBase(c.to, record(500, 300, 5, 30));
        ConnectTestis* line = requestLine(a, b);
        if (c.confront) line->setConfront(true, b);
        // Touching the line with the end of a swipe is no cut.
        IngameLogicMgr::getInstance()->checkCutLine(engine::Point(300, 400), engine::Point(300, 300));
        EXPECT_FALSE(line->getIsDisconnect()) << c.name;
        EXPECT_EQ(line->getIsConfront(), c.confront) << c.name;

        IngameLogicMgr::getInstance()->checkCutLine(engine::Point(300, 400), engine::Point(300, 200));
        // A cut is tested first, because a cut line may no longer be a confrontation either and
        // would otherwise read as withdrawn.
        const std::string outcome = line->getIsDisconnect()                  ? "cut"
                                    : c.confront && !line->getIsConfront() ? "withdrawn"
                                                                             : "kept";
        EXPECT_EQ(outcome, c.outcome) << c.name;
        if (outcome == "withdrawn") {
            // Holds for both withdrawn cases: where the computer opened the line it stays the
            // sender, and where the player did the line has turned round.
            EXPECT_NE(line->getFrom()->getTestisType(), TESTIS_TYPE_USER) << c.name << ": the other side sends on";
        }
    }
}

// A cut line stays registered until its last unit is gone, so for a while the registry can hold a
// cut and a live line between the same two bases. Searches, withdrawals and swipes must pass over
// the cut one.
TEST_F(ConnectTestisTest, CutLinesStillCarryingUnitsAreNoLongerFound) {
    AITestis* player = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 30));
    AITestis* com = addBase(TESTIS_TYPE_COM2, record(500, 300, 5, 30));
    ConnectTestis* old = requestLine(player, com);
    old->createBullet(player, com);
    old->disconnect(com->getPosition());
    ASSERT_EQ(IngameLogicMgr::getInstance()->getVecConnectTestis().size(), 1u) << "its unit is still on the way";

    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    EXPECT_EQ(registry->hasConnect(player, com), nullptr);
    ConnectTestis* fresh = requestLine(player, com);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old) << "a new line replaces the cut one";
    registry->lastDisconnectWithAttacker(player);
    EXPECT_TRUE(fresh->getIsDisconnect());
    EXPECT_EQ(player->getConnectCnt(), 0);
    // With both lines already cut there is nothing left to withdraw or swipe; counting either of
    // them again would take the sender's count below 0.
    registry->lastDisconnectWithAttacker(player);
    registry->checkCutLine(engine::Point(300, 400), engine::Point(300, 200));
    EXPECT_EQ(player->getConnectCnt(), 0) << "cut lines give no line back twice";
}

TEST_F(ConnectTestisTest, ACutDoesNotResendDyingOrArrivedUnits) {
    // A dying unit stays dead: the cut sends it nowhere.
    AITestis* from = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 20));
    AITestis* to = addBase(TESTIS_TYPE_USER, record(500, 300, 5, 20));
    ConnectTestis* line = requestLine(from, to);
    line->createBullet(from, to);
    const auto unit = unitsOf(line->getForwardUnits()).front();
    // Puts the unit into its dying state before the cut. Were it still sent off, one of the bases
    // would end above 20.
    unit->setEffect(false);
    line->disconnect(to->getPosition());
    settle();
    EXPECT_FLOAT_EQ(from->getTestisCnt(), 20.0f);
    EXPECT_FLOAT_EQ(to->getTestisCnt(), 20.0f);
    EXPECT_EQ(unit->getParent(), nullptr) << "it is removed when its death animation ends";

    // The unit whose arrival captures a neutral base is not sent in a second time by the capture cut.
    IngameLogicMgr::getInstance()->clear();
    AITestis* player = addBase(TESTIS_TYPE_USER, record(100, 100, 5, 4));
    TESTIS_INFO info = record(300, 100, 5, 0, TADPOLE_TYPE_NONE);
    // The count the base starts with once it is captured. With 0 units of its own, the first
    // arrival is enough to take it.
    info.nCaptureCnt = 10;
    AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, info);
    ConnectTestis* capture = requestLine(player, neutral);
    frames(10, 0.0625f);
    ASSERT_TRUE(capture->isGrown());
    frames(9, 0.0625f);
    // Exactly one unit must be under way: a second one would arrive as a friend after the capture
    // and raise the count above 10.
    ASSERT_EQ(capture->getForwardUnits().size(), 1u);
    player->addTestisCnt(-1.0f, player); // 3 units: no more emission
    settle();
    EXPECT_EQ(neutral->getTestisType(), TESTIS_TYPE_USER);
    EXPECT_FLOAT_EQ(neutral->getTestisCnt(), 10.0f) << "one arrival, counted once";
}

// Units come home to a base that has changed camp since they left it. They set out from the same
// base they now reach, so the direction between the two has length zero, and dividing by that
// length would turn positions or counts into NaN.
TEST_F(ConnectTestisTest, ACapturedBasesOwnUnitsComeHomeWithoutADirection) {
    AITestis* victim = addBase(TESTIS_TYPE_USER, record(300, 300, 5, 10));
    AITestis* ally = addBase(TESTIS_TYPE_USER, record(500, 300, 5, 10));
    AITestis* enemy = addBase(TESTIS_TYPE_COM2, record(300, 500, 5, 30));
    ConnectTestis* line = requestLine(victim, ally);
    for (int i = 0; i < 4; ++i) line->createBullet(victim, ally);
    frames(3);
    victim->addTestisCnt(-10.0f, victim);
    // The call before it empties the base with the base itself as the source; this hit of zero
    // comes from the enemy and hands the empty base to the enemy's camp.
    victim->addTestisCnt(-0.0f, enemy);
    ASSERT_EQ(victim->getTestisType(), TESTIS_TYPE_COM2);
    settle();
    EXPECT_TRUE(std::isfinite(victim->getPositionX()) && std::isfinite(victim->getPositionY()));
    // Whatever movement the arrivals caused has ended, and the base stands at its original place
    // again.
    EXPECT_EQ(victim->getPosition(), victim->getOriginPos());
    EXPECT_TRUE(std::isfinite(victim->getTestisCnt()));
}

TEST_F(ConnectTestisTest, OnlyTheFirstThreeLinesUnitsMaySound) {
    AITestis* from = addBase(TESTIS_TYPE_USER, record(100, 300, 11, 60));
    std::vector<ConnectTestis*> lines;
    for (int i = 0; i < 4; ++i) {
        AITestis* to = addBase(TESTIS_TYPE_NEUTRAL, record(400, 100 + 100 * i, 5, 40));
        // The fourth line has a different sender, so the limit shows up as one over all lines in
        // the registry and not as one per base.
        AITestis* sender = i < 3 ? from : addBase(TESTIS_TYPE_USER, record(100, 500, 11, 60));
        lines.push_back(requestLine(sender, to));
        lines.back()->createBullet(sender, to);
    }
    frames(1);
    for (int i = 0; i < 4; ++i) {
        for (const auto& unit : unitsOf(lines[i]->getForwardUnits())) EXPECT_EQ(unit->getEffectSound(), i < 3) << i;
    }
}

} // namespace

namespace {

// Lays out two overlapping pairs, at x = 300/305 and 200/205, on a line whose first collision
// takes the player's last unit. The capture then cuts the line while its pass is still running, so
// the pass has to notice the change and stop instead of going on through lists that have been
// altered.
TEST_F(ConnectTestisTest, ACollisionThatChangesTheLineEndsThePass) {
    AITestis* player = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 1));
    AITestis* com = addBase(TESTIS_TYPE_COM2, record(500, 300, 5, 30));
    ConnectTestis* line = confrontation(player, com, 2);
    const auto forward = unitsOf(line->getForwardUnits());
    const auto backward = unitsOf(line->getBackwardUnits());
    for (int i = 0; i < 2; ++i) {
        forward[i]->stopAllActions();
        forward[i]->setPosition(300.0f - 100.0f * static_cast<float>(i), 300.0f);
        backward[i]->stopAllActions();
        backward[i]->setPosition(305.0f - 100.0f * static_cast<float>(i), 302.0f);
    }
    // The first collision empties the player's base: its capture cuts the line under the pass.
    line->update(0.0f);
    EXPECT_EQ(player->getTestisType(), TESTIS_TYPE_COM2);
    EXPECT_TRUE(line->getIsDisconnect());
    EXPECT_TRUE(forward[0]->isDying() && backward[0]->isDying());
    EXPECT_FALSE(forward[1]->isDying() || backward[1]->isDying()) << "the pass stopped at the change";
    // One collision cost the computer 1 of its 30 units; had the second pair met as well, 28 would
    // be left.
    EXPECT_FLOAT_EQ(com->getTestisCnt(), 29.0f);
}

} // namespace
