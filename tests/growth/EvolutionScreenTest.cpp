// The evolution screen drawn headless through the game's own road: the scene change to the sub-menu,
// four slots, an attempt at chance 1, the half-filled bar, class B after the close, the class table,
// and the back key to the continent. The pictures are written to the build folder.
#include "GrowthFixture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "growth/PopupEvolutionResult.h"
#include "growth/PopupEvolutionTable.h"
#include "growth/SubMenuEvolution.h"
#include "ui/PopupYesNo.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Menu.h"

namespace growthtest {
namespace {

// Packs a colour with red in the highest byte and full alpha in the lowest, the layout share
// compares with pixelAt: (0xe7, 0x4c, 0x3c) becomes 0xe74c3cff.
constexpr std::uint32_t rgb(unsigned r, unsigned g, unsigned b) { return r << 24 | g << 16 | b << 8 | 0xffu; }

// The sample pack's colours.
const std::uint32_t kClassA = rgb(0xe7, 0x4c, 0x3c);
const std::uint32_t kClassB = rgb(0xe6, 0x7e, 0x22);
const std::uint32_t kSilhouette = rgb(0x37, 0x47, 0x4f);
const std::uint32_t kBar = rgb(0x00, 0xe5, 0xff);

// The largest difference among red, green and blue; the shift starts at 8 to leave out alpha.
// Class A and class B differ by 1, 50 and 26, so their distance is 50, well over the 16 that share
// accepts as near.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 8; shift < 32; shift += 8) {
        // Both channels become int before the subtraction, as an unsigned difference below zero
        // would wrap to a huge number.
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    }
    return worst;
}

class EvolutionScreenTest : public GrowthTest {
protected:
    void SetUp() override {
        GrowthTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it must be checked
        // here before going on.
        if (HasFatalFailure()) return;
        // The context has the size of the design area, so one design point is one pixel and share
        // needs no scaling.
        m_context = engine::GLContext::createHeadless(1136, 640);
        ASSERT_TRUE(m_context && m_context->makeCurrent()) << "no headless EGL context";
        engine::GLRenderer::getInstance().attachToDirector();
    }
    void TearDown() override {
        // The director lets go of the renderer first, and the context is released last, so it
        // still exists while the base class tears down.
        director()->setRenderer(nullptr);
        GrowthTest::TearDown();
        m_context.reset();
    }

    // The share of pixels in a square around a design point that are near the colour.
    static float share(const engine::Image* shot, engine::Point at, std::uint32_t colour, int radius = 4) {
        // Design y runs up from the bottom and picture rows run down from the top, hence 640 - y:
        // the point (568, 120) lies in row 520. Radius 4 covers 9 x 9 = 81 pixels, so a share
        // above 0.8 needs at least 65 of them.
        int near = 0, all = 0;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = static_cast<int>(at.x) + dx, y = 640 - static_cast<int>(at.y) + dy;
                ++all;
                near += channelDistance(shot->pixelAt(x, y), colour) <= 16 ? 1 : 0;
            }
        }
        return static_cast<float>(near) / static_cast<float>(all);
    }
    // Captures the screen and saves it to the build folder, and also to the folder in QM_SHOT_DIR
    // when that is set. A failed capture returns null, so callers assert on the result before
    // reading pixels.
    engine::Image* shoot(const char* name) {
        engine::Image* shot = engine::GLRenderer::getInstance().captureScreen();
        if (shot) {
            shot->saveToPng(std::string(QM_GROWTH_OUTPUT_DIR) + "/" + name + ".png");
            if (const char* folder = std::getenv("QM_SHOT_DIR")) shot->saveToPng(std::string(folder) + "/" + name + ".png");
        }
        return shot;
    }
    // The sub-menu is the first child of the running scene. The result is null when there is no
    // scene, no child, or a child of another type.
    static SubMenuScene* running() {
        engine::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<SubMenuScene*>(scene->getChildren().front());
    }

    std::unique_ptr<engine::GLContext> m_context;
};

