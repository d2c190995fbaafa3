// Bases: the two clocks, production, count clamps, shape steps, neutral pressure and captures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "BattleFixture.h"
#include "engine/actions/MoveBy.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"

using namespace battletest;

namespace {

// Adds nothing to the fixture; it groups the tests of a single base under one name.
class TestisTest : public BattleTest {};

TEST_F(TestisTest, BattleTimeAndEngineTimeRunApartAtEachSpeed) {
    struct Case {
        int index;
        float battleSeconds; // per real second
        float engineSeconds; // per real second
    };
    // Only index 1 runs both clocks at one rate. At index 0 actions outpace the battle, and at
    // index 2 the battle outpaces actions.
    const Case cases[] = {{0, 1.0f, 1.5f}, {1, 2.25f, 2.25f}, {2, 4.0f, 3.0f}};
    for (const Case& c : cases) {
        GameInfoMgr::getInstance()->setIngameSpd(true, c.index);
        AITestis* base = addBase(TESTIS_TYPE_COM2, record(100, 100, 5, 5));
        engine::Node* mover = engine::Node::create();
        field->addChild(mover);
        // The mover covers 100 points in 100 seconds, one point per engine second, so the distance
        // it moved reads directly as engine time.
        mover->runAction(engine::MoveBy::create(100.0f, engine::Point(100.0f, 0.0f)));
        const float aiStart = base->getAITime();
        frames(1); // an action's first step counts no time
        const float moverStart = mover->getPositionX();
        frames(60);
        // The base's start was read before the first frame and the mover's after it, so the base
        // has run 61 frames against 60. At index 2 that gives 4 * 61 / 60, about 4.07 battle
        // seconds.
        EXPECT_NEAR(base->getAITime() - aiStart, c.battleSeconds * 61.0f / 60.0f, 1e-3f) << c.index;
        EXPECT_NEAR(mover->getPositionX() - moverStart, c.engineSeconds, 1e-3f) << c.index;
    }
}

TEST_F(TestisTest, ProductionWaitsOnePeriodPerHeldLineAndDropsTheExcess) {
    struct Case {
        int lines;
        float produceTime;
        float frameTime; // real seconds; at speed index 0 one battle second per real second
        int frames;
        int produced;
    };
    // The wait is the period times one more than the lines held. With two lines it is 3 seconds:
    // 23 frames of 0.125 fall short and the 24th brings the unit. 0.125 is exact in binary, so
    // these borders are not blurred by rounding.
    const Case cases[] = {
        {0, 1.0f, 0.125f, 16, 2}, {1, 1.0f, 0.125f, 16, 1}, {2, 1.0f, 0.125f, 23, 0},
        {2, 1.0f, 0.125f, 24, 1}, {3, 1.0f, 0.125f, 31, 0}, {3, 1.0f, 0.125f, 32, 1},
        // 0.375 s frames against a 0.5 s period: a unit every second frame, the 0.25 s over is lost.
        {0, 0.5f, 0.375f, 4, 2}, {0, 0.5f, 0.375f, 6, 3},
    };
    for (const Case& c : cases) {
        // Row 0 is the stat row of shape 1. The counts here stay between 2 and 5, so the base does
        // not grow into another row with another period.
        DefaultData::getInstance()->vecTestisStat[0].fProduceTime = c.produceTime;
        AITestis* base = addBase(TESTIS_TYPE_USER, record(100, 100, 5, 2));
        // A null partner will do, since only the number of counted ends matters here. The
        // assertion stops the test if the line limit refuses one.
        for (int i = 0; i < c.lines; ++i) ASSERT_TRUE(base->connected(nullptr, 10.0f));
        frames(c.frames, c.frameTime);
        EXPECT_FLOAT_EQ(base->getTestisCnt(), 2.0f + static_cast<float>(c.produced))
            << c.lines << " lines, " << c.frames << " frames of " << c.frameTime;
    }
}

TEST_F(TestisTest, FullNeutralAndPoisonedBasesProduceNothing) {
    GameInfoMgr::getInstance()->setIngameSpd(true, 2);
    // Class 1 holds ten units, so this base starts at its maximum.
    AITestis* full = addBase(TESTIS_TYPE_USER, record(100, 100, 1, 10));
    AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, record(200, 100, 5, 4));
    AITestis* poisoned = addBase(TESTIS_TYPE_USER, record(300, 100, 5, 9));
    // Takes three units now, 9 to 6, and halts production for five battle seconds.
    poisoned->setPoisonStat(3.0f, 5.0f);
    EXPECT_FLOAT_EQ(poisoned->getTestisCnt(), 6.0f) << "the poison's units go at once";

