// Textures without and with a context, pixel formats, the texture cache and its purge.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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

// Follows textures from pixel data to the screen and through the shared cache. The drawing cases
// fill a buffer with one colour, draw it in a single GLRenderer frame and read pixels back, while
// the cache cases compare pointers, sizes and reference counts. The cache, the search roots and
// the default alpha format are process-wide, so a fixture or the case itself puts them back. The
// name cases need no GL fixture, because identity and content size already tell which texture the
// cache answered with.
TEST(TextureWithoutContext, KeepsItsSizeAndUploadsNothing) {
    // A context left current by an earlier test would let the upload happen and make the checks
    // below meaningless, so the test stops here in that case.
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
    // The draw goes through a complete frame, because the draw call count read below belongs to
    // the last frame that was ended.
    renderer.beginFrame();
    renderer.drawQuad(rtest::makeQuad(0, 0, 8, 4), &texture,
                      engine::ShaderCache::getInstance().programForKey(engine::ShaderCache::kPositionTextureColor),
                      texture.defaultBlendFunc());
    renderer.endFrame();
    // Zero shows that the quad was dropped, not drawn with texture name 0.
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 0u);
}

// Adds to GLTest a one-quad frame and a cleanup of the shared texture state, so a case may fill
// the cache or change the default format without the next one noticing.
class TextureTest : public rtest::GLTest {
protected:
    // The quad spans the whole target, so a texture of one colour can be probed at any pixel,
    // however small it is: a 2x2 texture answers at (5, 5) too. The blend function comes from the
    // texture, so its colours are combined in the way its alpha was stored.
    void drawFull(Texture2D* texture) {
        auto& renderer = engine::GLRenderer::getInstance();
        renderer.beginFrame();
        renderer.drawQuad(rtest::makeQuad(0, 0, kWidth, kHeight), texture,
                          engine::ShaderCache::getInstance().programForKey(engine::ShaderCache::kPositionTextureColor),
                          texture->defaultBlendFunc());
        renderer.endFrame();
    }
    // The cache lets go of its textures before the base fixture is torn down, while what GLTest
    // set up is still there.
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        GLTest::TearDown();
    }
};

TEST_F(TextureTest, MadeWithoutContextUploadsAtFirstUse) {
    // The fixture has already made a context current. It is only detached here, so m_context can
    // be made current again for the second half.
    engine::GLContext::clearCurrent();
    auto pixels = rtest::solidRGBA(4, 4, 0, 0, 255, 255);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithRGBA(pixels.data(), 4, 4, false));
    EXPECT_FALSE(texture.isUploaded());
    ASSERT_TRUE(m_context->makeCurrent());
    // Nothing asks for the upload by hand; this draw is the first use with a context and has to
    // trigger it from the pixels the texture kept.
    drawFull(&texture);
    EXPECT_TRUE(texture.isUploaded());
    EXPECT_EQ(capture()->pixelAt(10, 10), rgba(0, 0, 255, 255));
}

TEST_F(TextureTest, HalfTransparentPixelsArePremultipliedOnLoad) {
    auto pixels = rtest::solidRGBA(2, 2, 255, 255, 255, 128);
    Texture2D texture;
    // Each colour channel is scaled by the alpha on load: 255 * 128 / 255 = 128.
    ASSERT_TRUE(texture.initWithRGBA(pixels.data(), 2, 2, false));
    EXPECT_TRUE(texture.hasPremultipliedAlpha());
    EXPECT_EQ(texture.defaultBlendFunc(), engine::BlendFunc::premultiplied());
    // Over black with (ONE, ONE_MINUS_SRC_ALPHA): white at half alpha gives mid grey, not white.
    drawFull(&texture);
    // Alpha is the low byte of a packed colour. Setting it to 255 on the captured side leaves only
    // red, green and blue to compare, whatever alpha the blend left in the target.
    EXPECT_TRUE(rtest::nearColor(capture()->pixelAt(5, 5) | 0xff, rgba(128, 128, 128, 255)));
}

