// A whole field left to run: many bases and lines, requests, swipes and withdrawals at random, for
// thousands of frames; nothing faults, every count stays finite and every line count matches the
// lines held.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "BattleFixture.h"
#include "battle/ConnectTestis.h"
#include "battle/TadpoleNode.h"

using namespace battletest;

namespace {

// Adds nothing to the fixture; the class exists so that gtest groups and names the soak run apart
// from the other battle tests.
class SoakTest : public BattleTest {};

// The lines in use each base should hold: one per running line end that counted.
std::map<const Testis*, int> countedEnds() {
    // A base without a counted line end gets no entry here, so a caller has to read a missing key
    // as zero.
    std::map<const Testis*, int> ends;
    for (ConnectTestis* line : IngameLogicMgr::getInstance()->getVecConnectTestis()) {
        // A cut line stays in the registry until its last child is gone and ModelField drops it.
        // Its ends no longer belong to the count by then.
        if (line->getIsDisconnect()) continue;
        // Each end carries its own flag because a base at its line limit refuses to count one. A
        // single line can therefore add two, one or none.
        if (line->getIsFromCounted()) ++ends[line->getFrom()];
        if (line->getIsToCounted()) ++ends[line->getTo()];
    }
    return ends;
}

TEST_F(SoakTest, AFieldOfThirtyBasesRunsForThousandsOfFrames) {
    // Speed index 2 runs four battle seconds per real second, so the 4000 frames cover about 267
    // battle seconds.
    GameInfoMgr::getInstance()->setIngameSpd(true, 2);
    // The seed is fixed, so the dice give the same sequence in each run. They choose the layout
    // and the input of this test and are not installed as the battle's own random source.
    engine::sys::SeededRandom dice(4242);
    auto roll = [&](int n) { return dice() % n; };

    static const TESTIS_TYPE kCamps[] = {TESTIS_TYPE_USER, TESTIS_TYPE_NEUTRAL, TESTIS_TYPE_COM2, TESTIS_TYPE_COM3,
                                         TESTIS_TYPE_COM4};
    std::vector<AITestis*> bases;
    for (int i = 0; i < 30; ++i) {
        TESTIS_TYPE camp = kCamps[i % 5];
        // Gives x 60..1059, y 60..579, class 1..11, a count of 0..39 and unit type 1..45. Empty
        // bases are part of the mix.
        TESTIS_INFO info = record(60 + roll(1000), 60 + roll(520), 1 + roll(11), roll(40), 1 + roll(45));
        info.nCaptureCnt = roll(30);
        info.nCutRule = 2 + roll(3);
        bases.push_back(addBase(camp, info));
    }
    addWall(engine::Rect(-15, -60, 30, 120), engine::Point(400.0f, 300.0f));
    addWall(engine::Rect(-60, -15, 120, 30), engine::Point(800.0f, 200.0f));

    IngameLogicMgr* registry = IngameLogicMgr::getInstance();
    std::set<TESTIS_TYPE> campsSeen;
    std::size_t mostLines = 0, mostUnits = 0;
    int captures = 0;
    std::map<const Testis*, TESTIS_TYPE> lastCamp;
    // Without these entries the first comparison would read a default camp and count captures that
    // did not happen.
    for (AITestis* base : bases) lastCamp[base] = base->getTestisType();

    for (int frame = 0; frame < 4000; ++frame) {
        if (frame % 6 == 0) {
            // Both ends come from the same thirty bases, so a request may name one base twice or
            // start at a neutral one. Such requests have to be survived too.
            AITestis* from = bases[roll(30)];
            AITestis* to = bases[roll(30)];
            registry->addConnectTestis(from, to, field);
        }
        if (frame % 45 == 0) {
            engine::Point p(static_cast<float>(roll(1136)), static_cast<float>(roll(640)));
            engine::Point q(static_cast<float>(roll(1136)), static_cast<float>(roll(640)));
            registry->checkCutLine(p, q);
        }
        if (frame % 97 == 0) registry->lastDisconnectWithAttacker(bases[roll(30)]);
        // The checks below come after the step, so they see the requests and cuts of this frame
        // already worked through one update.
        frames(1);

        std::size_t units = 0;
        for (ConnectTestis* line : registry->getVecConnectTestis()) {
            units += line->getForwardUnits().size() + line->getBackwardUnits().size();
            // ModelField drops a line once it has no children. A listed unit that hung elsewhere
            // would not hold its line in the field.
            for (TadpoleNode* unit : line->getForwardUnits()) ASSERT_EQ(unit->getParent(), line);
            for (TadpoleNode* unit : line->getBackwardUnits()) ASSERT_EQ(unit->getParent(), line);
        }
        mostUnits = std::max(mostUnits, units);
        mostLines = std::max(mostLines, registry->getVecConnectTestis().size());
        const std::map<const Testis*, int> ends = countedEnds();
        for (AITestis* base : bases) {
            const float count = base->getTestisCnt();
            ASSERT_TRUE(std::isfinite(count) && count >= 0.0f) << "frame " << frame;
            ASSERT_TRUE(std::isfinite(base->getPositionX()) && std::isfinite(base->getPositionY()));
            auto it = ends.find(base);
            // The base keeps its count step by step while the map is rebuilt from the lines, so a
            // missed or doubled connect or disconnect shows in the frame where it happens.
            ASSERT_EQ(base->getConnectCnt(), it == ends.end() ? 0 : it->second) << "frame " << frame;
            campsSeen.insert(base->getTestisType());
            // Camps are compared from frame to frame: a base that changes hands twice within one
            // step counts once at most.
            if (lastCamp[base] != base->getTestisType()) ++captures;
            lastCamp[base] = base->getTestisType();
        }
    }
    // These floors keep the test from passing on a field where hardly anything happened.
    EXPECT_GT(mostLines, 20u);
    EXPECT_GT(mostUnits, 100u);
    EXPECT_GT(captures, 5) << "bases changed hands along the way";
}

} // namespace