    // 5 battle seconds at speed index 2 take 1.25 real seconds.
    frames(74);
    EXPECT_FLOAT_EQ(full->getTestisCnt(), 10.0f);
    EXPECT_FLOAT_EQ(neutral->getTestisCnt(), 4.0f);
    EXPECT_FLOAT_EQ(poisoned->getTestisCnt(), 6.0f);
    // The poison ends on frame 75 or 76; one production period (15 frames) later a unit comes.
    frames(18);
    EXPECT_FLOAT_EQ(poisoned->getTestisCnt(), 7.0f);
    EXPECT_FLOAT_EQ(full->getTestisCnt(), 10.0f);
}

TEST_F(TestisTest, CountStaysBetweenZeroAndMaximumPlusAHundredth) {
    struct Case {
        int start;
        float delta;
        float expected;
    };
    // Class 5 has a maximum of 50. A gain of 1 and a gain of 25 both stop at 50.01, and a loss of
    // 5 from 3 stops at 0.
    const Case cases[] = {{50, 1.0f, 50.01f}, {49, 0.5f, 49.5f}, {50, 25.0f, 50.01f},
                          {3, -5.0f, 0.0f},   {3, -0.5f, 2.5f}, {0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        AITestis* base = addBase(TESTIS_TYPE_USER, record(100, 100, 5, c.start));
        base->addTestisCnt(c.delta, base);
        EXPECT_FLOAT_EQ(base->getTestisCnt(), c.expected) << c.start << " + " << c.delta;
        EXPECT_EQ(base->getTestisType(), TESTIS_TYPE_USER) << "a base's own change never captures it";
    }
    AITestis* base = addBase(TESTIS_TYPE_USER, record(100, 100, 5, 50));
    base->addTestisCnt(1.0f, base);
    // Fifteen seconds pass, many production periods. The surplus hundredth neither grows nor
    // drains away.
    frames(120, 0.125f);
    EXPECT_FLOAT_EQ(base->getTestisCnt(), 50.01f) << "an overfilled base shows its maximum and produces nothing";

    engine::LogCapture capture;
    // A comparison with NaN is false, so clamping by comparison alone could let it through. The
    // change has to be refused and the old count kept.
    base->addTestisCnt(std::numeric_limits<float>::quiet_NaN(), base);
    EXPECT_FLOAT_EQ(base->getTestisCnt(), 50.01f);
    EXPECT_TRUE(capture.contains("not a number"));
}

TEST_F(TestisTest, ShapeMovesOneStepPerCountChange) {
    struct Case {
        int start;
        std::vector<std::pair<float, int>> steps; // delta, shape after it
    };
    // From 5, a gain of 100 gives 105 units but only shape 2. Each later change, even one of 0,
    // moves one more step until shape 6 fits.
    const Case cases[] = {
        {5, {{100.0f, 2}, {0.0f, 3}, {0.0f, 4}, {0.0f, 5}, {0.0f, 6}, {0.0f, 6}}},
        {105, {{-105.0f, 5}, {0.0f, 4}, {0.0f, 3}, {0.0f, 2}, {0.0f, 1}, {0.0f, 1}}},
        // Grow at the threshold itself, shrink at the shrink threshold itself.
        {9, {{1.0f, 2}, {-1.0f, 2}, {-1.0f, 1}, {1.0f, 1}, {1.0f, 2}}},
        {87, {{1.0f, 5}, {12.0f, 6}, {-12.0f, 5}}},
    };
    for (const Case& c : cases) {
        AITestis* base = addBase(TESTIS_TYPE_USER, record(100, 100, 11, c.start));
        for (auto [delta, shape] : c.steps) {
            base->addTestisCnt(delta, base);
            EXPECT_EQ(base->getTestisShape(), shape) << "from " << c.start << " after " << delta;
            // The stat row must move together with the shape, or growth would be judged by the
            // limits of the shape left behind.
            EXPECT_EQ(base->getTestisStat().nGrowCnt, kGrow[base->getTestisShape() - 1]);
        }
    }
}

TEST_F(TestisTest, NeutralPressureCapturesWhenTheTruncatedLeadPassesTheThreshold) {
    struct Hit {
        TESTIS_TYPE camp;
        float delta;
    };
    struct Case {
        const char* name;
        int threshold;
        std::vector<Hit> hits;
        TESTIS_TYPE camp; // after the last hit
        std::vector<std::string> tints;
    };
    // Each camp's lead is its own hits less those of the others. The player's 6 + 6 less COM2's 3
    // is 9, not above 10; a further 2 makes 11 and takes the base. In the tint case the player
    // leads with 9 - 4 = 5 after the second hit.
    const Case cases[] = {
        {"10.6 truncates to 10, not above 10", 10, {{TESTIS_TYPE_USER, -10.6f}}, TESTIS_TYPE_NEUTRAL, {"camp 0"}},
        {"11 passes 10", 10, {{TESTIS_TYPE_USER, -11.0f}}, TESTIS_TYPE_USER, {"camp 0"}},
        {"another camp's hits raise the player's counter",
         10,
         {{TESTIS_TYPE_USER, -6.0f}, {TESTIS_TYPE_COM2, -3.0f}, {TESTIS_TYPE_USER, -6.0f}},
         TESTIS_TYPE_NEUTRAL,
         {"camp 0", "camp 0", "camp 0"}},
        {"and the player still takes it later",
         10,
         {{TESTIS_TYPE_USER, -6.0f}, {TESTIS_TYPE_COM2, -3.0f}, {TESTIS_TYPE_USER, -6.0f}, {TESTIS_TYPE_USER, -2.0f}},
         TESTIS_TYPE_USER,
         {"camp 0", "camp 0", "camp 0", "camp 0"}},
        {"alternating hits tint to whichever camp leads",
         20,
         {{TESTIS_TYPE_COM3, -4.0f}, {TESTIS_TYPE_USER, -9.0f}, {TESTIS_TYPE_COM3, -7.0f}},
         TESTIS_TYPE_NEUTRAL,
         {"camp 3", "camp 0", "camp 3"}},
        {"threshold 0: half a unit is no pressure yet", 0, {{TESTIS_TYPE_COM4, -0.5f}}, TESTIS_TYPE_NEUTRAL, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> journal;
        ScopedRecordingViews views(&journal);
        // For a neutral base the record's count is also the threshold its attackers have to pass.
        TESTIS_INFO info = record(300, 300, 5, c.threshold, TADPOLE_TYPE_NONE);
        info.nCaptureCnt = 80; // above the class maximum of 50: a neutral capture is not limited
        AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, info);
        std::map<int, AITestis*> hitters;
        for (const Hit& hit : c.hits) {
            if (!hitters.count(hit.camp)) {
                // Each hitter has a unit type of its own, 16 plus its camp number, so the type
                // found after a capture tells which base it was copied from.
                TESTIS_INFO rules = record(10, 10 + 10 * hit.camp, 5, 30, 16 + hit.camp);
                rules.nAIMode = 2;
                rules.nCutRule = 3;
                hitters[hit.camp] = addBase(hit.camp, rules);
            }
        }
        // Setting up the bases writes to the journal too; only the hits are of interest.
        journal.clear();
        for (const Hit& hit : c.hits) neutral->addTestisCnt(hit.delta, hitters[hit.camp]);

        EXPECT_EQ(neutral->getTestisType(), c.camp) << c.name;
        std::vector<std::string> tints;
        for (const std::string& line : journal) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test that picks out the tint entries.
            if (line.rfind("camp ", 0) == 0) tints.push_back(line);
        }
        // The tints are compared only while the base stays neutral; a capture is judged by the
        // state it leaves behind.
        if (c.camp == TESTIS_TYPE_NEUTRAL) {
            EXPECT_EQ(tints, c.tints) << c.name;
        } else {
            Testis* capturer = hitters[c.camp];
            // The count comes from the record's capture count, not from what the hits left over.
            EXPECT_FLOAT_EQ(neutral->getTestisCnt(), 80.0f) << c.name;
            EXPECT_EQ(neutral->getTadpoleType(), capturer->getTadpoleType()) << c.name;
            // The computer's rules come over from the capturer together with its unit type.
            EXPECT_EQ(neutral->getTestisInfo().nAIMode, 2) << c.name;
            EXPECT_EQ(neutral->getTestisInfo().nCutRule, 3) << c.name;
            EXPECT_EQ(neutral->getTadpoleAtkType(), 2) << c.name << ": type 16 and above makes warp attacks";
            EXPECT_EQ(neutral->getAITime(), 0.0f) << c.name;
            EXPECT_FALSE(neutral->getGrpWarpAtk()) << c.name;
            EXPECT_EQ(journal.back(), "ani 6") << c.name << ": a neutral capture plays animation 6";
        }
    }
}

