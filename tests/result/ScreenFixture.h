// Headless 1136 x 640 drawing of a scene for the pop-up and bar pictures: the sample pack, the
// director's design size, a GL context, and pixel checks by design point.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/LanguageMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "ui/BtnMgr.h"

namespace resulttest {

// Draws a scene without a window and checks colours in the picture. A test built on the fixture
// gets its GL context and director from SetUp, advances the scene with frames, takes the picture
// with shot and looks for a colour with colourNear. Colours are 32-bit values with red in the top
// byte and alpha, set to 0xff here, in the lowest. The director is a singleton shared between
// tests, so TearDown ends its scene and detaches the renderer each time.
constexpr std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 24 | static_cast<std::uint32_t>(g) << 16 |
           static_cast<std::uint32_t>(b) << 8 | 0xffu;
}

// Takes the largest difference of a single channel, not the sum. The shift starts at 8, so alpha
// is left out: 0x102030ff against 0x10283200 gives 8, from green.
inline int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 8; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    }
    return worst;
}

class ScreenFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    void SetUp() override {
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        engine::Director* d = director();
        // Design size and frame size are equal, so one design point covers one pixel and
        // colourNear needs no scaling.
        d->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
        d->setFrameSize(engine::Size(kWidth, kHeight));
        d->setVisibleOrigin(engine::Point(0.0f, 0.0f));
        d->getScheduler()->setTimeScale(1.0f);
        LanguageMgr::getInstance()->setLanguageType(0);
        m_context = engine::GLContext::createHeadless(kWidth, kHeight);
        // A failed assertion leaves SetUp here, before the renderer is attached. GoogleTest then
        // skips the test body but still runs TearDown, so every step there must cope with a
        // half-finished setup.
        ASSERT_TRUE(m_context && m_context->makeCurrent()) << "no headless EGL context";
        engine::GLRenderer::getInstance().attachToDirector();
    }
    // The context is released last, so it still exists during the closing step and while the pool
    // is drained.
    void TearDown() override {
        director()->end();
        director()->stepFrame(0.0f);
        director()->setRenderer(nullptr);
        engine::AutoreleasePool::current().drain();
        BtnMgr::getInstance()->clearVec();
        m_context.reset();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->stepFrame(1.0f / 60.0f);
    }
    // The last frame's picture, also kept as <name>.png in the build folder (and QM_SHOT_DIR).
    engine::Image* shot(const std::string& name) {
        // Without a picture the result is null. Check it before calling colourNear, which reads
        // the image unconditionally.
        engine::Image* image = engine::GLRenderer::getInstance().captureScreen();
        if (!image) return nullptr;
        image->saveToPng(std::string(QM_RESULT_OUTPUT_DIR) + "/" + name + ".png");
        if (const char* folder = std::getenv("QM_SHOT_DIR")) image->saveToPng(std::string(folder) + "/" + name + ".png");
        return image;
    }
    // Some pixel within `radius` of a design point is within `tolerance` of the colour.
    static bool colourNear(const engine::Image* image, float x, float y, std::uint32_t colour, int radius,
                           int tolerance = 16) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                // Design y runs upwards and image rows run downwards, so y = 540 becomes row 100.
                // At y = 0 the row is 640, just outside the picture, and only a radius of 1 or
                // more reaches a real row.
                const int px = static_cast<int>(x) + dx, py = kHeight - static_cast<int>(y) + dy;
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
                if (channelDistance(image->pixelAt(px, py), colour) <= tolerance) return true;
            }
        }
        return false;
    }

    std::unique_ptr<engine::GLContext> m_context;
};

} // namespace resulttest