struct FormatCase {
    const char* name;
    PixelFormat format;
    std::uint8_t r, g, b, a;       // source pixel
    // For formats with fewer bits this is the value after narrowing and widening again. Green 0x40
    // in RGB565 becomes 64 / 4 = 16 in 6 bits and comes back as 16 * 4 + 16 / 16 = 65, so 0x41.
    std::uint32_t expectedOverBlack; // what the screen shows (premultiplied, blended over black)
    // 16 pixels at 4 bytes give 64 for RGBA8888, at 2 bytes 32 for the 16-bit formats, and at 3
    // bytes 48 for RGB888.
    std::size_t bytes;             // GL bytes of a 4x4 texture
};

// TextureTest is a plain fixture, so the parameter support is mixed in through WithParamInterface
// instead of TestWithParam.
class TextureFormat : public TextureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TextureFormat, StoresAndSamplesInItsFormat) {
    const FormatCase& c = GetParam();
    auto pixels = rtest::solidRGBA(4, 4, c.r, c.g, c.b, c.a);
    Texture2D texture;
    // The format is given explicitly, so the default alpha format has no say in these cases.
    ASSERT_TRUE(texture.initWithRGBA(pixels.data(), 4, 4, true, c.format));
    EXPECT_EQ(texture.getPixelFormat(), c.format);
    EXPECT_EQ(texture.getByteSize(), c.bytes);
    drawFull(&texture);
    // One step of difference is accepted, since widening a 4, 5 or 6-bit channel to 8 bits may
    // round differently from one GL driver to another.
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
    // This setting is global and would reach later tests; TearDown sets it back to RGBA8888.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    auto png = rtest::encodePng(rtest::solidRGBA(4, 4, 1, 2, 3, 200), 4, 4);
    engine::Image withAlpha;
    ASSERT_TRUE(withAlpha.initWithImageData(png.data(), png.size()));
    Texture2D a;
    ASSERT_TRUE(a.initWithImage(&withAlpha));
    // The picture has an alpha channel, so the default set above decides its format.
    EXPECT_EQ(a.getPixelFormat(), PixelFormat::RGBA4444);

    // JPEG has no alpha channel, so this picture counts as opaque and becomes RGB565 although the
    // default is RGBA4444. The buffer holds three bytes a pixel, 48 in all.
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
    // The same pointer, not just an equal picture: the second request must not load the file again
    // into another texture.
    EXPECT_EQ(cache.addImage(dir + "/a.png"), first);
    EXPECT_EQ(cache.textureForKey(dir + "/a.png"), first);
    EXPECT_EQ(first->getPath(), dir + "/a.png");
    // A relative name found through the search roots is the same file, so the same texture.
    auto& files = engine::FileUtils::getInstance();
    // The roots are shared by the whole process and this fixture does not restore them. Only
    // EXPECT checks stand between the change and the restore, so a failed one cannot skip it.
    auto roots = files.getSearchRoots();
    files.setSearchRoots({dir});
    EXPECT_EQ(cache.addImage("a.png"), first);
    EXPECT_EQ(cache.textureForKey("a.png"), first);
    files.setSearchRoots(roots);

