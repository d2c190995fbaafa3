// The evolution page on a running sub-menu scene: the check before an attempt, the payment and the
// save, the slots and the evolve button, the chance text and the stats.
#include "GrowthFixture.h"

#include "Manager/DRUSpriteNode.h"
#include "growth/EvolutionBtnLayer.h"
#include "growth/EvolutionRules.h"
#include "growth/PopupEvolutionResult.h"
#include "growth/SubMenuEvolution.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

namespace growthtest {
namespace {

// Slot centres on a screen whose visible origin is at 0.
const engine::Point kSlots[8] = {{190, 480}, {140, 345}, {135, 210}, {200, 85},
                                 {946, 480}, {996, 345}, {1001, 210}, {936, 85}};
const engine::Point kEvolve(568, 45);

// The fixture drives the real page through taps and frame steps. Tests write resources and sheet
// rows first, then call start(), because the labels and costs they check come from those values. A
// test that runs several scenes ends the director and empties the button registry before the next
// start().
class EvolutionPageTest : public GrowthTest {
protected:
    void SetUp() override {
        GrowthTest::SetUp();
        if (HasFatalFailure()) return;
    }
    // Returns null when the scene did not come up, or when it has no evolution page, so callers
    // assert on the result before using it.
    SubMenuEvolution* start() {
        scene = runScene();
        if (!scene) return nullptr;
        return scene->getEvolution();
    }
    // Sets row `type` of the Evolution sheet: the same chance for every slot count.
    static void setRow(int type, float chance, int broPerSlot, int dna) {
        // The row is changed in place in the DefaultData singleton, and at() throws for a type
        // with no row instead of writing outside the vector. Broccoli is priced per selected slot,
        // DNA per attempt: with 10 and 50, three slots cost 30 broccoli but still 50 DNA.
        EVOLUTION_INFO& row = DefaultData::getInstance()->vecEvolutionInfo.at(static_cast<size_t>(type));
        for (float& p : row.fPercent) p = chance;
        row.nBroccoli = broPerSlot;
        row.nDna = dna;
    }
    // Taps slots 0 to n-1, so n may be at most 8. A tap flips a slot, which means that a second
    // call turns the same slots off again.
    void select(int n) {
        for (int i = 0; i < n; ++i) tap(kSlots[i].x, kSlots[i].y);
    }
    // Selected slots, the evolve button switched on (its animation 1 runs 3 frames of 0.1 s).
    void selectAndWait(int n) {
        // The button's 0.3 s are 18 frames at 60 a second; 40 frames leave room for the slots' own
        // animation to settle too.
        select(n);
        frames(40);
    }

    // Null until start() runs and replaced by each later start(). After director()->end() it is
    // not to be used until then.
    SubMenuScene* scene = nullptr;
};

// Broccoli is compared first, with slots times the price per slot, and DNA second, with the row's
// flat amount. The first shortage decides the question, so a player short of both is asked about
// broccoli. The number shown is the whole need and not the gap: eight slots at 12 show 96 although
// 95 are there.
TEST_F(EvolutionPageTest, TheCheckAsksInItsOrder) {
    const struct {
        int type, slots, perSlot, dna, broccoli, haveDna;
        int textId, number;
        bool broTab;
        bool attempt;
    } cases[] = {
        {3, 3, 10, 50, 29, 100, 23, 30, true, false},   // 29 broccoli for 3 x 10
        {3, 3, 10, 50, 30, 49, 24, 50, false, false},   // broccoli enough, DNA short: the attempt's DNA
        {3, 3, 10, 50, 5, 5, 23, 30, true, false},      // both short: the broccoli question
        {3, 3, 10, 50, 30, 50, 25, 0, false, true},     // enough of both
        {7, 8, 12, 60, 95, 200, 23, 96, true, false},   // eight slots
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.slots << " slots, broccoli " << c.broccoli
                                        << ", DNA " << c.haveDna);
        setResources(c.broccoli, c.haveDna, c.type);
        setRow(c.type, 0.5f, c.perSlot, c.dna);
        // The flag starts as the opposite of what the row expects, so a check that leaves it alone
        // fails.
        UserInfoMgr::getInstance()->setBroCharge(!c.broTab);
        SubMenuEvolution* page = start();
        ASSERT_TRUE(page);
        selectAndWait(c.slots);
        ASSERT_EQ(page->selectedCount(), c.slots);
        tap(kEvolve.x, kEvolve.y);
        PopupYesNo* question = page->getPopupYesNo();
        ASSERT_TRUE(question->getActivation());
        // A shortage is asked in two lines, the need with its number and then text 6. The question
        // before an attempt is text 25 alone.
        const std::string expected = c.textId == 25 ? text(25) : text(c.textId, c.number) + "\n" + text(6);
        EXPECT_EQ(question->getLabel()->getString(), expected);
        // The flag picks the tab of the charge scene, so it has no expected value in the row that
        // can pay.
        if (!c.attempt) {
            EXPECT_EQ(UserInfoMgr::getInstance()->getBroCharge(), c.broTab);
        }
        // The callback shows where a yes would lead. Comparing it with both selectors proves the
        // right one is set and the other is not.
        EXPECT_EQ(question->m_pfnYesCallback == engine::selector(&SubMenuEvolution::evolStartAni), c.attempt);
        EXPECT_EQ(question->m_pfnYesCallback == engine::selector(&SubMenuEvolution::chargeScene), !c.attempt);
        // Nothing is paid by asking.
        EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), c.broccoli);
        // BtnMgr is a singleton and outlives the scene, so its list is emptied by hand; otherwise
        // the next row could start with entries from this one.
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
    }
}