TEST_F(TestisTest, AnOwnedBaseFallsToAnEnemyHitBelowOneUnitAtShapeOne) {
    struct Case {
        const char* name;
        TESTIS_TYPE victim;
        int start;
        std::vector<float> ownChanges; // applied by the victim itself first
        TESTIS_TYPE hitter;
        float hit;
        TESTIS_TYPE camp; // after the hit
    };
    // A base falls when an enemy hit leaves less than one unit at shape 1. 1.5 less 0.5 leaves
    // exactly 1 and holds. 10 less 10 steps down to shape 1 within the same change and falls. 25
    // less 30 stops at 0 but steps only to shape 2, so it stays.
    const Case cases[] = {
        {"0.5 units hit for 1", TESTIS_TYPE_USER, 1, {-0.5f}, TESTIS_TYPE_COM2, -1.0f, TESTIS_TYPE_COM2},
        {"own camp's hit", TESTIS_TYPE_USER, 1, {-0.5f}, TESTIS_TYPE_USER, -1.0f, TESTIS_TYPE_USER},
        {"1.5 units hit for 0.5", TESTIS_TYPE_COM3, 1, {0.5f}, TESTIS_TYPE_USER, -0.5f, TESTIS_TYPE_COM3},
        {"shape 2 emptied drops to shape 1 and falls", TESTIS_TYPE_COM2, 10, {}, TESTIS_TYPE_USER, -10.0f,
         TESTIS_TYPE_USER},
        {"shape 3 emptied only shrinks", TESTIS_TYPE_USER, 25, {}, TESTIS_TYPE_COM4, -30.0f, TESTIS_TYPE_USER},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty registry, so the bases of the case before do not count in
        // this one.
        IngameLogicMgr::getInstance()->clear();
        WinCounter win;
        IngameLogicMgr::getInstance()->setWinHook(&win, &WinCounter::checkClear);
        AITestis* victim = addBase(c.victim, record(100, 100, 5, c.start, 3));
        TESTIS_INFO rules = record(500, 100, 5, 20, 17);
        // The target rule is set to a value that can be recognised in the victim's record after
        // the capture.
        rules.nTargetRule = 4;
        AITestis* hitter = addBase(c.hitter, rules);
        // The base's own changes bring the count to a fraction without any risk of a capture.
        for (float delta : c.ownChanges) victim->addTestisCnt(delta, victim);

        victim->addTestisCnt(c.hit, hitter);
        EXPECT_EQ(victim->getTestisType(), c.camp) << c.name;
        const bool captured = c.camp != c.victim;
        // The hook has to run once for a capture and not at all for a hit the base survives.
        EXPECT_EQ(win.calls, captured ? 1 : 0) << c.name << ": one win test per capture";
        if (captured) {
            EXPECT_FLOAT_EQ(victim->getTestisCnt(), 0.0f) << c.name << ": an owned base is taken with 0 units";
            EXPECT_EQ(victim->getTestisShape(), TESTIS_SHAPE_1) << c.name;
            EXPECT_EQ(victim->getTadpoleType(), 17) << c.name;
            EXPECT_EQ(victim->getTestisInfo().nTargetRule, 4) << c.name;
            EXPECT_EQ(victim->getTadpoleAtkType(), 2) << c.name;
            // A base that changes camp keeps no claim on lines from before.
            EXPECT_EQ(victim->getConnectCnt(), 0) << c.name;
        }
        // The counter is a local of this pass, so the hook must be cleared before it goes. The
        // loop uses only EXPECT checks for that reason: an ASSERT would return early and leave the
        // registry pointing at it.
        IngameLogicMgr::getInstance()->setWinHook(nullptr, nullptr);
    }
}

