// Textures without and with a context, pixel formats, the texture cache and its purge.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::PixelFormat;
using engine::Texture2D;
using engine::TextureCache;
using rtest::rgba;

namespace {

TEST(TextureWithoutContext, KeepsItsSizeAndUploadsNothing) {
    ASSERT_EQ(engine::GLContext::current(), nullptr);
    auto pixels = rtest::solidRGBA(8, 4, 255, 0, 0, 255);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithRGBA(pixels.data(), 8, 4, false));
    EXPECT_EQ(texture.getContentSize(), engine::Size(8, 4));
    EXPECT_FALSE(texture.isUploaded());
    EXPECT_EQ(texture.getName(), 0u);
    EXPECT_FALSE(texture.bind());
    // The draw path accepts it and draws nothing.
    auto& renderer = engine::GLRenderer::getInstance();
    renderer.beginFrame();
    renderer.drawQuad(rtest::makeQuad(0, 0, 8, 4), &texture,
                      engine::ShaderCache::getInstance().programForKey(engine::ShaderCache::kPositionTextureColor),
                      texture.defaultBlendFunc());
    renderer.endFrame();
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 0u);
}

class TextureTest : public rtest::GLTest {
protected:
    void drawFull(Texture2D* texture) {
        auto& renderer = engine::GLRenderer::getInstance();
        renderer.beginFrame();
        renderer.drawQuad(rtest::makeQuad(0, 0, kWidth, kHeight), texture,
                          engine::ShaderCache::getInstance().programForKey(engine::ShaderCache::kPositionTextureColor),
                          texture->defaultBlendFunc());
        renderer.endFrame();
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        GLTest::TearDown();
    }
};

TEST_F(TextureTest, MadeWithoutContextUploadsAtFirstUse) {
    engine::GLContext::clearCurrent();
    auto pixels = rtest::solidRGBA(4, 4, 0, 0, 255, 255);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithRGBA(pixels.data(), 4, 4, false));
    EXPECT_FALSE(texture.isUploaded());
    ASSERT_TRUE(m_context->makeCurrent());
    drawFull(&texture);
    EXPECT_TRUE(texture.isUploaded());
    EXPECT_EQ(capture()->pixelAt(10, 10), rgba(0, 0, 255, 255));
}

TEST_F(TextureTest, HalfTransparentPixelsArePremultipliedOnLoad) {
    auto pixels = rtest::solidRGBA(2, 2, 255, 255, 255, 128);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithRGBA(pixels.data(), 2, 2, false));
    EXPECT_TRUE(texture.hasPremultipliedAlpha());
    EXPECT_EQ(texture.defaultBlendFunc(), engine::BlendFunc::premultiplied());
    // Over black with (ONE, ONE_MINUS_SRC_ALPHA): white at half alpha gives mid grey, not white.
    drawFull(&texture);
    EXPECT_TRUE(rtest::nearColor(capture()->pixelAt(5, 5) | 0xff, rgba(128, 128, 128, 255)));
}

struct FormatCase {
    const char* name;
    PixelFormat format;
    std::uint8_t r, g, b, a;       // source pixel
    std::uint32_t expectedOverBlack; // what the screen shows (premultiplied, blended over black)
    std::size_t bytes;             // GL bytes of a 4x4 texture
};

class TextureFormat : public TextureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TextureFormat, StoresAndSamplesInItsFormat) {
    const FormatCase& c = GetParam();
    auto pixels = rtest::solidRGBA(4, 4, c.r, c.g, c.b, c.a);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithRGBA(pixels.data(), 4, 4, true, c.format));
    EXPECT_EQ(texture.getPixelFormat(), c.format);
    EXPECT_EQ(texture.getByteSize(), c.bytes);
    drawFull(&texture);
    EXPECT_TRUE(rtest::nearColor(capture()->pixelAt(20, 20), c.expectedOverBlack, 1));
}

