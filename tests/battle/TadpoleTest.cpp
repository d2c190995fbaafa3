// Units and warp flashes: stats and avatars by unit type, the camp's art, death, removal, arrival.
#include <gtest/gtest.h>

#include "battle/AtkAbleTestis.h"
#include "BattleFixture.h"
#include "Manager/STSpriteData.h"
#include "core/SoundManager.h"
#include "battle/TadpoleNode.h"
#include "battle/TadpoleWarpEffectNode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/Log.h"

using namespace battletest;

namespace {

// Counts end callbacks.
class EndCounter : public engine::Node {
public:
    // The parameter is there to fit the engine's node callback; only the number of calls matters.
    void ended(engine::Node* node) {
        (void)node;
        ++calls;
    }
    int calls = 0; // callbacks so far
};

class TadpoleTest : public BattleTest {
protected:
    // The base set-up has to run first, so that the speeds written here are the last word on the
    // sheet.
    void SetUp() override {
        BattleTest::SetUp();
        // Rows tell apart by their speed: row r moves at 50 + r.
        auto& sheet = DefaultData::getInstance()->vecTadpoleStat;
        for (std::size_t row = 0; row < sheet.size(); ++row) sheet[row].fStat[1] = 50.0f + static_cast<float>(row);
    }
};

TEST_F(TadpoleTest, UnitTypeChoosesStatsOfTheFirstTwentyClassesAndAnAvatar) {
    struct Case {
        int type;
        int avatar;
        int statsRow;
    };
    // Type 5 reads row 4 and moves at 54. From type 20 on the row stays at 19, so types 25 and 45
    // both move at 69.
    const Case cases[] = {{1, 1, 0},   {2, 1, 1},   {3, 1, 2},   {4, 1, 3},   {5, 2, 4},   {14, 6, 13},
                          {17, 8, 16}, {18, 8, 17}, {19, 9, 18}, {20, 9, 19}, {25, 9, 19}, {45, 9, 19}};
    for (const Case& c : cases) {
        // The unit gets no parent here, so this reference is what keeps it for the checks.
        engine::RefPtr<TadpoleNode> unit(TadpoleNode::create(static_cast<TADPOLE_TYPE>(c.type)));
        ASSERT_TRUE(unit) << c.type;
        EXPECT_EQ(unit->getTadpoleType(), c.type);
        EXPECT_EQ(unit->getAvatarIdx(), c.avatar) << c.type;
        EXPECT_FLOAT_EQ(unit->getSpeed(), 50.0f + static_cast<float>(c.statsRow)) << c.type;
    }
    // The owner's line damage reads the sheet's own row for the type.
    DefaultData::getInstance()->vecTadpoleStat[24].fStat[3] = 7.0f;
    // Row 24 belongs to type 25. The unit itself stopped at row 19 for that type, so this shows
    // that the owner does not share the limit.
    EXPECT_FLOAT_EQ(addBase(TESTIS_TYPE_USER, record(1, 1, 5, 5, 25))->getAtkDamage(), 7.0f);

    struct Bad {
        int type;
        int kept;
    };
    // Types below 1 become 1 and types above 45 become 45, each with a log line.
    for (Bad b : {Bad{0, 1}, Bad{-3, 1}, Bad{99, 45}}) {
        engine::LogCapture capture;
        engine::RefPtr<TadpoleNode> unit(TadpoleNode::create(static_cast<TADPOLE_TYPE>(b.type)));
        EXPECT_EQ(unit->getTadpoleType(), b.kept);
        EXPECT_TRUE(capture.contains("outside 1..45")) << b.type;
    }
    engine::LogCapture capture;
    // Row 2 is the row of type 3, which is created next and falls back to a speed of 1.
    DefaultData::getInstance()->vecTadpoleStat[2].fStat[1] = 0.0f;
    engine::RefPtr<TadpoleNode> still(TadpoleNode::create(static_cast<TADPOLE_TYPE>(3)));
    EXPECT_FLOAT_EQ(still->getSpeed(), 1.0f) << "a speed of 0 would make every move endless";
    EXPECT_TRUE(capture.contains("speed 0"));
}

TEST_F(TadpoleTest, AUnitWearsItsOwnersCampArt) {
    struct Case {
        TESTIS_TYPE camp;
        const char* file;
    };
    // The file letters do not follow the camp order: COM3 wears D and COM4 wears C. Camps without
    // unit art of their own use the player's file.
    const Case cases[] = {{TESTIS_TYPE_USER, "321_MiniSperm_A.ap"}, {TESTIS_TYPE_COM2, "322_MiniSperm_B.ap"},
                          {TESTIS_TYPE_COM3, "324_MiniSperm_D.ap"}, {TESTIS_TYPE_COM4, "323_MiniSperm_C.ap"},
                          {TESTIS_TYPE_NEUTRAL, "321_MiniSperm_A.ap"}, {TESTIS_TYPE_NONE, "321_MiniSperm_A.ap"}};
    for (const Case& c : cases) {
        AITestis* base = addBase(c.camp, record(100, 100, 5, 10, 3));
        engine::RefPtr<TadpoleNode> unit(TadpoleNode::create(static_cast<TADPOLE_TYPE>(3)));
        // A unit is created without an owner, so the camp and its art can only be settled by this
        // call.
        unit->setTestisFrom(base);
        EXPECT_EQ(unit->getCamp(), c.camp);
        EXPECT_EQ(unit->getTestisFrom(), base);
        ASSERT_NE(unit->getSpriteData(), nullptr);
        EXPECT_EQ(unit->getSpriteData()->getFileName(), c.file) << c.camp;
    }
}

TEST_F(TadpoleTest, ADyingUnitEndsInItsCallbackOnceAndLeavesTheField) {
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // Ownership moves to the audio engine on the next line. This plain pointer is good until the
    // earlier backend is put back.
    engine::RecordingAudioBackend* audio = backend.get();
    auto previous = engine::AudioEngine::getInstance().setBackend(std::move(backend));
    // The switch lives in a singleton that outlasts the test, so its value is kept and restored at
    // the end.
    const bool effects = SoundManager::getInstance()->getEffect();
    SoundManager::getInstance()->setEffect(true);
    // With each draw fixed at 0, whatever is left to chance comes out the same in the three cases.
    engine::sys::ScopedRandomSource alwaysLow([] { return 0; });

    EndCounter counter;
    struct Case {
        bool soundFlag;
        bool sound;
        bool plays;
    };
    // The sound needs both the unit's own flag and the argument; either one alone stays silent.
    for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        audio->clear();
        // This reference outlasts the removal from the field, so the unit can still be questioned
        // after its death.
        engine::RefPtr<TadpoleNode> unit(TadpoleNode::create(static_cast<TADPOLE_TYPE>(1)));
        field->addChild(unit.get());
        unit->m_pTarget = &counter;
        unit->m_pfnSelector = engine::selector(&EndCounter::ended);
        unit->setEffectSound(c.soundFlag);
        // A ten second move is still under way when the unit dies, which gives the stop below
        // something to stop.
        unit->runAction(engine::MoveBy::create(10.0f, engine::Point(100.0f, 0.0f)));
        counter.calls = 0;
        unit->setEffect(c.sound);
        EXPECT_TRUE(unit->isDying());
        EXPECT_EQ(unit->getNumberOfRunningActions(), 0u) << "its move stops";
        EXPECT_EQ(audio->calls().size(), c.plays ? 1u : 0u) << c.soundFlag << c.sound;
        // The unit is stepped directly, for at most 120 steps or two seconds. The bound lets a
        // unit that fails to leave end in a failed check rather than an endless loop.
        for (int i = 0; i < 120 && unit->getParent(); ++i) unit->update(kFrame);
        EXPECT_EQ(unit->getParent(), nullptr) << "removed at the end of its death";
        EXPECT_EQ(counter.calls, 1);
        // A second removal must find the callback already spent.
        unit->tadpoleRemove();
        EXPECT_EQ(counter.calls, 1) << "the end callback runs once";
    }
    // This also ends the recording backend, so the plain pointer to it must not be used from here
    // on.
    engine::AudioEngine::getInstance().setBackend(std::move(previous));
    SoundManager::getInstance()->setEffect(effects);
}