namespace {

// One battle of a small field from a seed: the camp and count of every base at the end.
std::vector<std::pair<int, float>> fight(BattleTest& test, engine::Scene* scene, ModelField*& field, unsigned seed) {
    // Installed before the bases are built, so draws made during set-up come from the seed as
    // well.
    engine::sys::ScopedRandomSource random{engine::sys::SeededRandom(seed)};
    // The registry lists plain pointers. It is emptied before the old field goes, so nothing of
    // the last battle is carried into the next.
    IngameLogicMgr::getInstance()->clear();
    if (field) field->removeFromParent();
    // The parameter is a reference to the fixture's own pointer, so the bases added below go into
    // the new field.
    field = ModelField::create();
    scene->addChild(field);
    field->scheduleUpdate();
    std::vector<AITestis*> bases;
    static const TESTIS_TYPE kCamps[] = {TESTIS_TYPE_USER, TESTIS_TYPE_NEUTRAL, TESTIS_TYPE_COM2, TESTIS_TYPE_COM3};
    for (int i = 0; i < 12; ++i) {
        // The y step is 111, so the rows are 100, 211, 322, 433 and 544. Classes run 3..6, counts
        // 10..21 and unit types 1..34.
        TESTIS_INFO info = record(100 + 80 * i, 100 + 37 * (i % 5) * 3, 3 + i % 4, 10 + i, 1 + 3 * i);
        info.nCaptureCnt = 5;
        bases.push_back(test.addBase(kCamps[i % 4], info));
    }
    std::vector<std::pair<int, float>> result;
    for (int frame = 0; frame < 1500; ++frame) {
        // The requests follow the battle's own random source, like the computer camps' picks.
        if (frame % 20 == 0) {
            // Each request takes two draws from the battle's sequence, so changing how often it is
            // made shifts everything drawn later.
            test.requestLine(bases[engine::sys::rand() % 12], bases[engine::sys::rand() % 12]);
        }
        engine::Director::getInstance()->stepFrame(kFrame);
    }
    for (AITestis* base : bases) result.emplace_back(base->getTestisType(), base->getTestisCnt());
    return result;
}

class ReplayTest : public BattleTest {};

TEST_F(ReplayTest, TheSameSeedFightsTheSameBattle) {
    GameInfoMgr::getInstance()->setIngameSpd(true, 2);
    const auto first = fight(*this, scene, field, 11);
    const auto again = fight(*this, scene, field, 11);
    const auto other = fight(*this, scene, field, 12);
    // The counts are compared as exact floats, without tolerance. State left over from the first
    // battle would show up here.
    EXPECT_EQ(first, again);
    // Guards the check above: if the seed had no influence, equal results would prove nothing.
    EXPECT_NE(first, other);
}

} // namespace
