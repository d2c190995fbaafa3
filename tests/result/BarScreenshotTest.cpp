// The resource bar drawn headless from the sample pack: background, left button, icons, counters
// and the unit picture stand where the bar puts them.
#include "ScreenFixture.h"

#include "core/GameInfoMgr.h"
#include "ui/TopMenuLayer.h"

namespace {

using resulttest::rgb;

// Sets the game state, builds the bar in a scene of its own, runs two frames and searches a
// screenshot for known colours around fixed points. Colours that must be absent are probed in the
// same way as those that must be there.
class BarScreenshotTest : public resulttest::ScreenFixture {};

} // namespace

TEST_F(BarScreenshotTest, TheBarOnAContinentShowsTheBackButtonCountersAndUnit) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // The state is complete before the bar is initialised, so the first screenshot can already
    // show it.
    game->setSceneState(SCENE_STATE_CONTINENT);
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(2));
    game->setDna(111);
    game->setBroccoli(222);
    game->setGold(888);
    engine::Scene* scene = engine::Scene::create();
    TopMenuLayer* bar = TopMenuLayer::create();
    ASSERT_TRUE(bar && bar->initTopMenuLayer());
    scene->addChild(bar);
    director()->runWithScene(scene);
    frames(2);
    engine::Image* image = shot("resource-bar");
    ASSERT_TRUE(image);

    struct Probe {
        const char* what;
        float x, y;
        std::uint32_t colour;
        int radius;
        // False turns the probe round: the colour must not be found within the radius.
        bool present;
    };
    // The back and shop buttons are probed at the same point, so on a continent the grey one must
    // be there and the orange one must not.
    const Probe probes[] = {
        {"bar background at the top right", 1100, 630, rgb(0x1b, 0x26, 0x31), 2, true},
        {"back button", 105, 530, rgb(0x7f, 0x8c, 0x8d), 30, true},
        {"no shop button", 105, 530, rgb(0xf3, 0x9c, 0x12), 30, false},
        {"DNA icon", 425, 612, rgb(0x9b, 0x59, 0xb6), 16, true},
        {"broccoli icon", 615, 613, rgb(0x27, 0xae, 0x60), 16, true},
        {"gold icon", 830, 613, rgb(0xf1, 0xc4, 0x0f), 16, true},
        {"DNA digits", 500, 613, rgb(0xe0, 0xc8, 0xff), 20, true},
        {"broccoli digits", 685, 613, rgb(0xc8, 0xff, 0xd0), 20, true},
        {"gold digits", 910, 613, rgb(0xff, 0xe6, 0x80), 20, true},
        {"unit picture of letter B", 90, 613, rgb(0xe6, 0x7e, 0x22), 20, true},
        {"class name of letter B", 230, 608, rgb(0xe6, 0x7e, 0x22), 50, true},
        {"the hidden touch area draws nothing below the bar", 510, 560, rgb(0xe7, 0x4c, 0x3c), 10, false},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(colourNear(image, p.x, p.y, p.colour, p.radius, 70), p.present) << p.what;
    }
}
