// The field map: a tile's full picture loaded only at rest near the screen, the strip's fling held
// between its two ends, the markers and their figure, and the screen's own flow (buttons, the exit
// question, the back key, the stage pop-up's Start, the review on the return from the store).
#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "ContinentFixture.h"
#include "Manager/DRUSpriteNode.h"
#include "campaign/FieldAreaLayer.h"
#include "campaign/FieldBackgroundNode.h"
#include "campaign/FieldLayer.h"
#include "campaign/FieldScene.h"
#include "campaign/PopupStageInfo.h"
#include "core/LanguageMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ui/TopMenuLayer.h"

using continenttest::ContinentTest;

namespace {

// Labels are compared with the string LanguageMgr gives for the same id, so the checks name ids
// and not wording. The last three arguments are 0 for every id used here.
std::string text(int id) {
    return LanguageMgr::getInstance()->getSystemString(static_cast<QM_SYSTEM_STRING_STATE>(id), 0, 0, 0);
}

// Puts the player in West Asia with stage 10 reached, then offers the gestures and waits that the
// tests share. Call startField() before strip(), loadedTiles() or settle(), since all three go
// through the field pointer.
class FieldTest : public ContinentTest {
protected:
    void SetUp() override {
        ContinentTest::SetUp();
        place(WORLD_STATE_WEST_ASIA, 10);
    }
    void TearDown() override {
        // The review flag sits in the UserInfoMgr singleton and outlives the screen, so it is
        // cleared here for the next test, even when a check failed halfway.
        UserInfoMgr::getInstance()->setReview(false);
        ContinentTest::TearDown();
    }
    // Builds and runs the field screen; its markers stand once it returns.
    FieldScene* startField() {
        engine::Scene* scene = FieldScene::scene();
        director()->runWithScene(scene);
        frames(1);
        // The field screen is taken to be the first child of the scene that FieldScene::scene()
        // returns. A different child order there would make this cast give null.
        field = dynamic_cast<FieldScene*>(scene->getChildren().front());
        EXPECT_NE(field, nullptr);
        // The markers may take some frames to appear. The wait is capped at 60 frames, so if none
        // come the next check fails and the test does not hang.
        for (int i = 0; i < 60 && strip()->getMarkers().empty(); ++i) frames(1);
        EXPECT_FALSE(strip()->getMarkers().empty());
        return field;
    }
    FieldLayer* strip() const { return field->getFieldLayer(); }
    // Tiles whose full picture is loaded.
    std::vector<int> loadedTiles() const {
        std::vector<int> loaded;
        // The walk keeps strip order, where tile i has index i, so the result is ascending and can
        // be compared directly with the lists the tests build from 0 to 24.
        for (FieldBackgroundNode* tile : strip()->getTiles()) {
            if (tile->isLoaded()) loaded.push_back(tile->getIndex());
        }
        return loaded;
    }
    // A one-finger drag of `steps` moves of dx each, lifted at the end.
    static void drag(float dx, int steps, engine::Point from = {568.0f, 200.0f}) {
        down(1, from);
        engine::Point p = from;
        // With dx -300 and 4 steps the finger goes from 568 through 268, -32 and -332 to -632. The
        // helper asks for no frame itself, so a caller can still read the fling speed before it
        // first decays.
        for (int i = 0; i < steps; ++i) {
            p.x += dx;
            move(1, p);
        }
        up(1, p);
    }
    // This sets the flag and nothing more. The screen acts on it and clears it in its next update,
    // so a test has to run a frame, or call update(), before looking at the result.
    static void back() { And_BackBtnMgr::getInstance()->setChkFlag(true); }
    // Frames until the fling has stopped (at most ten seconds).
    void settle() {
        for (int i = 0; i < 600 && field->getFlingSpeed() != 0.0f; ++i) frames(1);
        // ASSERT_EQ needs a function returning void, and a failure leaves settle() alone: the
        // calling test carries on with its next line.
        ASSERT_EQ(field->getFlingSpeed(), 0.0f);
    }

