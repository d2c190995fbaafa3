// The whole path as the game uses it: a scene of a colour layer, sprites, labels, a nine-patch and a
// menu drawn by the director's frame through the GL renderer, written to a PNG headless.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/platform/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NinePatchSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

using engine::Point;
using engine::Size;

namespace {

// Runs whole director frames headless and checks the captured pixels. The first test writes its
// own pictures to a temporary directory, builds a scene from them, steps one frame, saves the
// capture as a PNG and probes a few spots; the second looks for the statistics text over an empty
// scene. Both attach the GL renderer to the director singleton before running a scene, and detach
// it and end the director afterwards, so that the next test starts without a renderer tied to a
// dead context.
const char* kFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// Calls paint once for each pixel, with y counted from the top, and expects 0xRRGGBBAA back. The
// parameter is a plain function pointer, so the lambdas passed in cannot capture anything. Returns
// the full path, which the sprite factories take as their file name.
std::string writePicture(const std::string& dir, const std::string& name, int w, int h,
                         std::uint32_t (*paint)(int x, int y, int w, int h)) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = paint(x, y, w, h);
            std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c >> 24;
            p[1] = (c >> 16) & 0xff;
            p[2] = (c >> 8) & 0xff;
            p[3] = c & 0xff;
        }
    std::string path = dir + "/" + name;
    rtest::writeFile(path, rtest::encodePng(pixels, w, h));
    return path;
}

TEST(SceneScreenshot, DirectorFrameDrawsSpritesLabelsAndMenusToAPng) {
    engine::AutoreleasePool pool;
    auto context = engine::GLContext::createHeadless(568, 320); // half the design size: exact fit scales
    ASSERT_TRUE(context && context->makeCurrent());
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ExactFit);
    // Exact fit scales each axis by itself; here both come to one half (568 / 1136 and 320 / 640),
    // so a design point (x, y) lands on view pixel (x / 2, 320 - y / 2).
    director->setFrameSize(Size(568, 320));
    auto& renderer = engine::GLRenderer::getInstance();
    renderer.attachToDirector();

    std::string dir = rtest::makeTempDir();
    std::string base = writePicture(dir, "base.png", 96, 96, [](int x, int y, int w, int h) -> std::uint32_t {
        float dx = x - w / 2.0f, dy = y - h / 2.0f;
        // A filled disc of radius 48 about the centre. The corner pixel has 48² + 48² = 4608,
        // which is not below 2304, so it stays fully transparent.
        return dx * dx + dy * dy < (w / 2.0f) * (w / 2.0f) ? 0x3070e0ff : 0;
    });
    std::string button = writePicture(dir, "button.png", 160, 60, [](int x, int y, int w, int h) -> std::uint32_t {
        bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
        return edge ? 0xffffffff : 0x208040ff;
    });
    std::string pressed = writePicture(dir, "pressed.png", 160, 60, [](int, int, int, int) -> std::uint32_t {
        return 0xe0e020ff;
    });
    std::string digits = writePicture(dir, "digits.png", 150, 21, [](int x, int y, int, int) -> std::uint32_t {
        // Ten cells of 15 x 21: a bar whose height grows with the digit.
        int digit = x / 15;
        // Columns 3 to 11 of a cell carry the bar. Digit 0 fills row 20 alone, and digit 3 fills
        // the rows above 19 - 6 = 13, that is 14 to 20.
        return (x % 15) > 2 && (x % 15) < 12 && y > 19 - digit * 2 ? 0xffd040ff : 0;
    });
    std::string panel = writePicture(dir, "panel.png", 30, 30, [](int x, int y, int, int) -> std::uint32_t {
        // The 8-pixel border matches the cap insets given to the nine-patch below: the centre
        // starts at 8 and ends at 8 + 14 = 22. The centre has alpha 0xc0, so what lies behind the
        // panel shows through.
        bool border = x < 8 || y < 8 || x >= 22 || y >= 22;
        return border ? 0xa05020ff : 0x402010c0;
    });

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(20, 24, 40, 255)));
    for (int i = 0; i < 5; ++i) {
        engine::Sprite* s = engine::Sprite::create(base);
        // The centres run 150, 350, 550, 750, 950 and the scales 0.6 to 1.4. The third sprite is
        // unscaled and untinted, which is why its colour can be probed directly.
        s->setPosition(Point(150.0f + i * 200, 470));
        s->setScale(0.6f + 0.2f * i);
        if (i % 2) s->setColor(engine::Color3B(255, 120, 120));
        scene->addChild(s);
    }
    auto* box = engine::NinePatchSprite::create(panel, engine::Rect(), engine::Rect(8, 8, 14, 14));
    box->setPreferredSize(Size(520, 220));
    box->setPosition(Point(568, 190));
    scene->addChild(box);
    auto* title = engine::TrueTypeLabel::create("Quillmarch\nrenders headless", kFont, 40, Size(500, 110),
                                                engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    title->setPosition(Point(568, 240));
    scene->addChild(title);
    // The label is told that the first cell stands for '0' and that cells are 15 x 21, so the grid
    // painted into digits.png must keep these sizes.
    auto* gold = engine::AtlasLabel::create("0123456789", digits, 15, 21, '0');
    gold->setPosition(Point(568, 160));
    gold->setScale(2.0f);
    scene->addChild(gold);
    auto* ok = engine::ImageMenuItem::create(button, pressed);
    auto* cancel = engine::ImageMenuItem::create(button, pressed);
    engine::Menu* menu = engine::Menu::create(ok, cancel);
    // Two items 160 wide with 40 between them put the centres 100 points either side of the menu's
    // x, which is 50 view pixels. The probes at 284 - 50 and 284 + 50 rely on that.
    menu->alignItemsHorizontallyWithPadding(40);
    menu->setPosition(Point(568, 60));
    scene->addChild(menu);
    ok->selected(); // shows how a pressed item looks

    director->runWithScene(scene);
    director->stepFrame(1.0f / 60);
    EXPECT_GE(renderer.getLastFrameDrawCalls(), 6u);
    // Ten digits and five base sprites drawn one by one would already take 15 calls, so the upper
    // bound fails when runs of one texture stop being merged.
    EXPECT_LE(renderer.getLastFrameDrawCalls(), 14u) << "neighbours of one texture are batched";
    engine::Image* shot = renderer.captureScreen();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getWidth(), 568);
    std::string out = std::string(QM_RENDER_OUTPUT_DIR) + "/scene-screenshot.png";
    EXPECT_TRUE(shot->saveToPng(out));
    // Design (568, 470) is the middle base: view pixel (284, 320 - 235).
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(284, 85), rtest::rgba(0x30, 0x70, 0xe0, 255), 3));
    // The pressed OK item is yellow, the other green; the background shows between.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(284 - 50, 320 - 30), rtest::rgba(0xe0, 0xe0, 0x20, 255), 3));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(284 + 50, 320 - 30), rtest::rgba(0x20, 0x80, 0x40, 255), 3));
    // A corner that no other node covers, so it shows the colour layer alone.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(10, 10), rtest::rgba(20, 24, 40, 255), 1));

    // Director and texture cache are singletons, so the clean-up happens here, while the local
    // context is still alive, and not by scope exit.
    director->setRenderer(nullptr);
    director->end();
    director->stepFrame(0);
    engine::TextureCache::getInstance().removeAllTextures();
}

} // namespace