    engine::LogCapture logs;
    EXPECT_EQ(cache.addImage(dir + "/missing.png"), nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
    // The file exists and starts with the first four bytes of the PNG signature, then breaks off,
    // so the failure comes from decoding and not from the search.
    rtest::writeFile(dir + "/broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_EQ(cache.addImage(dir + "/broken.png"), nullptr);
    // The absolute and the relative request share one entry, and the two failed ones left none
    // behind.
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureTest, PurgeDropsOnlyTexturesNothingElseHolds) {
    auto& cache = TextureCache::getInstance();
    auto png = rtest::encodePng(rtest::solidRGBA(2, 2, 1, 1, 1, 255), 2, 2);
    engine::Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
    // One image under two keys makes two entries, so the purge below can tell them apart by who
    // holds them and not by their content.
    Texture2D* held = cache.addImage(&image, "held");
    Texture2D* loose = cache.addImage(&image, "loose");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(cache.addImage(&image, "held"), held) << "an existing key is returned as it is";
    // RefPtr takes a reference of its own, so the held texture now counts two while the loose one
    // has just the cache's.
    engine::RefPtr<Texture2D> user(held); // what a live sprite does
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey("held"), held);
    EXPECT_EQ(cache.textureForKey("loose"), nullptr);
    // Unlike the purge, removal by key also drops a texture that is in use. The RefPtr keeps the
    // object alive, so its count can still be read: 2 less the cache's 1.
    cache.removeTextureForKey("held");
    EXPECT_EQ(cache.textureForKey("held"), nullptr);
    EXPECT_EQ(user->retainCount(), 1u) << "removal gives up only the cache's reference";
}

// The cache's memo of names: a name asked for again is answered without a search, and the answer
// follows every change that can make it wrong.
class TextureCacheNames : public ::testing::Test {
public: // the cases' changes reach the roots through the fixture
    // Both folders hold the same relative name but only the first is a search root, so changing
    // the roots alone can change which picture the name means. The roots found here are kept for
    // TearDown.
    void SetUp() override {
        m_roots = files().getSearchRoots();
        m_first = rtest::makeTempDir();
        m_second = rtest::makeTempDir();
        picture(m_first, "Sprite/p.png", 2);
        picture(m_second, "Sprite/p.png", 4);
        files().setSearchRoots({m_first});
    }
    // The cache outlives the fixture, so entries made from the temporary files are dropped along
    // with the roots before the folders are deleted.
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        files().setSearchRoots(m_roots);
        std::filesystem::remove_all(m_first);
        std::filesystem::remove_all(m_second);
    }
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }
    // A square picture of `side` pixels, so which file a texture came from shows in its size.
    static void picture(const std::string& root, const std::string& name, int side) {
        // The name may contain a subfolder, which has to exist before the file can be written. A
        // folder that is already there is no error, so a picture can be written again.
        std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
        rtest::writeFile(root + "/" + name, rtest::encodePng(rtest::solidRGBA(side, side, 9, 9, 9, 255), side, side));
    }
    std::vector<std::string> m_roots;
    std::string m_first;  // the search root at the start: its Sprite/p.png is 2x2
    std::string m_second; // another root whose Sprite/p.png is 4x4
};