    // A plain pointer into the running scene, not an owner. Each startField() points it at the new
    // screen, and it must not be used once the scene has been replaced.
    FieldScene* field = nullptr;
};

// ---- one tile -------------------------------------------------------------------------------

class FieldTileTest : public FieldTest {
protected:
    // Runs an empty scene, not the field screen, so nothing but the test moves a tile or calls
    // MapLoad. The holder node plays the part of the strip, and the inherited field pointer stays
    // null here.
    void SetUp() override {
        FieldTest::SetUp();
        director()->runWithScene(engine::Scene::create());
        frames(1);
        holder = engine::Node::create();
        director()->getRunningScene()->addChild(holder);
    }
    // Tile 9 placed so that its origin is at world x.
    FieldBackgroundNode* tileAt(float x, int index = 9) {
        FieldBackgroundNode* tile = FieldBackgroundNode::create();
        tile->initFieldAreaLayer(index);
        tile->setPosition(1136.0f * static_cast<float>(index), 0.0f);
        holder->addChild(tile);
        // Tile 9 sits at 9 * 1136 = 10224 inside the holder. For x = 500 the holder goes to -9724,
        // and -9724 + 10224 puts the tile at world 500.
        holder->setPositionX(x - tile->getPositionX());
        return tile;
    }
    engine::Node* holder = nullptr;
};

// MapLoad compares the tile's world x with the x remembered in lastX. A difference of up to one
// point counts as rest, and a resting tile within reach loads its full picture. Loaded tiles past
// the reach are dropped whether they move or not.
TEST_F(FieldTileTest, MapLoadLoadsAtRestNearTheScreenAndDropsFarAway) {
    struct Case {
        const char* what;
        float x, lastX;
        bool loaded;      // before the call
        bool answer;      // MapLoad's answer
        bool loadedAfter;
        float lastXAfter;
    };
    // The reach is two tile widths, 2 * 1136 = 2272, on either side. Exactly 2272 neither loads a
    // picture nor drops one, so a tile resting there keeps what it has. In these rows the answer
    // is true just when the call loads the picture. lastX takes the new x after a real move, while
    // a half-point or one-point difference leaves the old value.
    const Case cases[] = {
        {"at rest on the screen", 0.0f, 0.0f, false, true, true, 0.0f},
        {"moved half a point", 500.0f, 500.5f, false, true, true, 500.5f},
        {"moved exactly one point", -1000.0f, -1001.0f, false, true, true, -1001.0f},
        {"moved two points", 0.0f, 2.0f, false, false, false, 0.0f},
        {"a fling's step", 300.0f, 340.0f, false, false, false, 300.0f},
        {"resting just inside the left reach", -2271.0f, -2271.0f, false, true, true, -2271.0f},
        {"resting on the reach itself", 2272.0f, 2272.0f, false, false, false, 2272.0f},
        {"resting beyond the reach", -3000.0f, -3000.0f, false, false, false, -3000.0f},
        {"loaded and moving on the screen", 800.0f, 400.0f, true, false, true, 800.0f},
        {"loaded on the reach", -2272.0f, -2272.0f, true, false, true, -2272.0f},
        {"loaded and gone past the reach", 2273.0f, 2000.0f, true, false, false, 2273.0f},
        {"loaded far away at rest", -5000.0f, -5000.0f, true, false, false, -5000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldBackgroundNode* tile = tileAt(c.x);
        ASSERT_NE(tile->getLite(), nullptr);
        EXPECT_FLOAT_EQ(tile->getLite()->getScale(), 5.02f);
        // Rows that begin loaded get there through MapLoad itself. The tile is brought to world 0
        // with lastX 0, which counts as rest on the screen, and then put back. For x = 800 the
        // holder goes from -9424 to -10224 and back.
        if (c.loaded) {
            const float saved = holder->getPositionX();
            holder->setPositionX(saved - c.x);
            tile->setLastX(0.0f);
            ASSERT_TRUE(tile->MapLoad());
            holder->setPositionX(saved);
        }
        // Has to follow the preloading above, which sets lastX for its own call.
        tile->setLastX(c.lastX);
        EXPECT_EQ(tile->MapLoad(), c.answer);
        EXPECT_EQ(tile->isLoaded(), c.loadedAfter);
        EXPECT_FLOAT_EQ(tile->getLastX(), c.lastXAfter);
        EXPECT_EQ(tile->getLite()->isVisible(), !c.loadedAfter) << "one of the two pictures shows";
        if (c.loadedAfter) {
            // The middle of a 1136 by 640 tile, so the full picture covers the tile exactly from
            // its origin.
            EXPECT_EQ(tile->getFull()->getPosition(), engine::Point(568.0f, 320.0f));
            EXPECT_EQ(tile->getFull()->getTexture()->getPixelsWide(), 1136);
        }
        // Every row gets a fresh tile. tileAt() also sets the holder's position anew, so nothing
        // carries over from the row before.
        tile->removeFromParent();
    }
}

TEST_F(FieldTileTest, ADroppedPictureLeavesTheTextureCache) {
    FieldBackgroundNode* tile = tileAt(0.0f);
    tile->setLastX(0.0f);
    ASSERT_TRUE(tile->MapLoad());
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // This reference keeps the old texture alive after the tile lets go of it. Its address
    // therefore can't be reused, and a different pointer at the end proves that the picture was
    // loaded again.
    const engine::RefPtr<engine::Texture2D> full(tile->getFull()->getTexture());
    // File numbers start at 1, so tile 9 shows Stage10. Getting the same pointer back shows that
    // the tile's picture is the cached one.
    ASSERT_EQ(cache.addImage("Source/WorldMap/Stage10.jpg"), full.get());
    // 4000 is past the reach of 2272, so the next MapLoad drops the picture although the tile has
    // also just moved.
    holder->setPositionX(holder->getPositionX() + 4000.0f);
    EXPECT_FALSE(tile->MapLoad());
    EXPECT_FALSE(tile->isLoaded());
    frames(1); // the frame's pool lets go of the sprite
    EXPECT_EQ(full->retainCount(), 1u) << "only this test holds the dropped picture";
    EXPECT_NE(cache.addImage("Source/WorldMap/Stage10.jpg"), full.get());
}

TEST_F(FieldTileTest, MissingPicturesDrawNothingAndAreLoggedOnce) {
    engine::LogCapture log;
    FieldBackgroundNode* tile = tileAt(0.0f, 40); // the pack has 25 tiles
    EXPECT_EQ(tile->getLite(), nullptr);
    EXPECT_TRUE(tile->getChildren().empty()) << "nothing to draw";
    EXPECT_EQ(log.count("FieldBackgroundNode: no picture Source/WorldMap/Stage41_lite.jpg"), 1u);
    for (int i = 0; i < 3; ++i) {
        // Setting lastX to the present position makes each of the three calls count as rest on the
        // screen, so each would try to load. One log line after three calls shows that the failure
        // is remembered.
        tile->setLastX(tile->convertToWorldSpace(engine::Point()).x);
        EXPECT_FALSE(tile->MapLoad());
    }
    EXPECT_FALSE(tile->isLoaded());
    EXPECT_EQ(log.count("FieldBackgroundNode: no picture Source/WorldMap/Stage41.jpg"), 1u);
    // Far away and back: still nothing, and nothing is looked up or logged again.
    const std::size_t lines = log.count("Stage41.jpg");
    holder->setPositionX(holder->getPositionX() - 9000.0f);
    tile->MapLoad();
    holder->setPositionX(holder->getPositionX() + 9000.0f);
    // Two calls are needed after the way back. The first sees a jump of 9000 points and records
    // the new x, the second finds the tile at rest, which is when a load would be tried.
    tile->MapLoad();
    tile->MapLoad();
    EXPECT_EQ(log.count("Stage41.jpg"), lines);
}

// ---- the strip ------------------------------------------------------------------------------

TEST_F(FieldTest, StripOfTwentyFiveTilesWithTheReachedStageAtTheCentre) {
    // Tiles stand edge to edge by index, and the strip is shifted so that the reached stage's
    // marker is at the middle of the screen, x 568.
    startField();
    ASSERT_EQ(strip()->getTiles().size(), 25u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(strip()->getTiles()[i]->getIndex(), i);
        EXPECT_FLOAT_EQ(strip()->getTiles()[i]->getPositionX(), 1136.0f * i);
    }
    EXPECT_EQ(strip()->getContentSize(), engine::Size(1136.0f, 640.0f));
    // West Asia: 16 stages from global stage 5; reached stage 10 is marker 5.
    ASSERT_EQ(strip()->getMarkers().size(), 16u);
    // Marker index is global stage minus the continent's first stage, 10 - 5 = 5. With that marker
    // at strip x 472, as in the host run, the strip starts at 568 - 472 = 96, which is to the
    // right of the range a fling is held to.
    const float markerX = WorldMapMgr::getInstance()->continentPt[1][5].x;
    EXPECT_FLOAT_EQ(strip()->getPositionX(), 568.0f - markerX);
    EXPECT_FLOAT_EQ(strip()->convertToWorldSpace(strip()->getMarkers()[5]->getPosition()).x, 568.0f);
    EXPECT_EQ(strip()->getRoads().size(), 0u);
    EXPECT_EQ(strip()->getCave(), nullptr);
    EXPECT_EQ(strip()->getStageArrow(), nullptr);
}

TEST_F(FieldTest, MarkersShowBothIconsNoNameAndEveryReachedStagePlain) {
    // The stars are recorded before the screen is built, so the markers of stages 5 and 6, indices
    // 0 and 1, come up with them.
    cleared(5, 3);
    cleared(6, 1);
    startField();
    const std::vector<ContinentAreaLayer*>& markers = strip()->getMarkers();
    for (size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(i);
        auto* marker = dynamic_cast<FieldAreaLayer*>(markers[i]);
        ASSERT_NE(marker, nullptr);
        const bool reached = marker->getStageIdx() <= 10;
        // One comparison with the reached stage decides state, effect and stars together: up to
        // stage 10 a marker has state 1 and a star holder, and from 11 on it has state 0 and the
        // visible effect on animation 4.
        EXPECT_EQ(marker->getFAState(), reached ? 1 : 0);
        EXPECT_EQ(marker->getNameStrip(), nullptr);
        ASSERT_NE(marker->getIcon(), nullptr);
        EXPECT_EQ(marker->getIcon()->getZOrder(), -1);
        EXPECT_TRUE(marker->getHitImage()->isVisible());
        EXPECT_EQ(marker->getHitImage()->getPosition(), engine::Point());
        EXPECT_EQ(marker->getStageEffect()->isVisible(), !reached);
        if (!reached) {
            EXPECT_EQ(marker->getStageEffect()->m_nSelectedAni, 4);
        }
        EXPECT_EQ(marker->getStarHolder() != nullptr, reached);
    }
    EXPECT_EQ(markers[0]->getStarCount(), 3);
    EXPECT_EQ(markers[1]->getStarCount(), 1);
}

TEST_F(FieldTest, FiguresStandOnReachedMarkersNearTheScreenOnly) {
    startField();
    // At five a frame the 16 markers take four frames, so ten frames go round at least twice.
    frames(10); // five markers a frame: every marker has been looked at
    const std::vector<ContinentAreaLayer*>& markers = strip()->getMarkers();
    for (size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(i);
        auto* marker = static_cast<FieldAreaLayer*>(markers[i]);
        // The six reached markers, stages 5 to 10, all lie near enough to the screen at the start,
        // so here reached and having a figure come to the same thing.
        EXPECT_EQ(marker->getFigure() != nullptr, marker->getStageIdx() <= 10);
        if (marker->getFigure()) {
            EXPECT_FLOAT_EQ(marker->getFigure()->getScale(), 0.7f);
            EXPECT_EQ(marker->getFigure()->getParent(), marker);
        }
    }
    // Far along the strip every marker is out of reach.
    strip()->setPositionX(-20000.0f);
    frames(10);
    // Out of reach a figure is taken away, not hidden, so a pointer to one must not be kept across
    // frames.
    for (ContinentAreaLayer* marker : markers) EXPECT_EQ(static_cast<FieldAreaLayer*>(marker)->getFigure(), nullptr);
}

TEST_F(FieldTest, FlingIsHeldAtBothEndsOfTheStrip) {
    startField();
    struct Case {
        const char* what;
        float step;   // per move
        int steps;
        float rest;   // where the strip stops
    };
    // The left end is 24 * 1136 = 27264 points along, where the 25th tile fills the screen. The
    // right end is x 0, with the first tile at the screen's left edge.
    const Case cases[] = {
        {"a hard fling to the left stops at the last tile", -300.0f, 4, -27264.0f},
        {"a hard fling to the right stops at the first", 300.0f, 4, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from the middle of the strip.
        strip()->setPositionX(-13000.0f);
        // The finger alone moves the strip 4 * 300 = 1200 points a round, 14400 in twelve. That is
        // more than the 14264 from -13000 to the left end, so the end is met whatever the flings
        // add.
        for (int round = 0; round < 12; ++round) {
            drag(c.step, c.steps);
            EXPECT_FLOAT_EQ(field->getFlingSpeed(), c.step) << "the fastest step of the drag";
            EXPECT_FALSE(strip()->getIsDragState());
            frames(1);
            // A frame takes the speed from 300 to 285. This is checked in the last rounds too,
            // when the strip already stands at its end: being held there limits the position and
            // does not cut the speed to zero at once.
            EXPECT_FLOAT_EQ(field->getFlingSpeed(), c.step * 0.95f);
            settle();
            EXPECT_GE(strip()->getPositionX(), -27264.0f);
            EXPECT_LE(strip()->getPositionX(), 0.0f);
            EXPECT_EQ(strip()->getPositionY(), 0.0f);
        }
        EXPECT_FLOAT_EQ(strip()->getPositionX(), c.rest);
    }
}

TEST_F(FieldTest, FingerHoldsTheStripAndTheNextTouchStopsAFling) {
    startField();
    strip()->setPositionX(-5000.0f);
    down(1, {600.0f, 300.0f});
    move(1, {610.0f, 330.0f}); // 31.6 points: a drag; only x counts
    move(1, {590.0f, 330.0f});
    move(1, {592.0f, 330.0f});
    // The strip follows the finger's whole way from the touch point, 592 - 600 = -8, so the part
    // before the touch counted as a drag is not lost.
    EXPECT_FLOAT_EQ(strip()->getPositionX(), -5008.0f);
    EXPECT_EQ(strip()->getPositionY(), 0.0f);
    EXPECT_TRUE(strip()->getIsDragState());
    // The steps in x were 10, -20 and 2. The last small step back does not replace the -20.
    EXPECT_FLOAT_EQ(field->getFlingSpeed(), -20.0f) << "the step of largest size, with its sign";
    frames(5);
    EXPECT_FLOAT_EQ(strip()->getPositionX(), -5008.0f) << "no fling while the finger is down";
    // Lifted where it last stood, so the lift adds no step and the fling starts with the -20 kept
    // from the drag.
    up(1, {592.0f, 330.0f});
    frames(3);
    EXPECT_LT(strip()->getPositionX(), -5008.0f);
    down(1, {300.0f, 300.0f});
    // The speed is zero as soon as the finger lands, before any frame runs.
    EXPECT_EQ(field->getFlingSpeed(), 0.0f);
    const float held = strip()->getPositionX();
    frames(5);
    EXPECT_FLOAT_EQ(strip()->getPositionX(), held);
    up(1, {300.0f, 300.0f});
}

TEST_F(FieldTest, TilesLoadOnlyOnceTheStripRests) {
    startField();
    // Two checks are needed because the first may just record the tile's new x and the second then
    // finds it at rest. At two tiles a frame, 25 tiles take 13 frames a round, so 30 frames give
    // two rounds.
    frames(30); // two tiles a frame: every tile checked twice at rest
    const float x = strip()->getPositionX();
    std::vector<int> expected;
    for (int i = 0; i < 25; ++i) {
        const float tileX = x + 1136.0f * i;
        // Same strict bounds as in the tile test. With the strip at 96, tile 0 is at 96 and tile 1
        // at 1232, both in reach, while tile 2 at 2368 is out.
        if (tileX > -2272.0f && tileX < 2272.0f) expected.push_back(i);
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(loadedTiles(), expected);

    // A fling across the strip: nothing loads while it moves.
    strip()->setPositionX(-3000.0f);
    frames(30);
    // At -3000 the tiles in reach are 1 to 4, at -1864, -728, 408 and 1544. Tile 5 at 2680 is
    // still out and may come into reach during the fling.
    const std::vector<int> before = loadedTiles();
    drag(-60.0f, 3);
    int frame = 0;
    while (field->getFlingSpeed() != 0.0f && frame++ < 600) {
        const std::vector<int> now = loadedTiles();
        // Each tile loaded now must have been loaded before the fling. The reverse is not asked,
        // since tiles left behind may be dropped while the strip moves.
        for (int tile : now) {
            EXPECT_NE(std::find(before.begin(), before.end(), tile), before.end())
                << "tile " << tile << " loaded during the fling, frame " << frame;
        }
        frames(1);
    }
    frames(30);
    std::vector<int> resting;
    for (int i = 0; i < 25; ++i) {
        const float tileX = strip()->getPositionX() + 1136.0f * i;
        if (tileX > -2272.0f && tileX < 2272.0f) resting.push_back(i);
    }
    EXPECT_EQ(loadedTiles(), resting) << "loaded at rest, the far ones dropped";

    // A finger holding the strip still: nothing is checked while it drags.
    down(1, {600.0f, 300.0f});
    // 100 points make this a drag. The strip is then moved far off by hand while the finger stays
    // down, so any tile check would drop the loaded pictures and change the list.
    move(1, {500.0f, 300.0f});
    strip()->setPositionX(-15000.0f);
    const std::vector<int> held = loadedTiles();
    frames(30);
    EXPECT_EQ(loadedTiles(), held);
    up(1, {500.0f, 300.0f});
    frames(30);
    // The lift starts a fling of -100, and after 30 frames it still runs at about 100 * 0.95^30 =
    // 21. So the change seen here is the old tiles being dropped; new ones have to wait for rest.
    EXPECT_NE(loadedTiles(), held);
}

// ---- the screen -----------------------------------------------------------------------------

TEST_F(FieldTest, ButtonsAndStarCounterAtSetUpAndTheirPlacesByOrigin) {
    struct Case {
        float origin;
        float evolution, cave, achieve, ranking, option;
    };
    // An origin of 64 leaves the buttons where they are at 0. At 100 both groups move 43 points
    // towards the middle: the left pair from 197 and 297 to 240 and 340, the right three from 844,
    // 939 and 1034 to 801, 896 and 991.
    const Case cases[] = {
        {0.0f, 197.0f, 297.0f, 844.0f, 939.0f, 1034.0f},
        {64.0f, 197.0f, 297.0f, 844.0f, 939.0f, 1034.0f},
        {100.0f, 240.0f, 340.0f, 801.0f, 896.0f, 991.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        // Set before the screen is built, because the button places are worked out from the origin
        // at set-up.
        director()->setVisibleOrigin(engine::Point(c.origin, 0.0f));
        startField();
        const std::pair<QMDBtn*, float> buttons[] = {
            {field->getEvolutionBtn(), c.evolution}, {field->getCaveBtn(), c.cave},   {field->getAchieveBtn(), c.achieve},
            {field->getRankingBtn(), c.ranking},     {field->getOptionBtn(), c.option},
        };
        for (const auto& [button, x] : buttons) {
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->getPosition(), engine::Point(x, 530.0f));
        }
        EXPECT_TRUE(field->getTopMenu()->isVisible());
        bool frameAt570 = false;
        // The star counter's frame is looked for by type and position among the direct children,
        // so moving it or putting it under another node fails this check.
        for (engine::Node* child : field->getChildren()) {
            if (dynamic_cast<engine::Sprite*>(child) && child->getPosition() == engine::Point(548.0f, 570.0f)) frameAt570 = true;
        }
        EXPECT_TRUE(frameAt570) << "the star counter's frame";
        EXPECT_EQ(field->getReviewPopup(), nullptr) << "no review question at set-up";
        EXPECT_EQ(field->getTutorialLabel(), nullptr) << "no cave hint at set-up";
    }
}

TEST_F(FieldTest, CaveButtonReturnsToTheWorldMapOnce) {
    startField();
    const engine::Point cave = field->getCaveBtn()->getPosition();
    engine::LogCapture log;
    tap(cave);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_WORLDMAP);
    EXPECT_TRUE(field->isLeaving());
    // Once the screen is leaving, a second press and the back key must both be ignored. update()
    // is called directly so that the check does not depend on the next frame still running this
    // screen.
    field->dungeonCallback(nullptr);
    back();
    field->update(1.0f / 60.0f);
    // One log line stands for one scene change, so a repeated change would show here even though
    // the scene state would look the same.
    EXPECT_EQ(log.count("SCENE_STATE_WORLDMAP"), 1u);
    EXPECT_FALSE(field->getExitPopup()->getActivation()) << "the back key does nothing once leaving";
}

TEST_F(FieldTest, BackKeyClosesTheTopmostPopupThenAsksToQuit) {
    startField();
    // From here four pop-ups are stacked up: the stage pop-up, a message, the review question, and
    // the confirmation that replaces the review when it is answered No.
    tap(strip()->convertToWorldSpace(strip()->getMarkers()[5]->getPosition()));
    ASSERT_NE(field->getStageInfo(), nullptr);
    ASSERT_TRUE(field->getStageInfo()->getActivation());
    field->getSystemPopup()->setInfo("message", 1.0f);
    field->openPopupReview();
    field->getReviewPopup()->NoCallback(nullptr); // the review's confirmation
    ASSERT_TRUE(field->getIdentityPopup()->getActivation());
    struct Step {
        const char* what;
        bool identity, review, message, stage;
    };
    // The back key answers a question with No: the confirmation's No asks the review again, and the
    // review's No asks for the confirmation again, so only an answer ends that pair.
    const Step steps[] = {
        {"the confirmation first: its No asks again", false, true, true, true},
        {"then the review question: its No confirms", true, false, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        back();
        frames(1);
        // The flag is used up by the one frame, so one key press deals with one pop-up and does
        // not run on to the next.
        EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
        EXPECT_EQ(field->getIdentityPopup()->getActivation(), s.identity);
        EXPECT_EQ(field->getReviewPopup()->getActivation(), s.review);
        EXPECT_EQ(field->getSystemPopup()->getActivation(), s.message);
        EXPECT_EQ(field->getStageInfo()->getActivation(), s.stage);
        EXPECT_FALSE(field->getExitPopup()->getActivation());
    }
    // Yes is the answer that closes the confirmation without bringing the review question back,
    // which lets the back key reach the message and the stage pop-up below.
    field->getIdentityPopup()->YesCallback(nullptr); // a yes that answers nothing
    EXPECT_FALSE(field->getIdentityPopup()->getActivation());
    const Step after[] = {
        {"then the message", false, false, false, true},
        {"then the stage pop-up", false, false, false, false},
    };
    for (const Step& s : after) {
        SCOPED_TRACE(s.what);
        back();
        frames(1);
        EXPECT_EQ(field->getSystemPopup()->getActivation(), s.message);
        EXPECT_EQ(field->getStageInfo()->getActivation(), s.stage);
        EXPECT_FALSE(field->getExitPopup()->getActivation());
    }
    // Nothing open: the exit question with its shop button and close mark; taps wait.
    back();
    frames(1);
    PopupYesNo* exitQuestion = field->getExitPopup();
    ASSERT_TRUE(exitQuestion->getActivation());
    EXPECT_EQ(exitQuestion->getLabel()->getString(), text(42));
    EXPECT_EQ(exitQuestion->getZOrder(), 5);
    // The shop button and the close mark are hung on the question while it is open. Closing it by
    // No or by the close mark takes them off again, and the screen keeps them for the next time.
    EXPECT_EQ(field->getShopBtn()->getParent(), exitQuestion);
    EXPECT_EQ(field->getShopBtn()->getPosition(), engine::Point(568.0f, 470.0f));
    EXPECT_EQ(field->getCloseMenu()->getParent(), exitQuestion);
    // The same tap opened the stage pop-up at the start of this test, so its having no effect now
    // is due to the open question.
    tap(strip()->convertToWorldSpace(strip()->getMarkers()[5]->getPosition()));
    EXPECT_FALSE(field->getStageInfo()->getActivation()) << "no tap reaches the map under the question";
    // A second back key answers No: the question is cleaned up as on the touch-to-start screen.
    back();
    frames(1);
    EXPECT_FALSE(exitQuestion->getActivation());
    EXPECT_EQ(field->getShopBtn()->getParent(), nullptr);
    EXPECT_EQ(field->getCloseMenu()->getParent(), nullptr);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_CONTINENT);
    // Opened again and closed by the close mark.
    back();
    frames(1);
    ASSERT_TRUE(exitQuestion->getActivation());
    field->closeCallback(nullptr);
    EXPECT_FALSE(exitQuestion->getActivation());
    EXPECT_EQ(field->getCloseMenu()->getParent(), nullptr);
}

TEST_F(FieldTest, LeftWithTheExitQuestionOpenItIsTakenDownQuietly) {
    startField();
    back();
    frames(1);
    ASSERT_TRUE(field->getExitPopup()->getActivation());
    // Holds the shop button beyond the life of its screen, so that its parent can still be read
    // after the scene change.
    engine::RefPtr<QMDBtn> shop(field->getShopBtn());
    director()->replaceScene(engine::Scene::create());
    frames(3);
    EXPECT_EQ(shop->getParent(), nullptr);
    EXPECT_FALSE(And_BackBtnMgr::getInstance()->getChkFlag());
}

TEST_F(FieldTest, StageTapOpensThePopupWhoseStartReachesTheBattleOnce) {
    cleared(5, 2);
    startField();
    tap(strip()->convertToWorldSpace(strip()->getMarkers()[6]->getPosition()));
    // The stage pop-up may not exist before a stage is first opened, so null counts as closed here
    // and after the drag.
    EXPECT_FALSE(field->getStageInfo() && field->getStageInfo()->getActivation()) << "stage 11 is locked";
    // A drag across a marker is no tap.
    drag(-10.0f, 2, strip()->convertToWorldSpace(strip()->getMarkers()[0]->getPosition()));
    settle();
    EXPECT_FALSE(field->getStageInfo() && field->getStageInfo()->getActivation());
    // The marker's place is worked out again, because the drag and its fling have moved the strip
    // since the last tap.
    tap(strip()->convertToWorldSpace(strip()->getMarkers()[0]->getPosition()));
    PopupStageInfo* popup = field->getStageInfo();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->getActivation());
    // The selection is the global stage number, 5 for marker 0, and the battle's current stage
    // below is the same number.
    EXPECT_EQ(strip()->getSelectStage(), 5);
    // While the pop-up is open a drag does not move the strip.
    const float x = strip()->getPositionX();
    drag(-30.0f, 3, {900.0f, 100.0f});
    EXPECT_FLOAT_EQ(strip()->getPositionX(), x);
    engine::LogCapture log;
    // The advert view counter goes up by one with each battle entered, so it shows whether the
    // second startCallback did anything.
    const int battles = GameInfoMgr::getInstance()->getAdViewCount();
    popup->startCallback(nullptr);
    popup->startCallback(nullptr);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_INGAME);
    EXPECT_EQ(GameInfoMgr::getInstance()->getCurStage(), 5);
    EXPECT_TRUE(field->isLeaving());
    back();
    // Back key and cave button come after Start has already set the screen leaving, so neither may
    // change the scene state nor open the exit question.
    field->update(1.0f / 60.0f);
    field->dungeonCallback(nullptr);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_INGAME);
    EXPECT_FALSE(field->getExitPopup()->getActivation());
    EXPECT_EQ(GameInfoMgr::getInstance()->getAdViewCount(), battles + 1) << "one battle entered";
    EXPECT_EQ(log.count("SCENE_STATE_WORLDMAP"), 0u);
}

