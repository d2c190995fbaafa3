// The base info pop-up: placement towards the centre (once), the line lamps, the neutral count
// label, and the art of each camp, on bases made from the sample pack's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/AITestis.h"
#include "BattleFieldSupport.h"
#include "battle/IngameLogicMgr.h"
#include "battle/TestisInfoLayer.h"
#include "engine/render/Texture2D.h"

using bftest::endsWith;
using engine::Point;
using engine::RefPtr;

namespace {

// Checks the info pop-up of a base through its getters, with no scene or running frames. A test
// makes a base of a given camp and count, builds a pop-up for it, calls viewTestisInfo() with a
// position and then reads back place, lamps, label or picture paths. Tables come from the sample
// pack, so the expected numbers hold for that pack only. The logic manager is a singleton shared
// between tests, which is why it is cleared both before and after each one.
class TestisInfoLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bftest::useSamplePack();
        IngameLogicMgr::getInstance()->clear();
    }
    void TearDown() override { IngameLogicMgr::getInstance()->clear(); }

    // A base of `camp` with `count` units (class 7: at most 100), unit type `type`.
    RefPtr<AITestis> base(TESTIS_TYPE camp, int count, int type = 1) {
        TESTIS_INFO info;
        info.nX = 100;
        info.nY = 100;
        info.nClass = 7;
        info.nStartCnt = count;
        info.nNeutralCnt = count;
        info.nCaptureCnt = 5;
        // A neutral base gets no unit type whatever the caller passes, so `type` matters for the
        // other camps only.
        info.nTadpoleType = camp == TESTIS_TYPE_NEUTRAL ? TADPOLE_TYPE_NONE : type;
        return RefPtr<AITestis>(AITestis::createTestis(camp, info));
    }
    RefPtr<TestisInfoLayer> popup(Testis* of) {
        // The RefPtr takes its own reference before release() gives up the one from new. In the
        // other order the layer would be destroyed at once.
        RefPtr<TestisInfoLayer> layer(new TestisInfoLayer());
        layer->release();
        layer->init();
        layer->initTestisInfoLayer(of);
        return layer;
    }
    // A missing sprite or texture gives an empty path, so the comparison in the test fails instead
    // of a null pointer being followed.
    static std::string file(engine::Sprite* sprite) {
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    }

    // As a fixture member the pool is built before SetUp() and destroyed after TearDown(), so it
    // outlives the RefPtrs local to a test body.
    engine::AutoreleasePool m_pool;
};

TEST_F(TestisInfoLayerTest, OpensTowardsTheCentreAndKeepsItsFirstPlace) {
    // The player's background is 190 x 130: the pop-up stands 120 across and 90 up or down.
    struct Case {
        const char* name;
        Point base;
        Point popup;
        int corner;
    };
    // The pop-up moves from the base towards the centre (568, 320) on both axes: a base at (800,
    // 100) gives 800 - 120 = 680 and 100 + 90 = 190. The corner number adds 1 for the lower half
    // and 2 for the left half, so lower left is 3. A base exactly on the centre counts as right
    // and upper, hence 0.
    const std::vector<Case> cases = {
        {"upperRight", {800, 500}, {680, 410}, 0},
        {"lowerRight", {800, 100}, {680, 190}, 1},
        {"upperLeft", {300, 500}, {420, 410}, 2},
        {"lowerLeftOpensUpAndRight", {300, 100}, {420, 190}, 3},
        {"theCentreCountsAsUpperRight", {568, 320}, {448, 230}, 0},
    };
    RefPtr<AITestis> player = base(TESTIS_TYPE_USER, 12);
    for (const Case& c : cases) {
        RefPtr<TestisInfoLayer> layer = popup(player.get());
        // Building the pop-up neither shows nor places it; the first viewTestisInfo() does both.
        EXPECT_FALSE(layer->isVisible()) << c.name;
        EXPECT_EQ(layer->getCorner(), TestisInfoLayer::kCornerUnplaced) << c.name;
        layer->viewTestisInfo(c.base);
        EXPECT_TRUE(layer->isVisible()) << c.name;
        EXPECT_EQ(layer->getPosition(), c.popup) << c.name;
        EXPECT_EQ(layer->getCorner(), c.corner) << c.name;
        layer->hideTestisInfo();
        // The mirrored point lies in the opposite quarter of the field: (800, 500) becomes (200,
        // 100), which would give (320, 190) if the place were worked out again.
        layer->viewTestisInfo(Point(1000, 600) - c.base);
        EXPECT_EQ(layer->getPosition(), c.popup) << c.name << ": the place is kept for the battle";
    }
}