TEST_F(EvolutionPageTest, AtTheHighestTypeTheCheckOnlySaysSo) {
    setResources(0, 0, 45);
    DefaultData::getInstance()->vecEvolutionInfo.resize(45); // no row 45 exists to be read
    SubMenuEvolution* page = start();
    ASSERT_TRUE(page);
    // Called directly, since at type 45 the slots refuse touches and there is no selection to
    // switch the button on.
    page->checkAbleEvol();
    EXPECT_TRUE(page->getPopupSystem()->getActivation());
    EXPECT_EQ(page->getPopupSystem()->getLabel()->getString(), text(22));
    EXPECT_FALSE(page->getPopupYesNo()->getActivation());
}

// randValue is what the fixed random source returns on every draw, and success is the outcome it
// must give at a chance of 0.5.
struct AttemptCase {
    const char* name;
    int randValue;
    bool success;
};

class EvolutionAttemptTest : public EvolutionPageTest, public ::testing::WithParamInterface<AttemptCase> {};

// Both outcomes pay the same: 3 slots at 6 make 18 broccoli, plus 30 DNA, so 500 and 400 become
// 482 and 370. The level alone depends on the roll, 5 after a success and 4 after a failure.
TEST_P(EvolutionAttemptTest, YesPaysRollsAndSavesAtOnce) {
    // Sample row 4: 6 broccoli a slot, 30 DNA an attempt.
    setResources(500, 400, 4);
    setRow(4, 0.5f, 6, 30);
    // Counting starts after the setup, so the single write expected below covers the scene's start
    // and the attempt together.
    countGameDataWrites();
    const int randValue = GetParam().randValue;
    // The source stays replaced until the end of the test, so a draw made while the result plays
    // gets the same value as the roll.
    engine::sys::ScopedRandomSource fixed([randValue] { return randValue; });
    SubMenuEvolution* page = start();
    ASSERT_TRUE(page);
    selectAndWait(3);
    tap(kEvolve.x, kEvolve.y);
    ASSERT_TRUE(page->getPopupYesNo()->getActivation());
    // The callback is called directly and no frame runs after it, so the file read next shows what
    // the call itself saved.
    page->getPopupYesNo()->YesCallback(nullptr);

    // Before any frame: the file already holds the attempt.
    const GameDataRow row = readGameData();
    EXPECT_EQ(row.bro, 500 - 18);
    EXPECT_EQ(row.dna, 400 - 30);
    EXPECT_EQ(row.lv, GetParam().success ? 5 : 4);
    EXPECT_EQ(gameDataWrites(), 1);
    EXPECT_EQ(GameInfoMgr::getInstance()->getIsEvol(), GetParam().success);
    EXPECT_TRUE(page->getEvolIng());
    EXPECT_FALSE(page->getProbPanel()->isVisible());

    // The back key leaves while the result plays; nothing of the attempt is lost or done twice.
    frames(30);
    // The result pop-up is built on demand, so the pointer is tested before its state is asked.
    ASSERT_TRUE(scene->getPopupResult() && scene->getPopupResult()->getActivation());
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(2);
    EXPECT_TRUE(scene->getIsLeaving());
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_CONTINENT);
    // One and a half seconds let the scene change run its course. A refund, a second payment or a
    // second save on the way out would show in the row or in the write count.
    frames(90);
    const GameDataRow after = readGameData();
    EXPECT_EQ(after.bro, row.bro);
    EXPECT_EQ(after.dna, row.dna);
    EXPECT_EQ(after.lv, row.lv);
    EXPECT_EQ(gameDataWrites(), 1);
}