TEST_F(TestisTest, ABaseJustTakenFallsBackToTheNextHitOfItsFormerCamp) {
    AITestis* player = addBase(TESTIS_TYPE_USER, record(100, 100, 5, 20));
    AITestis* com = addBase(TESTIS_TYPE_COM2, record(500, 100, 5, 1));
    // One unit less one leaves 0 at shape 1, so the player takes the base and holds it with no
    // units.
    com->addTestisCnt(-1.0f, player);
    ASSERT_EQ(com->getTestisType(), TESTIS_TYPE_USER);
    com->addTestisCnt(-1.0f, com);
    EXPECT_EQ(com->getTestisType(), TESTIS_TYPE_USER) << "only another camp's hit captures";

    // At 0 units even a hit that takes nothing gives it back.
    AITestis* other = addBase(TESTIS_TYPE_COM2, record(600, 100, 5, 30));
    // The count stays at 0, which is below one unit, so the size of the hit does not matter, only
    // that it comes from another camp.
    com->addTestisCnt(-0.0f, other);
    EXPECT_EQ(com->getTestisType(), TESTIS_TYPE_COM2);

    // Lifted to one unit first, it holds.
    com->addTestisCnt(-1.0f, player);
    ASSERT_EQ(com->getTestisType(), TESTIS_TYPE_USER);
    // With one unit the base is no longer below the limit, so the same empty hit that took it
    // before now fails.
    com->addTestisCnt(1.0f, com);
    com->addTestisCnt(-0.0f, other);
    EXPECT_EQ(com->getTestisType(), TESTIS_TYPE_USER);
}