TEST_F(TestisInfoLayerTest, LampsShowTheLinesInUseAgainstTheShapesMaximum) {
    // Sample tables: 1 line at shapes 1 and 2, 2 at shapes 3 and 4, 3 at shapes 5 and 6.
    struct Case {
        const char* name;
        int count;
        int used;
        std::vector<int> lamps; // per pair: 0 hidden, 1 free, 2 in use
        std::vector<float> x;   // x of the shown pairs
    };
    // The count picks the shape and so the number of pairs shown; lines in use fill them from the
    // left. Pairs stand 20 apart and centred on 0: two at -10 and 10, three at -20, 0 and 20. With
    // 75 units and one line, the first pair is in use and the other two are free.
    const std::vector<Case> cases = {
        {"oneFree", 5, 0, {1, 0, 0}, {0}},
        {"oneUsed", 5, 1, {2, 0, 0}, {0}},
        {"twoOneUsed", 30, 1, {2, 1, 0}, {-10, 10}},
        {"twoBothUsed", 38, 2, {2, 2, 0}, {-10, 10}},
        {"threeOneUsed", 75, 1, {2, 1, 1}, {-20, 0, 20}},
    };
    RefPtr<AITestis> target = base(TESTIS_TYPE_COM2, 10);
    for (const Case& c : cases) {
        RefPtr<AITestis> player = base(TESTIS_TYPE_USER, c.count);
        // Lines are counted on the base directly, without the registry, and the same target may
        // count twice, as the case with two lines in use needs.
        for (int i = 0; i < c.used; ++i) player->connected(target.get(), 10.0f);
        ASSERT_EQ(player->getConnectCnt(), c.used) << c.name;
        RefPtr<TestisInfoLayer> layer = popup(player.get());
        layer->viewTestisInfo(player->getPosition());
        for (int i = 0; i < TestisInfoLayer::kLampCount; ++i) {
            EXPECT_EQ(layer->getUsedLamp(i)->isVisible(), c.lamps[i] == 2) << c.name << " pair " << i;
            EXPECT_EQ(layer->getFreeLamp(i)->isVisible(), c.lamps[i] == 1) << c.name << " pair " << i;
            // `x` has entries for the shown pairs only, so the check stops there. The used lamp
            // must be in place even where it is hidden behind a free one's turn.
            if (i < static_cast<int>(c.x.size())) {
                EXPECT_EQ(layer->getUsedLamp(i)->getPosition(), Point(c.x[i], -52)) << c.name << " pair " << i;
            }
        }
        EXPECT_EQ(layer->getCountLabel(), nullptr) << c.name;
    }
}

TEST_F(TestisInfoLayerTest, ANeutralBaseShowsItsCountAndMaximumEvenAtZero) {
    // Zero is the edge case: the label must still read "0/100" rather than be left out. The
    // maximum of 100 comes from class 7.
    RefPtr<AITestis> neutral = base(TESTIS_TYPE_NEUTRAL, 0);
    RefPtr<TestisInfoLayer> layer = popup(neutral.get());
    ASSERT_NE(layer->getCountLabel(), nullptr);
    EXPECT_TRUE(endsWith(file(layer->getBackground()), "Source/Battle/Battle_PopupB.png"));
    EXPECT_EQ(layer->getLevelImage(), nullptr);
    layer->viewTestisInfo(neutral->getPosition());
    EXPECT_EQ(layer->getCountLabel()->getString(), "0/100");
    RefPtr<AITestis> other = base(TESTIS_TYPE_NEUTRAL, 12);
    RefPtr<TestisInfoLayer> second = popup(other.get());
    second->viewTestisInfo(other->getPosition());
    EXPECT_EQ(second->getCountLabel()->getString(), "12/100");
    for (int i = 0; i < TestisInfoLayer::kLampCount; ++i) EXPECT_FALSE(second->getFreeLamp(i)->isVisible());
}

TEST_F(TestisInfoLayerTest, ArtFollowsTheCampAndTheUnitLevel) {
    struct Case {
        const char* name;
        TESTIS_TYPE camp;
        int type;
        const char* level;     // expected level picture, "" for none
        const char* className; // expected class-name picture
    };
    // The unit type selects the letter, 1 for A and 3 for C. Types above 20 stay at the twentieth
    // letter, so 25 gives T.
    const std::vector<Case> cases = {
        {"player", TESTIS_TYPE_USER, 1, "SpermLevel_A.png", "Battle_LevelA-eng.png"},
        {"camp3", TESTIS_TYPE_COM3, 3, "SpermLevel_C.png", "Battle_LevelC-eng.png"},
        {"typesAbove20ShareT", TESTIS_TYPE_COM4, 25, "SpermLevel_T.png", "Battle_LevelT-eng.png"},
    };
    for (const Case& c : cases) {
        RefPtr<AITestis> b = base(c.camp, 10, c.type);
        RefPtr<TestisInfoLayer> layer = popup(b.get());
        EXPECT_TRUE(endsWith(file(layer->getBackground()), "Source/Battle/Battle_Popup.png")) << c.name;
        EXPECT_TRUE(endsWith(file(layer->getLevelImage()), std::string("Source/Battle/") + c.level)) << c.name;
        EXPECT_TRUE(endsWith(file(layer->getClassNameImage()), std::string("Source/Battle/") + c.className))
            << c.name;
        EXPECT_EQ(layer->getLevelImage()->getPosition(), Point(-5, 5)) << c.name;
        EXPECT_EQ(layer->getClassNameImage()->getPosition(), Point(0, 50)) << c.name;
    }

    // A captured neutral base takes its captor's art when the base rebuilds the pop-up.
    RefPtr<AITestis> neutral = base(TESTIS_TYPE_NEUTRAL, 3);
    RefPtr<TestisInfoLayer> layer = popup(neutral.get());
    // The camp has to change before the rebuild, because changeTestisType() chooses the art from
    // the base's present camp.
    neutral->setCamp(TESTIS_TYPE_USER);
    layer->changeTestisType();
    EXPECT_EQ(layer->getCountLabel(), nullptr);
    EXPECT_TRUE(endsWith(file(layer->getBackground()), "Source/Battle/Battle_Popup.png"));
    // A count label or old background still attached after the rebuild would push the number of
    // children above nine.
    EXPECT_EQ(layer->getChildrenCount(), 9u) << "background, level, class name and six lamps, nothing left over";
}

} // namespace
