// The hue sprites' pixels over a colour chart, against a picture kept as a fixture: plain, hue,
// white-alpha and additive parts, opaque and half transparent, at several hues. Any change of the
// programs or of the batching that moves a pixel by more than a few levels shows here.
//
// QM_WRITE_FIXTURES=1 writes the fixture from the current build instead of comparing (only after a
// change of the pictures that is meant).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Manager/HueSprite.h"
#include "Manager/PXHueSprite.h"
#include "RenderTestSupport.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

using engine::BlendFunc;
using engine::Point;

namespace {

constexpr int kSide = 64;

// A straight-alpha texture from a function of the pixel.
template <class Colour>
engine::Texture2D* texture(int w, int h, Colour colour) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) colour(x, y, &pixels[static_cast<size_t>((y * w + x) * 4)]);
    }
    auto* t = new engine::Texture2D();
    t->initWithRGBA(pixels.data(), w, h, false);
    t->setAliasTexParameters(); // texel-exact: the chart's steps stay sharp
    t->autorelease();
    return t;
}

// The chart: eight columns of saturated and pastel colours, grey steps, fading to the top.
engine::Texture2D* chart() {
    return texture(kSide, kSide, [](int x, int y, std::uint8_t* p) {
        static const std::uint8_t colours[8][3] = {{255, 0, 0},   {255, 160, 0}, {230, 230, 0},   {0, 200, 0},
                                                   {0, 180, 220}, {0, 0, 255},   {180, 0, 220}, {128, 128, 128}};
        const std::uint8_t* c = colours[x / 8];
        const int shade = 255 - y * 2;
        p[0] = static_cast<std::uint8_t>(c[0] * shade / 255);
        p[1] = static_cast<std::uint8_t>(c[1] * shade / 255);
        p[2] = static_cast<std::uint8_t>(c[2] * shade / 255);
        p[3] = 255;
    });
}

// A part's picture: four colour quarters, the lower half half transparent, a transparent rim.
engine::Texture2D* partPicture() {
    return texture(8, 8, [](int x, int y, std::uint8_t* p) {
        const bool rim = x == 0 || y == 0 || x == 7 || y == 7;
        p[0] = x < 4 ? 240 : 40;
        p[1] = y < 4 ? 200 : 90;
        p[2] = (x + y) % 3 == 0 ? 250 : 30;
        p[3] = rim ? 0 : y < 4 ? 255 : 128;
    });
}

class HueChart : public rtest::GLTest {};

} // namespace

TEST_F(HueChart, PartsOverTheChartMatchTheFixture) {
    engine::Texture2D* picture = partPicture();
    const engine::Rect cut(0, 0, 8, 8);
    std::vector<engine::Sprite*> parts;
    // A 4 x 4 grid of 12-point parts over the chart, one kind of part per cell. A part's texel is
    // 1.5 pixels wide; at whole-point positions every other pixel centre would fall exactly on a
    // texel edge, where which texel nearest sampling takes is up to the rasteriser's rounding (and
    // differs between the driver's vertex paths). A quarter point keeps every pixel centre inside one.
    auto place = [&](engine::Sprite* part, int cell, std::uint8_t opacity) {
        part->setAnchorPoint(Point(0, 0));
        part->setPosition(Point(4.25f + (cell % 4) * 15.0f, 4.25f + (cell / 4) * 15.0f));
        part->setScale(12.0f / 8.0f);
        part->setOpacity(opacity);
        parts.push_back(part);
        return part;
    };
    const float hues[] = {0.0f, 1.0f, 3.14159265f, -2.2f};
    int cell = 0;
    for (float hue : hues) {
        HueSprite* just = HueSprite::createWithTexture(picture, cut);
        just->setHueAdjust(hue);
        place(just, cell++, 255);
        PXHueSprite* white = PXHueSprite::createWithTexture(picture, cut);
        white->setHueAdjust(hue);
        white->setWAlpha(hue == 0.0f ? 0.6f : 0.3f);
        place(white, cell++, 200);
        HueSprite* additive = HueSprite::createWithTexture(picture, cut);
        additive->setHueAdjust(hue);
        additive->setBlendFunc(BlendFunc{0x0302, 1});
        place(additive, cell++, hue == 0.0f ? 255 : 153);
        PXHueSprite* additiveWhite = PXHueSprite::createWithTexture(picture, cut);
        additiveWhite->setHueAdjust(hue);
        additiveWhite->setWAlpha(1.0f); // sent as 0 for additive parts
        additiveWhite->setBlendFunc(BlendFunc{0x0302, 1});
        place(additiveWhite, cell++, 127);
    }
    // Plain parts across the grid's gaps: normal and additive, opaque and faded.
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* plain = engine::Sprite::createWithTexture(picture, cut);
        if (i % 2) plain->setBlendFunc(BlendFunc{0x0302, 1});
        plain->setAnchorPoint(Point(0, 0));
        plain->setPosition(Point(12.0f + i * 15.0f, 1.0f + i * 15.0f));
        plain->setScale(1.0f);
        plain->setOpacity(i < 2 ? 255 : 127);
        parts.push_back(plain);
    }

    engine::Sprite* background = engine::Sprite::createWithTexture(chart());
    background->setAnchorPoint(Point(0, 0));
    engine::GLRenderer& renderer = engine::GLRenderer::getInstance();
    renderer.beginFrame();
    background->visit(renderer, engine::AffineTransform::identity());
    for (engine::Sprite* part : parts) part->visit(renderer, engine::AffineTransform::identity());
    renderer.endFrame();
    engine::Image* shot = capture();
    ASSERT_NE(shot, nullptr);

    const std::string fixture = std::string(QM_ANIM_TEST_DATA) + "/hue-chart.png";
    const char* write = std::getenv("QM_WRITE_FIXTURES");
    if (write && std::string(write) == "1") {
        ASSERT_TRUE(shot->saveToPng(fixture));
        GTEST_SKIP() << "fixture written: " << fixture;
    }
    engine::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(fixture)) << fixture;
    ASSERT_EQ(expected.getWidth(), kSide);
    ASSERT_EQ(expected.getHeight(), kSide);
    // A few levels of difference are rounding (precision of the programs, order of the products);
    // a wrong blend, hue or white-alpha moves pixels by far more.
    constexpr int kTolerance = 4;
    int worst = 0, off = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const std::uint32_t a = shot->pixelAt(x, y), b = expected.pixelAt(x, y);
            int diff = 0;
            for (int shift = 8; shift < 32; shift += 8) {
                diff = std::max(diff, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
            }
            worst = std::max(worst, diff);
            if (diff > kTolerance) {
                if (off < 8) ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << a << " against " << b;
                ++off;
            }
        }
    }
    EXPECT_EQ(off, 0) << "pixels beyond the tolerance; the largest difference is " << worst;
    if (const char* dir = std::getenv("QM_SHOT_DIR")) shot->saveToPng(std::string(dir) + "/hue-chart.png");
}