TEST_F(TestisTest, LineEndsCountOnlyBelowTheShapesLimit) {
    // The limit belongs to the shape. Five units keep the base at shape 1, which reads row 0.
    DefaultData::getInstance()->vecTestisStat[0].nMaxLine = 2;
    AITestis* base = addBase(TESTIS_TYPE_USER, record(100, 100, 5, 5));
    EXPECT_TRUE(base->isPossibleAttack());
    EXPECT_TRUE(base->connected(nullptr, 1.0f));
    EXPECT_TRUE(base->connected(nullptr, 1.0f));
    // The refusal is reported by the return value. A caller has to remember it, or it would later
    // give back an end that was not counted.
    EXPECT_FALSE(base->connected(nullptr, 1.0f)) << "a third line is not counted";
    EXPECT_EQ(base->getConnectCnt(), 2);
    EXPECT_FALSE(base->isPossibleAttack());
    base->disconnected(nullptr);
    base->disconnected(nullptr);
    // One call more than there are counted ends: the count stops at 0 and does not go negative.
    base->disconnected(nullptr);
    EXPECT_EQ(base->getConnectCnt(), 0);

    AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, record(100, 100, 5, 5));
    EXPECT_FALSE(neutral->isPossibleAttack()) << "a neutral base opens no line";
}

TEST_F(TestisTest, SetUpReadsTheRecordForItsCamp) {
    std::vector<std::string> journal;
    ScopedRecordingViews views(&journal);
    TESTIS_INFO info = record(240, 130, 4, 12, 9);
    // Differs from the start count of 12, so the two bases built from this one record show which
    // field each camp reads.
    info.nNeutralCnt = 33;
    info.nAIDelay = 3;
    AITestis* com = addBase(TESTIS_TYPE_COM3, info);
    EXPECT_EQ(com->getPosition(), engine::Point(240.0f, 130.0f));
    EXPECT_EQ(com->getOriginPos(), engine::Point(240.0f, 130.0f));
    EXPECT_EQ(com->getMaxCnt(), 40);
    EXPECT_FLOAT_EQ(com->getTestisCnt(), 12.0f);
    EXPECT_EQ(com->getTestisShape(), TESTIS_SHAPE_2);
    EXPECT_EQ(com->getStartShape(), TESTIS_SHAPE_2);
    // The record's delay of 3 is taken from 4.99, so a longer delay means a lower starting clock.
    EXPECT_FLOAT_EQ(com->getAITime(), 1.99f) << "4.99 - the start delay";
    EXPECT_TRUE(com->getFirstAI());
    EXPECT_EQ(com->getTadpoleAtkType(), 1);
    // The entry carries the starting shape and then the camp: shape 2 for camp 3 here, shape 3 for
    // the neutral camp 1 below.
    EXPECT_EQ(journal, (std::vector<std::string>{"init 2 3", "gauge shown"}));

    journal.clear();
    AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, info);
    EXPECT_FLOAT_EQ(neutral->getTestisCnt(), 33.0f) << "a neutral base starts with its neutral count";
    EXPECT_EQ(neutral->getTestisShape(), TESTIS_SHAPE_3);
    EXPECT_EQ(journal, (std::vector<std::string>{"init 3 1", "gauge hidden"}));

    struct Kind {
        int type;
        int kind;
    };
    // The attack kind changes between types 14 and 15; the outer two values are the ends of the
    // sheet.
    for (Kind k : {Kind{1, 1}, Kind{14, 1}, Kind{15, 2}, Kind{45, 2}}) {
        EXPECT_EQ(addBase(TESTIS_TYPE_USER, record(1, 1, 5, 5, k.type))->getTadpoleAtkType(), k.kind) << k.type;
    }
}