namespace {

TEST(SceneScreenshot, StatisticsShowAtTheLowerLeftWhenTheDirectorAsks) {
    engine::AutoreleasePool pool;
    auto context = engine::GLContext::createHeadless(1136, 640);
    ASSERT_TRUE(context && context->makeCurrent());
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ExactFit);
    director->setFrameSize(Size(1136, 640));
    auto& renderer = engine::GLRenderer::getInstance();
    renderer.attachToDirector();
    director->runWithScene(engine::Scene::create());
    // Counts pixels whose red is above 128 in the bottom 40 rows and the left 300 columns; the
    // shift by 24 isolates red in 0xRRGGBBAA. The scene is empty, so bright pixels there can be
    // put down to the statistics, provided the clear colour has little red.
    auto inkAtLowerLeft = [&] {
        engine::Image* shot = renderer.captureScreen();
        int ink = 0;
        for (int y = 600; y < 640; ++y)
            for (int x = 0; x < 300; ++x)
                if ((shot->pixelAt(x, y) >> 24) > 128) ++ink;
        return ink;
    };
    director->setDisplayStats(true);
    director->stepFrame(1.0f / 60);
    EXPECT_GT(inkAtLowerLeft(), 50);
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 0u) << "the statistics do not count themselves";
    director->setDisplayStats(false);
    // A new frame has to be stepped before the capture, as the surface otherwise still holds the
    // text drawn by the previous one.
    director->stepFrame(1.0f / 60);
    EXPECT_EQ(inkAtLowerLeft(), 0);
    director->setRenderer(nullptr);
    director->end();
    director->stepFrame(0);
}

} // namespace