// The two values pin the edge of the 0.5 chance: 49990 still succeeds, while 50000 already fails.
// The lambda puts the case's name in the test's name in place of an index.
INSTANTIATE_TEST_SUITE_P(Outcomes, EvolutionAttemptTest,
                         ::testing::Values(AttemptCase{"success", 49990, true}, AttemptCase{"failure", 50000, false}),
                         [](const ::testing::TestParamInfo<AttemptCase>& info) { return std::string(info.param.name); });

// The table is dropped after the page is up, so the attempt's save is what meets the missing
// table. A chance of 1 makes the success certain. Two slots at 5 and 20 DNA leave 90 and 80, and
// the type goes from 2 to 3: the failed write does not roll the values in memory back.
TEST_F(EvolutionPageTest, AFailedSaveIsLoggedAndTheAttemptStandsInMemory) {
    setResources(100, 100, 2);
    setRow(2, 1.0f, 5, 20);
    SubMenuEvolution* page = start();
    ASSERT_TRUE(page);
    selectAndWait(2);
    execSql("DROP TABLE GameData;");
    engine::LogCapture log;
    page->evolStartAni();
    EXPECT_TRUE(log.contains("failed")) << "the write's failure is logged";
    EXPECT_EQ(GameInfoMgr::getInstance()->getBroccoli(), 90);
    EXPECT_EQ(GameInfoMgr::getInstance()->getDna(), 80);
    EXPECT_EQ(GameInfoMgr::getInstance()->getTadpoleType(), 3);
}

// The selection flips with the tap, and the animation catches up later. A left slot goes 0 idle, 1
// selecting, 2 selected, 3 deselecting; on the right idle is 4, selecting 5 and deselecting 7. The
// button runs through 0 to 3 like a left slot, but follows the selection as a whole: it starts
// with the first selected slot and goes off with the last.
TEST_F(EvolutionPageTest, SlotsFlipAtOnceAndTheButtonFollows) {
    setResources(100, 100, 1);
    setRow(1, 0.355f, 3, 15);
    SubMenuEvolution* page = start();
    ASSERT_TRUE(page);
    EvolutionBtnLayer* left = page->getSlot(0);
    EvolutionBtnLayer* right = page->getSlot(5);
    DRUSpriteNode* button = page->getEvolBtn();
    // The steps run on one page and build on each other, so their order matters. Zero frames after
    // a tap catch the animation at its start.
    const struct {
        const char* step;
        engine::Point at;
        int framesAfter;
        bool leftSelected, rightSelected;
        int leftAni, rightAni, buttonAni;
        bool panel;
    } steps[] = {
        {"start", {-100, -100}, 0, false, false, 0, 4, 0, false},
        {"tap left", kSlots[0], 0, true, false, 1, 4, 1, true},
        {"left settles", {-100, -100}, 40, true, false, 2, 4, 2, true},
        {"tap right", kSlots[5], 0, true, true, 2, 5, 2, true},
        {"tap right while it selects", kSlots[5], 0, true, false, 2, 7, 2, true},
        {"right settles idle", {-100, -100}, 40, true, false, 2, 4, 2, true},
        {"tap left: the last slot", kSlots[0], 0, false, false, 3, 4, 3, false},
        {"button off", {-100, -100}, 40, false, false, 0, 4, 0, false},
        {"a tap beside the slots", {568, 250}, 0, false, false, 0, 4, 0, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // A negative x marks a step without a tap, one that reads the start or lets time pass.
        if (s.at.x >= 0) tap(s.at.x, s.at.y);
        frames(s.framesAfter);
        EXPECT_EQ(left->getSelected(), s.leftSelected);
        EXPECT_EQ(right->getSelected(), s.rightSelected);
        EXPECT_EQ(left->getAnimation()->m_nSelectedAni, s.leftAni);
        EXPECT_EQ(right->getAnimation()->m_nSelectedAni, s.rightAni);
        EXPECT_EQ(button->m_nSelectedAni, s.buttonAni);
        EXPECT_EQ(page->getProbPanel()->isVisible(), s.panel);
    }
}

// With n slots selected the chance is fPercent[n - 1], shown with one decimal: 0.355 gives 35.5%.
// With nothing selected the text is a plain 0%.
TEST_F(EvolutionPageTest, TheChanceTextFollowsTheSelection) {
    setResources(100, 100, 1);
    EVOLUTION_INFO& row = DefaultData::getInstance()->vecEvolutionInfo.at(1);
    row.fPercent[0] = 0.355f;
    row.fPercent[1] = 1.0f;
    SubMenuEvolution* page = start();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getProbText()->getString(), text(43) + " 0%");
    engine::LogCapture log;
    select(1);
    EXPECT_EQ(page->getProbText()->getString(), text(43) + " 35.5%");
    EXPECT_TRUE(log.contains("per evol = 35.5"));
    select(2); // the first slot again (deselected), then the second
    EXPECT_EQ(page->selectedCount(), 1);
    // This makes two selected slots, so entry 1 of the row applies and 1.0 becomes 100.0%.
    tap(kSlots[0].x, kSlots[0].y);
    EXPECT_EQ(page->getProbText()->getString(), text(43) + " 100.0%");
}