// 4444 keeps 4 bits: 0x7b -> 7 -> 0x77. 565 keeps 5/6/5 bits.
INSTANTIATE_TEST_SUITE_P(Formats, TextureFormat,
                         ::testing::Values(FormatCase{"rgba8888", PixelFormat::RGBA8888, 0x7b, 0x40, 0x10, 255,
                                                      rgba(0x7b, 0x40, 0x10, 255), 64},
                                           FormatCase{"rgba4444", PixelFormat::RGBA4444, 0x7b, 0x40, 0x10, 255,
                                                      rgba(0x77, 0x44, 0x11, 255), 32},
                                           FormatCase{"rgb565", PixelFormat::RGB565, 0x7b, 0x40, 0x10, 255,
                                                      rgba(0x7b, 0x41, 0x10, 255), 32},
                                           FormatCase{"rgb888", PixelFormat::RGB888, 0x7b, 0x40, 0x10, 255,
                                                      rgba(0x7b, 0x40, 0x10, 255), 48}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureTest, DefaultAlphaFormatAppliesToPicturesWithAlpha) {
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    auto png = rtest::encodePng(rtest::solidRGBA(4, 4, 1, 2, 3, 200), 4, 4);
    engine::Image withAlpha;
    ASSERT_TRUE(withAlpha.initWithImageData(png.data(), png.size()));
    Texture2D a;
    ASSERT_TRUE(a.initWithImage(&withAlpha));
    EXPECT_EQ(a.getPixelFormat(), PixelFormat::RGBA4444);

    std::vector<std::uint8_t> rgb(4 * 4 * 3, 90);
    auto jpeg = rtest::encodeJpeg(rgb, 4, 4);
    engine::Image opaque;
    ASSERT_TRUE(opaque.initWithImageData(jpeg.data(), jpeg.size()));
    Texture2D b;
    ASSERT_TRUE(b.initWithImage(&opaque));
    EXPECT_EQ(b.getPixelFormat(), PixelFormat::RGB565);
}

TEST_F(TextureTest, CacheSharesOneTexturePerFileAndRefusesMissingOnes) {
    std::string dir = rtest::makeTempDir();
    rtest::writeFile(dir + "/a.png", rtest::encodePng(rtest::solidRGBA(2, 2, 9, 9, 9, 255), 2, 2));
    auto& cache = TextureCache::getInstance();
    Texture2D* first = cache.addImage(dir + "/a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.addImage(dir + "/a.png"), first);
    EXPECT_EQ(cache.textureForKey(dir + "/a.png"), first);
    EXPECT_EQ(first->getPath(), dir + "/a.png");
    // A relative name found through the search roots is the same file, so the same texture.
    auto& files = engine::FileUtils::getInstance();
    auto roots = files.getSearchRoots();
    files.setSearchRoots({dir});
    EXPECT_EQ(cache.addImage("a.png"), first);
    EXPECT_EQ(cache.textureForKey("a.png"), first);
    files.setSearchRoots(roots);

    engine::LogCapture logs;
    EXPECT_EQ(cache.addImage(dir + "/missing.png"), nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
    rtest::writeFile(dir + "/broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_EQ(cache.addImage(dir + "/broken.png"), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureTest, PurgeDropsOnlyTexturesNothingElseHolds) {
    auto& cache = TextureCache::getInstance();
    auto png = rtest::encodePng(rtest::solidRGBA(2, 2, 1, 1, 1, 255), 2, 2);
    engine::Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
    Texture2D* held = cache.addImage(&image, "held");
    Texture2D* loose = cache.addImage(&image, "loose");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(cache.addImage(&image, "held"), held) << "an existing key is returned as it is";
    engine::RefPtr<Texture2D> user(held); // what a live sprite does
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey("held"), held);
    EXPECT_EQ(cache.textureForKey("loose"), nullptr);
    cache.removeTextureForKey("held");
    EXPECT_EQ(cache.textureForKey("held"), nullptr);
    EXPECT_EQ(user->retainCount(), 1u) << "removal gives up only the cache's reference";
}

} // namespace