TEST_F(FieldTest, ReviewIsCheckedOnTheReturnFromTheStorePage) {
    UserInfoMgr* user = UserInfoMgr::getInstance();
    user->setReviewReward(false);
    struct Case {
        const char* what;
        int away;            // seconds between the store page and the return
        bool answered;
        int reviewText;      // the review question's text after the return, 0 when closed
        int messageText;     // the message pop-up's text, 0 when closed
    };
    // The time spent away decides: 3 seconds asks again with text 28 and leaves the reward unset,
    // 10 seconds sets it and shows message 29.
    const Case cases[] = {
        {"back after 3 s: asked again", 3, false, 28, 0},
        {"back after 10 s: thanked", 10, true, 0, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->setReviewReward(false);
        std::time_t now = 1700000000;
        // The lambda reads now by reference, so assigning to now later moves the clock without any
        // waiting.
        engine::sys::ScopedClock clock([&now] { return now; });
        startField();
        frames(70); // past the first second
        field->chkOpenReview(); // as the stars of a clear end
        EXPECT_FALSE(field->getReviewPopup() && field->getReviewPopup()->getActivation()) << "only at stage 6";
        GameInfoMgr::getInstance()->setDoStage(6);
        field->chkOpenReview();
        ASSERT_TRUE(field->getReviewPopup()->getActivation());
        EXPECT_EQ(field->getReviewPopup()->getLabel()->getString(), text(26));
        field->getReviewPopup()->YesCallback(nullptr);
        // Yes gives no reward yet. It marks the review as pending and stores the clock's time,
        // from which the time away is measured on the return.
        EXPECT_TRUE(field->getReviewPending());
        EXPECT_EQ(field->getReviewStartTime(), 1700000000);
        EXPECT_FALSE(user->getReviewReward()) << "not answered until the return";
        now = 1700000000 + c.away;
        frames(5);
        EXPECT_FALSE(field->getReviewPopup()->getActivation()) << "nothing before the return";
        // Stands for the return from the store page. The next update takes the flag, clears it and
        // compares the clock with the stored start time.
        user->setReview(true);
        frames(1);
        EXPECT_FALSE(user->getReview());
        EXPECT_EQ(user->getReviewReward(), c.answered);
        EXPECT_EQ(field->getReviewPopup()->getActivation(), c.reviewText != 0);
        if (c.reviewText) {
            EXPECT_EQ(field->getReviewPopup()->getLabel()->getString(), text(c.reviewText));
        }
        EXPECT_EQ(field->getSystemPopup()->getActivation(), c.messageText != 0);
        if (c.messageText) {
            EXPECT_EQ(field->getSystemPopup()->getLabel()->getString(), text(c.messageText));
        }
        // Away from stage 6 again, so that the next row's first chkOpenReview() once more finds a
        // stage at which the question stays closed.
        GameInfoMgr::getInstance()->setDoStage(10);
    }
}

TEST_F(FieldTest, ReviewNoAsksForConfirmationWhoseNoAsksAgain) {
    UserInfoMgr::getInstance()->setReviewReward(false);
    startField();
    field->openPopupReview();
    field->getReviewPopup()->NoCallback(nullptr);
    ASSERT_NE(field->getIdentityPopup(), nullptr);
    EXPECT_TRUE(field->getIdentityPopup()->getActivation());
    EXPECT_EQ(field->getIdentityPopup()->getLabel()->getString(), text(27));
    // No to the confirmation leads back to the review question. Neither No marks a review as
    // pending or sets the reward, so the player remains unanswered.
    field->getIdentityPopup()->NoCallback(nullptr);
    EXPECT_TRUE(field->getReviewPopup()->getActivation());
    EXPECT_FALSE(field->getReviewPending());
    EXPECT_FALSE(UserInfoMgr::getInstance()->getReviewReward());
}

} // namespace