TEST_F(TestisTest, UnitTypesOutsideTheSheetAreClampedWithALogLine) {
    struct Case {
        TESTIS_TYPE camp;
        int type;
        int kept;
        bool logged;
    };
    // A camp's base is clamped to 1..45, with a log line only when the type really changes. A
    // neutral base keeps 46 untouched and logs nothing.
    const Case cases[] = {{TESTIS_TYPE_USER, 0, 1, true},      {TESTIS_TYPE_COM2, 99, 45, true},
                          {TESTIS_TYPE_COM4, -4, 1, true},     {TESTIS_TYPE_USER, 45, 45, false},
                          {TESTIS_TYPE_NEUTRAL, 46, 46, false}};
    for (const Case& c : cases) {
        engine::LogCapture capture;
        AITestis* base = addBase(c.camp, record(70, 80, 5, 5, c.type));
        EXPECT_EQ(base->getTadpoleType(), c.kept) << c.type;
        EXPECT_EQ(capture.contains("outside 1..45"), c.logged) << c.type;
    }
    engine::LogCapture capture;
    // Type 30 is within 1..45, so the clamp lets it pass, but its row 29 no longer exists. The
    // lookup needs a bounds check of its own.
    DefaultData::getInstance()->vecTadpoleStat.resize(10);
    AITestis* base = addBase(TESTIS_TYPE_USER, record(70, 80, 5, 5, 30));
    EXPECT_EQ(base->getAtkDamage(), 0.0f) << "a short sheet gives no damage rather than a read past it";
    EXPECT_TRUE(capture.contains("no unit-class row for unit type 30"));
}