TEST_F(TadpoleTest, AUnitWithoutDamageStillHitsButTakesNothing) {
    std::vector<std::string> journal;
    ScopedRecordingViews views(&journal);
    engine::sys::ScopedRandomSource alwaysLow([] { return 0; });
    AITestis* sender = addBase(TESTIS_TYPE_USER, record(100, 300, 5, 10));
    AITestis* target = addBase(TESTIS_TYPE_COM2, record(300, 300, 5, 10));
    engine::RefPtr<TadpoleNode> unit(TadpoleNode::create(static_cast<TADPOLE_TYPE>(1)));
    unit->setTestisFrom(sender);
    // The unit stands five points short of the target, so the expected flash at 295 can only be
    // the unit's position, not the base's.
    unit->setPosition(295.0f, 300.0f);
    unit->setCalculateDamage(0.0f);
    // Drops the entries written while the two bases were set up, leaving only what the arrival
    // causes.
    journal.clear();
    target->tadpoleArrived(unit.get());
    EXPECT_EQ(journal, std::vector<std::string>{"boom 295 0"}) << "the hit flash at the unit";
    EXPECT_FLOAT_EQ(target->getTestisCnt(), 10.0f);
    // The action's first step counts no time; the other eight frames make 8 / 60 * 1.5 = 0.2
    // seconds of engine time. The sender stands at x 100, so the push goes towards larger x.
    frames(9);
    EXPECT_NEAR(target->getPositionX(), 302.0f, 0.01f) << "knocked 2 points away from the sender";
    // The second arrival of the same unit must leave no further flash, even though the test still
    // holds the unit.
    target->tadpoleArrived(unit.get());
    EXPECT_EQ(journal.size(), 1u) << "a unit arrives once";
}

TEST_F(TadpoleTest, AWarpFlashOpensFadesAndRemovesItself) {
    EndCounter counter;
    engine::RefPtr<TadpoleWarpEffectNode> flash(TadpoleWarpEffectNode::create());
    ASSERT_TRUE(flash);
    flash->m_pTarget = &counter;
    flash->m_pfnSelector = engine::selector(&EndCounter::ended);
    field->addChild(flash.get(), 2);
    frames(1);
    EXPECT_FLOAT_EQ(flash->getScale(), 0.5f);
    bool faded = false;
    // Ends when the flash has left its parent, with 600 frames as the bound for one that stays.
    for (int i = 0; i < 600 && flash->getParent(); ++i) {
        // Sampled before each step and remembered, because the fade is over by the time the loop
        // ends.
        faded = faded || flash->m_nSelectedAni == 1;
        frames(1);
    }
    EXPECT_TRUE(faded) << "the opening goes on into the fade";
    EXPECT_EQ(flash->getParent(), nullptr);
    EXPECT_EQ(counter.calls, 1);
}

} // namespace