TEST_F(EvolutionScreenTest, TheWholeRoadOfAnAttempt) {
    // Type 1 with enough of both; four slots give chance 1 in the sample sheet.
    setResources(500, 500, 1);
    // The attempt rests on this sheet value: index 3 is the chance for four slots, and at 1 no
    // roll can fail. If the sample sheet changes, the test stops here and not at a confusing later
    // check.
    ASSERT_FLOAT_EQ(DefaultData::getInstance()->vecEvolutionInfo.at(1).fPercent[3], 1.0f);
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // An empty scene runs first, so one is already running when SceneChange is called.
    director()->runWithScene(engine::Scene::create());
    game->setSceneState(SCENE_STATE_CONTINENT);
    game->setSubMenuState(SUBMENU_STATE_EVOLUTION);
    game->SceneChange(SCENE_STATE_SUBMENU);
    frames(75); // the fade
    SubMenuScene* scene = running();
    ASSERT_TRUE(scene);

    engine::Image* page = shoot("evolution-page");
    ASSERT_TRUE(page);
    EXPECT_GT(share(page, {568, 120}, kClassA), 0.8f) << "class A on the page";
    EXPECT_GT(share(page, {568, 630}, rgb(0x1b, 0x26, 0x31), 2), 0.0f) << "the resource bar";

    // One tap fills each of the four slots; the frames let them settle before the tap on the
    // evolve button brings up the question.
    const engine::Point slots[4] = {{190, 480}, {140, 345}, {135, 210}, {200, 85}};
    for (const engine::Point& p : slots) tap(p.x, p.y);
    frames(40);
    tap(568, 45);
    PopupYesNo* question = scene->getEvolution()->getPopupYesNo();
    ASSERT_TRUE(question->getActivation());
    tap(428, question->getYesMenu()->getPositionY());
    ASSERT_FALSE(question->getActivation());
    // The save is read straight after Yes, before the bar has run: the price and the new type are
    // already stored. Four slots at 3 Broccoli leave 488, and 15 DNA leave 485.
    const GameDataRow paid = readGameData();
    EXPECT_EQ(paid.bro, 500 - 4 * 3);
    EXPECT_EQ(paid.dna, 500 - 15);
    EXPECT_EQ(paid.lv, 2);

    // The button's last animation (about 0.35 s), then 2.45 s of the bar.
    for (int i = 0; i < 60 && !scene->getPopupResult(); ++i) frames(1);
    PopupEvolutionResult* result = scene->getPopupResult();
    ASSERT_TRUE(result);
    // The loop above stops on the frame the popup appears, so these frames count from a known
    // start and the bar is caught near its middle.
    frames(146);
    engine::Image* half = shoot("evolution-progress");
    ASSERT_TRUE(half);
    EXPECT_NEAR(result->getElapsed(), 2.45f, 0.02f);
    // Two points on each side of the middle place the end of the fill between x 500 and x 620.
    EXPECT_GT(share(half, {420, 130}, kBar, 3), 0.8f) << "the bar's first half is lit";
    EXPECT_GT(share(half, {500, 130}, kBar, 3), 0.8f);
    EXPECT_EQ(share(half, {620, 130}, kBar, 3), 0.0f) << "its second half is not";
    EXPECT_EQ(share(half, {720, 130}, kBar, 3), 0.0f);

    // The limit of 600 frames turns a popup that never becomes ready into a failed assertion, not
    // an endless loop.
    for (int i = 0; i < 600 && !result->getTouchReady(); ++i) frames(1);
    ASSERT_TRUE(result->getTouchReady());
    EXPECT_TRUE(called("JNIAchievement(102)"));
    tap(568, 320);
    frames(2);
    engine::Image* after = shoot("evolution-class-b");
    ASSERT_TRUE(after);
    EXPECT_GT(share(after, {568, 120}, kClassB), 0.8f) << "class B after the close";

    tap(748, 510);
    frames(2);
    ASSERT_TRUE(scene->getPopupTable() && scene->getPopupTable()->getActivation());
    engine::Image* table = shoot("evolution-table");
    ASSERT_TRUE(table);
    EXPECT_GT(share(table, PopupEvolutionTable::classPlace(0), kClassA, 3), 0.8f) << "A drawn";
    EXPECT_GT(share(table, PopupEvolutionTable::classPlace(1), kClassB, 3), 0.8f) << "B drawn";
    // The attempt reached only B, so C to J must still be silhouettes. Their outline does not fill
    // the sampled square, so a share of 0.3 is enough here, against 0.8 for the drawn classes.
    for (int j = 2; j < 10; ++j) {
        const engine::Point place = PopupEvolutionTable::classPlace(j) + PopupEvolutionTable::silhouetteShift(j);
        // The silhouette stands on its place: its middle is 30 points higher.
        EXPECT_GT(share(table, {place.x, place.y + 30.0f}, kSilhouette, 8), 0.3f) << "silhouette " << char('A' + j);
    }

    // The back key closes the table, the next one leaves for the continent.
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_FALSE(scene->getPopupTable()->getActivation());
    // The first press must be used up by the table alone; the scene state shows that it did not
    // also leave the screen.
    EXPECT_EQ(game->getSceneState(), SCENE_STATE_SUBMENU);
    And_BackBtnMgr::getInstance()->setChkFlag(true);
    frames(1);
    EXPECT_EQ(game->getSceneState(), SCENE_STATE_CONTINENT);
    // The state changes at once, but the fade still has to run. The save is read again after it,
    // to show that leaving neither charges a second time nor changes the type.
    frames(75);
    const GameDataRow final = readGameData();
    EXPECT_EQ(final.bro, paid.bro);
    EXPECT_EQ(final.dna, paid.dna);
    EXPECT_EQ(final.lv, 2);
}

} // namespace
} // namespace growthtest