TEST_F(TestisTest, GroupSendLevelAndSharesStayInRange) {
    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    struct Level {
        int given;
        int stored;
        float share;
    };
    AITestis* player = addBase(TESTIS_TYPE_USER, record(10, 10, 5, 5));
    // Levels above 4 become 4 and negative ones become 1. Level 0 is stored as given, yet sends
    // the same share as level 1.
    for (Level l : {Level{1, 1, 0.2f}, Level{4, 4, 0.5f}, Level{0, 0, 0.2f}, Level{5, 4, 0.5f}, Level{-3, 1, 0.2f},
                    Level{77, 4, 0.5f}, Level{2, 2, 0.3f}}) {
        registry->setGrpPerIdx(l.given);
        EXPECT_EQ(registry->getGrpPerIdx(), l.stored) << l.given;
        EXPECT_FLOAT_EQ(registry->getGrpSendShare(player), l.share) << l.given;
    }
    // The registry is a singleton and the last case left it at level 2.
    registry->setGrpPerIdx(1);

    struct Share {
        float sheet;
        float used;
    };
    // A computer camp ignores the level and takes the share from its unit type's row, here row 6
    // for type 7. Values are held within 0..1, and NaN counts as 0.
    for (Share s : {Share{0.25f, 0.25f}, Share{3.0f, 1.0f}, Share{-1.0f, 0.0f},
                    Share{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        DefaultData::getInstance()->vecTadpoleStat[6].fStat[4] = s.sheet;
        // Added after the sheet is changed, so it works with the new value whether that is read at
        // set-up or when sending.
        AITestis* com = addBase(TESTIS_TYPE_COM2, record(10, 10, 5, 5, 7));
        EXPECT_FLOAT_EQ(registry->getGrpSendShare(com), s.used) << s.sheet;
    }
}

TEST_F(TestisTest, BaseGoneFromTheFieldLeavesNoPointerInTheRegistry) {
    AITestis* kept = addBase(TESTIS_TYPE_USER, record(10, 10, 5, 5));
    AITestis* gone = addBase(TESTIS_TYPE_COM2, record(20, 10, 5, 5));
    gone->removeFromParent();
    // A reference waiting in the autorelease pool could still hold the base; draining lets it go
    // now. The pointer must not be followed after this.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(IngameLogicMgr::getInstance()->getVecTestis(), std::vector<Testis*>{kept});
}

} // namespace

namespace {

// Routes the audio engine into a recording backend for the life of a test, with effects on.
class ScopedAudioRecord {
public:
    // The plain pointer is taken before the backend is moved into the engine. The earlier backend
    // and switch are kept for the destructor.
    ScopedAudioRecord() {
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        m_record = backend.get();
        m_previous = engine::AudioEngine::getInstance().setBackend(std::move(backend));
        m_effects = SoundManager::getInstance()->getEffect();
        SoundManager::getInstance()->setEffect(true);
    }
    // Putting the earlier backend back ends the recording one, so the record can be read only
    // while this object lives. As a destructor it also runs when an assertion leaves the test
    // early.
    ~ScopedAudioRecord() {
        engine::AudioEngine::getInstance().setBackend(std::move(m_previous));
        SoundManager::getInstance()->setEffect(m_effects);
    }
    // Counts the calls that contain the text; a call that holds it twice still counts once.
    std::size_t count(const std::string& text) const {
        std::size_t n = 0;
        for (const std::string& call : m_record->calls()) n += call.find(text) != std::string::npos;
        return n;
    }

private:
    engine::RecordingAudioBackend* m_record = nullptr;  // owned by the audio engine meanwhile
    std::unique_ptr<engine::AudioBackend> m_previous;   // put back at the end
    bool m_effects = false;                             // the effect switch before
};

TEST_F(TestisTest, CountLabelShowsTheWholeCountInTheCampsDigits) {
    AITestis* base = addBase(TESTIS_TYPE_USER, record(100, 100, 5, 12));
    ASSERT_NE(base->getCntLabel(), nullptr);
    EXPECT_EQ(base->getCntLabel()->getString(), "12");
    // 12.9 is cut to 12, not rounded to 13. The label changes only when a whole unit is reached.
    base->addTestisCnt(0.9f, base);
    EXPECT_EQ(base->getCntLabel()->getString(), "12");
    base->addTestisCnt(0.1f, base);
    EXPECT_EQ(base->getCntLabel()->getString(), "13");
    EXPECT_GT(base->getCntLabel()->getQuadCount(), 0u) << "the sample pack's digits are found";

    EXPECT_NE(addBase(TESTIS_TYPE_NEUTRAL, record(100, 100, 5, 7))->getCntLabel(), nullptr);
    EXPECT_EQ(addBase(TESTIS_TYPE_NONE, record(100, 100, 5, 7))->getCntLabel(), nullptr) << "camp 5 has no digits";

    AITestis* com = addBase(TESTIS_TYPE_COM2, record(300, 100, 5, 1));
    engine::AtlasLabel* before = com->getCntLabel();
    // A single unit lost to the player at shape 1 means a capture, which leaves the count at 0.
    com->addTestisCnt(-1.0f, base);
    ASSERT_EQ(com->getTestisType(), TESTIS_TYPE_USER);
    EXPECT_NE(com->getCntLabel(), before) << "a capture rebuilds the label in the new camp's digits";
    EXPECT_EQ(com->getCntLabel()->getString(), "0");
}

TEST_F(TestisTest, LineImpactKnocksTheBaseAndFlashesByShape) {
    struct Case {
        int count;
        int animation;
    };
    // Counts 12 and 30 belong to shapes 2 and 3 and share animation 1, so the animation number is
    // not simply the shape less one.
    for (Case c : {Case{5, 0}, Case{12, 1}, Case{30, 1}, Case{50, 2}, Case{80, 3}, Case{105, 4}}) {
        std::vector<std::string> journal;
        ScopedRecordingViews views(&journal);
        ScopedAudioRecord audio;
        AITestis* base = addBase(TESTIS_TYPE_COM3, record(300, 300, 11, c.count));
        journal.clear();
        // The line comes from x 200 to a base at x 300, so the knock goes to the right. A strength
        // of 30 moves the base 15 points at its furthest.
        base->pipeAttacked(engine::Point(200.0f, 300.0f), 30.0f);
        EXPECT_EQ(journal, (std::vector<std::string>{"impact " + std::to_string(c.animation), "ani 2"})) << c.count;
        EXPECT_EQ(audio.count("Sound/crash_testis.mp3"), 1u);
        EXPECT_EQ(audio.count("vibrate 0.50"), 1u);

        // 0.2 s of engine time is 8 frames at speed index 0 (after the action's first step).
        frames(9);
        EXPECT_NEAR(base->getPositionX(), 315.0f, 0.01f) << c.count;
        EXPECT_NEAR(base->getPositionY(), 300.0f, 0.01f) << c.count;
        // By now the base must be back at exactly its own place; an offset left over would add up
        // with repeated hits.
        frames(33);
        EXPECT_EQ(base->getPosition(), engine::Point(300.0f, 300.0f)) << c.count;
    }

    ScopedAudioRecord audio;
    UserInfoMgr::getInstance()->setVibOp(false);
    std::vector<std::string> journal;
    ScopedRecordingViews views(&journal);
    AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, record(300, 300, 11, 5));
    journal.clear();
    // The line's origin equals the base's position, so the direction has no length and cannot be
    // normalised.
    neutral->pipeAttacked(neutral->getPosition(), 0.0f);
    // Switched back on before the checks, so later tests find vibration enabled whatever the
    // checks find.
    UserInfoMgr::getInstance()->setVibOp(true);
    EXPECT_EQ(audio.count("vibrate"), 0u) << "vibration is an option";
    EXPECT_EQ(journal, std::vector<std::string>{"impact 0"}) << "a neutral body does not play the hit";
    frames(2);
    EXPECT_EQ(neutral->getPosition(), engine::Point(300.0f, 300.0f)) << "a line from the base itself has no direction";
}

} // namespace