TEST_F(TextureCacheNames, AnswerFollowsEveryChangeOfRootsAndEntries) {
    // What the name must answer after the change: the same object, a new 2x2 texture from the same
    // file, the 4x4 one from the second root, or the 8x8 one registered by hand.
    enum Expect { kSame, kReloaded, kOtherRoot, kReplacement };
    struct Case {
        const char* what;
        // Receives the fixture for its two roots, the texture the name answered before the change,
        // and a spare one that can take its place.
        std::function<void(TextureCacheNames&, Texture2D* first, Texture2D* replacement)> change;
        Expect expect;
    };
    const Case cases[] = {
        // Answered from the memo: the file is not even looked at again.
        {"nothing but the file gone from disk",
         [](TextureCacheNames& t, Texture2D*, Texture2D*) { std::filesystem::remove(t.m_first + "/Sprite/p.png"); },
         kSame},
        {"the search roots changed",
         [](TextureCacheNames& t, Texture2D*, Texture2D*) { files().setSearchRoots({t.m_second, t.m_first}); },
         kOtherRoot},
        {"a root was added behind the first",
         [](TextureCacheNames& t, Texture2D*, Texture2D*) { files().addSearchRoot(t.m_second); }, kSame},
        {"the texture was removed",
         [](TextureCacheNames&, Texture2D* first, Texture2D*) { TextureCache::getInstance().removeTexture(first); },
         kReloaded},
        {"its name was removed",
         [](TextureCacheNames&, Texture2D*, Texture2D*) { TextureCache::getInstance().removeTextureForKey("Sprite/p.png"); },
         kReloaded},
        {"the cache was emptied",
         [](TextureCacheNames&, Texture2D*, Texture2D*) { TextureCache::getInstance().removeAllTextures(); }, kReloaded},
        // A texture still in use survives the purge, and the name finds it again.
        {"a purge of unused textures",
         [](TextureCacheNames&, Texture2D*, Texture2D*) { TextureCache::getInstance().removeUnusedTextures(); }, kSame},
        {"another texture took its key",
         [](TextureCacheNames& t, Texture2D*, Texture2D* replacement) {
             // The spare is registered under the full path while the lookup uses the relative
             // name, so the remembered answer must follow what now stands at that path.
             TextureCache::getInstance().addTexture(replacement, t.m_first + "/Sprite/p.png");
         },
         kReplacement},
    };
    auto& cache = TextureCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty cache and the first root alone, whatever the case before
        // it changed.
        cache.removeAllTextures();
        files().setSearchRoots({m_first});
        // Written anew each time, because the first case deletes the file.
        picture(m_first, "Sprite/p.png", 2);
        Texture2D* first = cache.addImage("Sprite/p.png");
        ASSERT_NE(first, nullptr);
        // The repeated request makes sure the name is already remembered before the change;
        // otherwise the case would test a first lookup.
        ASSERT_EQ(cache.addImage("Sprite/p.png"), first);
        engine::RefPtr<Texture2D> user(first); // a sprite showing it, so a removed one stays alive
        // A new texture starts with one reference and RefPtr adds another. Giving up the first
        // leaves the RefPtr as the sole owner until the cache takes its own.
        engine::RefPtr<Texture2D> replacement(new Texture2D());
        replacement->release();
        auto pixels = rtest::solidRGBA(8, 8, 1, 2, 3, 255);
        ASSERT_TRUE(replacement->initWithRGBA(pixels.data(), 8, 8, false));

        c.change(*this, first, replacement.get());
        Texture2D* again = cache.addImage("Sprite/p.png");
        ASSERT_NE(again, nullptr);
        // Lookup by key and loading by name must agree after the change as well.
        EXPECT_EQ(cache.textureForKey("Sprite/p.png"), again);
        switch (c.expect) {
        case kSame: EXPECT_EQ(again, first); break;
        case kReloaded:
            // The old texture is still held by the RefPtr above, so a new one cannot reuse its
            // address and different pointers really mean a reload.
            EXPECT_NE(again, first);
            EXPECT_EQ(again->getContentSize(), engine::Size(2, 2));
            break;
        // Only the picture in the second root is 4x4, so the size proves where the texture came
        // from.
        case kOtherRoot: EXPECT_EQ(again->getContentSize(), engine::Size(4, 4)); break;
        case kReplacement: EXPECT_EQ(again, replacement.get()); break;
        }
    }
}

TEST_F(TextureCacheNames, MissingPictureIsSearchedAndLoggedOnceUntilRootsChangeOrPurge) {
    auto& cache = TextureCache::getInstance();
    engine::LogCapture logs;
    EXPECT_EQ(cache.addImage("Sprite/late.png"), nullptr);
    // One miss may write several lines, so the count is kept for comparison instead of expecting
    // exactly one.
    size_t firstLines = logs.count("late.png");
    EXPECT_GE(firstLines, 1u);
    // The file exists from here on, so a further null answer can only come from the remembered
    // miss.
    picture(m_first, "Sprite/late.png", 2);
    EXPECT_EQ(cache.addImage("Sprite/late.png"), nullptr) << "remembered as missing: no search";
    EXPECT_EQ(logs.count("late.png"), firstLines) << "and no second log line";
    // These are the same roots as before; setting them is enough to forget the misses, even when
    // the list does not differ.
    files().setSearchRoots({m_first});
    EXPECT_NE(cache.addImage("Sprite/late.png"), nullptr) << "new roots: searched again";

    EXPECT_EQ(cache.addImage("Sprite/purged.png"), nullptr);
    picture(m_first, "Sprite/purged.png", 2);
    // The purge is the other way to forget a miss, this time with the roots untouched.
    cache.removeUnusedTextures();
    EXPECT_NE(cache.addImage("Sprite/purged.png"), nullptr) << "a purge forgets the misses";

    // A picture registered under the missing name answers it, as the search would have found it.
    EXPECT_EQ(cache.addImage("Sprite/made.png"), nullptr);
    auto png = rtest::encodePng(rtest::solidRGBA(2, 2, 1, 1, 1, 255), 2, 2);
    engine::Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
    // No such file is ever written. The name is answered by the entry registered here, which has
    // to replace the remembered miss.
    Texture2D* made = cache.addImage(&image, "Sprite/made.png");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cache.addImage("Sprite/made.png"), made);
}

} // namespace