// Type 45 is the end of the line. Costs drop to 0, slots refuse touches, and the class animation
// stays at 20 while the number beside it counts the types above 20: 44 shows X 24 and 45 shows X
// 25.
TEST_F(EvolutionPageTest, TypeFortyFourBecomesTheHighest) {
    setResources(10000, 10000, 44);
    setRow(44, 1.0f, 7, 11);
    SubMenuEvolution* page = start();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getDnaLabel()->getString(), "11");
    EXPECT_EQ(page->getSlot(0)->getIdleLabel()->getString(), "7");
    EXPECT_EQ(page->getTimesLabel()->getString(), "X 24");
    selectAndWait(1);
    page->evolStartAni();
    EXPECT_EQ(GameInfoMgr::getInstance()->getTadpoleType(), 45);
    frames(10);
    // Called by hand here to bring the page to the new type; the labels and slots are read after
    // it.
    scene->resetEvol();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(page->getSlot(i)->getIdleLabel()->getString(), "0");
        EXPECT_FALSE(page->getSlot(i)->touchEndEvent(kSlots[i]));
    }
    EXPECT_EQ(page->getDnaLabel()->getString(), "0");
    EXPECT_EQ(page->getClassAni()->m_nSelectedAni, 20);
    EXPECT_EQ(page->getTimesLabel()->getString(), "X 25");
    tap(kSlots[0].x, kSlots[0].y);
    EXPECT_EQ(page->selectedCount(), 0);
}

TEST_F(EvolutionPageTest, StatBarsAreScaledByTheLastRow) {
    // Sample rows: cell 10 = 10 + 2t, 11 = 10 + t, 12 = 10 + 3t, 13 = 10 + t; the last row is t = 45.
    const int types[] = {1, 20, 21, 45};
    for (int type : types) {
        SCOPED_TRACE(type);
        setResources(0, 0, type);
        SubMenuEvolution* page = start();
        ASSERT_TRUE(page);
        // Bar 0 shows cell 12, bar 1 cell 10, and the last two cells 11 and 13. At type 20 bar 1
        // is 50 of 100, so its scale is 0.5; at type 45 the four bars reach exactly 1.
        const int values[4] = {10 + 3 * type, 10 + 2 * type, 10 + type, 10 + type};
        const int tops[4] = {145, 100, 55, 55};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(page->getStatBar(i)->getScaleX(), static_cast<float>(values[i]) / static_cast<float>(tops[i]));
            EXPECT_EQ(page->getStatValue(i)->getString(), std::to_string(values[i]));
        }
        EXPECT_EQ(page->getClassAni()->m_nSelectedAni, std::min(type, 20));
        // Types 20 and 21 sit on either side of the limit: up to 20 the class animation tells the
        // type, and from 21 a level plate is added.
        EXPECT_EQ(page->getLevelPlate() != nullptr, type > 20);
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
    }
    // A zero in the last row gives scale 0, not infinity.
    DefaultData::getInstance()->vecTadpoleStat.at(44).nStat[2] = 0;
    setResources(0, 0, 3);
    SubMenuEvolution* page = start();
    ASSERT_TRUE(page);
    // The zeroed cell is the one that scales bar 0. Type 3's own value there is 19, so a plain
    // division would give infinity.
    EXPECT_EQ(page->getStatBar(0)->getScaleX(), 0.0f);
}

} // namespace
} // namespace growthtest

namespace growthtest {
namespace {

TEST_F(EvolutionPageTest, OnlyKoreanGetsTheTitleAnimation) {
    const struct {
        int language;
        bool title;
    } cases[] = {{10, true}, {0, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before start(), because the page decides while it is built whether it gets the
        // animation. For other languages the getter returns null.
        LanguageMgr::getInstance()->setLanguageType(c.language);
        SubMenuEvolution* page = start();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->getTitleAni() != nullptr, c.title);
        if (c.title) {
            EXPECT_EQ(page->getTitleAni()->getParent(), page);
            EXPECT_EQ(page->getTitleAni()->getPositionY(), 548.0f);
            // Advanced with the page: two frame steps in a quarter second.
            frames(15);
            EXPECT_EQ(page->getTitleAni()->m_nFrame, 2);
        }
        director()->end();
        frames(1);
        BtnMgr::getInstance()->clearVec();
    }
}

} // namespace
} // namespace growthtest