namespace {

TEST_F(TestisTest, LineLampsShowTheLinesAllowedAndInUse) {
    struct Case {
        int maxLines;
        int inUse;
        std::vector<float> darkY; // visible dark lamps, by index
        std::vector<float> litY;  // visible lit lamps
    };
    // With a limit of three the middle lamp sits at -20 once it is raised: the lit one already
    // with two lines in use, the dark one only with three.
    const Case cases[] = {
        {1, 0, {-23}, {}},
        {2, 1, {-23, -23}, {-23}},
        {3, 2, {-23, -23, -23}, {-23, -20}},
        {3, 3, {-23, -20, -23}, {-23, -20, -23}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> journal;
        ScopedRecordingViews views(&journal);
        // Set before the base is built, because the lamps are laid out from the limit of its
        // shape. Five units mean shape 1 and so row 0.
        DefaultData::getInstance()->vecTestisStat[0].nMaxLine = c.maxLines;
        AITestis* base = addBase(TESTIS_TYPE_COM4, record(300, 300, 5, 5));
        for (int i = 0; i < c.inUse; ++i) base->connected(nullptr, 1.0f);
        std::vector<float> darkY, litY;
        for (int i = 0; i < 3; ++i) {
            engine::Sprite* dark = base->getLamp(false, i);
            engine::Sprite* lit = base->getLamp(true, i);
            ASSERT_TRUE(dark && lit);
            EXPECT_EQ(dark->getParent(), base->getView()->getBodyNode());
            // Centres the row for any limit: x is 0 for one lamp, -6 and 6 for two, and -12, 0 and
            // 12 for three.
            EXPECT_FLOAT_EQ(dark->getPositionX(), static_cast<float>(6 + 12 * i - 6 * c.maxLines));
            // Three lamps of each kind exist whatever the limit is. Those not needed are hidden,
            // so only visible ones go into the lists.
            if (dark->isVisible()) darkY.push_back(dark->getPositionY());
            if (lit->isVisible()) litY.push_back(lit->getPositionY());
        }
        EXPECT_EQ(darkY, c.darkY) << c.maxLines << "/" << c.inUse;
        EXPECT_EQ(litY, c.litY) << c.maxLines << "/" << c.inUse;
    }
    std::vector<std::string> journal;
    ScopedRecordingViews views(&journal);
    AITestis* neutral = addBase(TESTIS_TYPE_NEUTRAL, record(300, 300, 5, 5));
    EXPECT_EQ(neutral->getLamp(false, 0), nullptr) << "a neutral base has no lamps";
    AITestis* com = addBase(TESTIS_TYPE_COM2, record(300, 300, 5, 1));
    // Holding the old lamp keeps its memory from being reused for the new one, which would make
    // the comparison below meaningless, and lets its parent be read after the capture.
    engine::RefPtr<engine::Sprite> before(com->getLamp(true, 0));
    AITestis* player = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 20));
    com->addTestisCnt(-1.0f, player);
    EXPECT_NE(com->getLamp(true, 0), before.get()) << "a capture builds the new camp's lamps";
    // The old lamp has to leave the body as well, or two sets would be drawn on top of each other.
    EXPECT_EQ(before->getParent(), nullptr);
}

} // namespace
