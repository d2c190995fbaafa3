// The draw path: batching by state, blend modes, read-back orientation, render targets, context loss.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <functional>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::BlendFunc;
using engine::GLRenderer;
using engine::ShaderCache;
using engine::Texture2D;
using rtest::rgba;

namespace {

// Fixture for the drawing tests. They queue quads between beginFrame and endFrame, then check the
// renderer's counters or the pixels of a captured image. Quads are placed from the bottom of the
// surface while captured images are read from the top row, so a point at height y is looked up at
// row kHeight - y.
class GLRendererTest : public rtest::GLTest {
protected:
    // One flat colour in all four texels, so the sampled colour does not depend on where a quad
    // samples or how the texture is filtered. The colour is given before premultiplication, as the
    // last argument says. The texture is autoreleased, so a test must not release it.
    Texture2D* solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        auto pixels = rtest::solidRGBA(2, 2, r, g, b, a);
        auto* texture = new Texture2D();
        texture->initWithRGBA(pixels.data(), 2, 2, false);
        texture->autorelease();
        return texture;
    }
    // Asks the cache at each call and keeps no pointer, so the tests that replace the context draw
    // with whatever the cache holds at that moment.
    engine::ShaderProgram* sprite() {
        return ShaderCache::getInstance().programForKey(ShaderCache::kPositionTextureColor);
    }
    // The renderer and the texture cache are singletons, so a clear colour or a cached texture
    // left here could reach the next test. This cleanup comes before the base class's own.
    void TearDown() override {
        GLRenderer::getInstance().setClearColor(engine::Color4F(0, 0, 0, 1));
        engine::TextureCache::getInstance().removeAllTextures();
        rtest::GLTest::TearDown();
    }
};

// Batching joins neighbours only and keeps the draw order. The alternating case therefore needs 4
// calls for 4 quads although it has just two textures, while twoRuns changes texture once and
// needs 2.
TEST_F(GLRendererTest, QuadsSharingStateGoOutAsOneDrawCall) {
    Texture2D* red = solid(255, 0, 0, 255);
    Texture2D* green = solid(0, 255, 0, 255);
    auto& renderer = GLRenderer::getInstance();
    struct Case {
        const char* name;
        std::vector<int> textures; // 0 red, 1 green, per quad in draw order
        std::vector<BlendFunc> blends;
        unsigned drawCalls;
    };
    const BlendFunc n = BlendFunc::premultiplied(), add = BlendFunc::additive();
    const std::vector<Case> cases = {
        {"oneTexture", {0, 0, 0, 0, 0, 0}, {n, n, n, n, n, n}, 1},
        {"twoRuns", {0, 0, 0, 1, 1, 1}, {n, n, n, n, n, n}, 2},
        {"alternating", {0, 1, 0, 1}, {n, n, n, n}, 4},
        // Normal and additive quads share the batch's one blend; an overwrite it cannot stand for.
        {"normalAndAdditive", {0, 0, 0, 0}, {n, n, add, add}, 1},
        {"blendChange", {0, 0, 0, 0}, {n, n, BlendFunc::disabled(), BlendFunc::disabled()}, 2},
    };
    for (const Case& c : cases) {
        renderer.beginFrame();
        // Each quad is 8 points wide and starts where the previous one ends (x = 0, 8, 16 and so
        // on), so the quads of a case never overlap.
        for (size_t i = 0; i < c.textures.size(); ++i)
            renderer.drawQuad(rtest::makeQuad(float(i * 8), 0, 8, 8), c.textures[i] ? green : red, sprite(),
                              c.blends[i]);
        // The last batch is still open until the frame ends, so both counters are read after this
        // call.
        renderer.endFrame();
        EXPECT_EQ(renderer.getLastFrameDrawCalls(), c.drawCalls) << c.name;
        EXPECT_EQ(renderer.getQuadCount(), c.textures.size()) << c.name;
    }
}

TEST_F(GLRendererTest, EachBlendSharingTheBatchGivesTheColourOfItsOwnBlend) {
    // One colour over one background through each blend a sprite batch stands for: the pixel is
    // what GL's own blend equation gives for that blend, and everything goes out in one draw.
    Texture2D* white = solid(255, 255, 255, 255);
    const int under[3] = {40, 80, 160};
    const int over[3] = {200, 100, 50};
    const int alpha = 128;
    struct Case {
        const char* what;
        BlendFunc blend;
    };
    const Case cases[] = {
        {"premultiplied", BlendFunc::premultiplied()},
        {"straight alpha", BlendFunc::straightAlpha()},
        {"additive", BlendFunc::additive()},
        {"one, one", BlendFunc{1, 1}},
    };
    auto& renderer = GLRenderer::getInstance();
    renderer.beginFrame();
    // The background is a quad and not the clear colour. It joins the same batch as the four quads
    // over it, so the single draw call expected below also covers blending against something drawn
    // earlier in that batch.
    renderer.drawQuad(rtest::makeQuad(0, 0, 64, 64, engine::Color4B(40, 80, 160, 255)), white, sprite(),
                      BlendFunc::premultiplied());
    // Each blend gets a column of its own, 16 points wide, so no result mixes with another: the
    // columns start at x = 0, 16, 32 and 48.
    for (size_t i = 0; i < std::size(cases); ++i) {
        renderer.drawQuad(rtest::makeQuad(float(i * 16), 0, 16, 16, engine::Color4B(200, 100, 50, alpha)), white,
                          sprite(), cases[i].blend);
    }
    renderer.endFrame();
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 1u);
    engine::Image* shot = capture();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // These two flags choose the arithmetic for the expected colour: whether the source is
        // scaled by its alpha, and whether the background is kept whole or scaled by one minus
        // that alpha.
        const bool srcAlpha = cases[i].blend.src == 0x0302, dstOne = cases[i].blend.dst == 1;
        int expected[3];
        for (int c = 0; c < 3; ++c) {
            // Worked for red, with source 200 over 40 at alpha 128: the source is 200 or, scaled,
            // 100, and the background is 40 or, scaled, 19. That gives 219 for premultiplied, 119
            // for straight alpha, 140 for additive and 240 for one, one.
            const int src = srcAlpha ? over[c] * alpha / 255 : over[c];
            const int dst = dstOne ? under[c] : under[c] * (255 - alpha) / 255;
            expected[c] = std::min(255, src + dst);
        }
        // Samples the middle of each column, 8 points up from the bottom. The integer divisions
        // above cut fractions off where GL may round, so the colours are compared with a
        // tolerance.
        EXPECT_TRUE(rtest::nearColor(shot->pixelAt(int(i * 16) + 8, kHeight - 8),
                                     rgba(std::uint8_t(expected[0]), std::uint8_t(expected[1]),
                                          std::uint8_t(expected[2]), 255)))
            << cases[i].what;
    }
}

TEST_F(GLRendererTest, AnOwnGLDrawSendsThePendingBatchFirst) {
    auto& renderer = GLRenderer::getInstance();
    renderer.beginFrame();
    renderer.drawQuad(rtest::makeQuad(0, 0, 64, 64), solid(255, 0, 0, 255), sprite(), BlendFunc::premultiplied());
    // A node drawing by hand binds its own state through engine::gl, which flushes first; without
    // that the red quad would land on top of the green one at the end of the frame.
    engine::gl::useProgram(0);
    // Read while the frame is still open: the red quad has already gone out, before endFrame and
    // before the green quad is queued.
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
    renderer.drawQuad(rtest::makeQuad(0, 0, 32, 64), solid(0, 255, 0, 255), sprite(), BlendFunc::premultiplied());
    renderer.endFrame();
    engine::Image* shot = capture();
    EXPECT_EQ(shot->pixelAt(10, 10), rgba(0, 255, 0, 255));
    // The green quad is 32 points wide, so x = 50 still shows the red one, which proves that the
    // early batch was drawn and not dropped.
    EXPECT_EQ(shot->pixelAt(50, 10), rgba(255, 0, 0, 255));
}

TEST_F(GLRendererTest, ReadBackIsTopRowFirstAndWritesAPng) {
    auto& renderer = GLRenderer::getInstance();
    renderer.beginFrame();
    // A quad over the bottom-left 16x16 points of a 64x64 surface.
    renderer.drawQuad(rtest::makeQuad(0, 0, 16, 16), solid(255, 255, 0, 255), sprite(), BlendFunc::premultiplied());
    renderer.endFrame();
    engine::Image* shot = capture();
    // The image is dereferenced below, so a failed capture must end the test here.
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getWidth(), kWidth);
    // The quad covers the last 16 rows of the image. If the rows came back bottom first, this
    // check and the one at (8, 8) would swap their colours.
    EXPECT_EQ(shot->pixelAt(8, kHeight - 8), rgba(255, 255, 0, 255));
    EXPECT_EQ(shot->pixelAt(8, 8), rgba(0, 0, 0, 255));
    // Columns 15 and 16 pin the quad's right edge: a quad from 0 to 16 fills pixels 0 to 15 and
    // leaves pixel 16 untouched.
    EXPECT_EQ(shot->pixelAt(15, kHeight - 1), rgba(255, 255, 0, 255));
    EXPECT_EQ(shot->pixelAt(16, kHeight - 1), rgba(0, 0, 0, 255));
    std::string path = rtest::makeTempDir() + "/shot.png";
    ASSERT_TRUE(shot->saveToPng(path));
    engine::Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    // Saving and loading must give back the same bytes, row order included. The quad and the clear
    // colour are both opaque, so alpha has no part in the comparison.
    EXPECT_EQ(back.getData(), shot->getData());
}

TEST_F(GLRendererTest, DesignSizeIsStretchedOntoTheSurface) {
    auto& renderer = GLRenderer::getInstance();
    // The surface is 64x64, so 64 / 32 = 2 across and 64 / 16 = 4 up. The unequal factors would
    // show up a renderer that scaled both axes alike.
    renderer.setDesignSize(engine::Size(32, 16)); // exact fit: x by 2, y by 4
    renderer.beginFrame();
    renderer.drawQuad(rtest::makeQuad(8, 4, 8, 4), solid(0, 0, 255, 255), sprite(), BlendFunc::premultiplied());
    renderer.endFrame();
    engine::Image* shot = capture();
    // Points (8..16, 4..8) are pixels (16..32, 16..32), counted from the bottom.
    EXPECT_EQ(shot->pixelAt(16, kHeight - 17), rgba(0, 0, 255, 255));
    // The opposite corner of the same quad: column 31 and the 32nd row from the bottom are the
    // last pixels inside. The two checks after it step just outside, to the right at column 32 and
    // above at kHeight - 33.
    EXPECT_EQ(shot->pixelAt(31, kHeight - 32), rgba(0, 0, 255, 255));
    EXPECT_EQ(shot->pixelAt(32, kHeight - 20), rgba(0, 0, 0, 255));
    EXPECT_EQ(shot->pixelAt(20, kHeight - 33), rgba(0, 0, 0, 255));
}

// One blend with its source and its result. The texel goes through solid(), so a red of 255 at
// alpha 128 reaches the blend as 128.
struct BlendCase {
    const char* name;
    BlendFunc blend;
    std::uint8_t r, g, b, a; // source texel before premultiplication
    std::uint32_t expected;  // over a background of (100, 100, 100)
};

class RendererBlend : public GLRendererTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(RendererBlend, MixesWithTheBackgroundAsItsFactorsSay) {
    const BlendCase& c = GetParam();
    auto& renderer = GLRenderer::getInstance();
    // Dividing by 255 makes the clear colour land on exactly 100 in an 8-bit channel, the
    // background that the expected values are worked out from.
    renderer.setClearColor(engine::Color4F(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1));
    renderer.beginFrame();
    // With both factors GL_ONE the premultiplied red is added whole: 128 + 100 = 228, and green
    // and blue stay at 100. The additive case scales by alpha a second time and so ends lower, at
    // 164.
    renderer.drawQuad(rtest::makeQuad(0, 0, 64, 64), solid(c.r, c.g, c.b, c.a), sprite(), c.blend);
    renderer.endFrame();
    // The OR sets the low byte to 255 on both sides, so just the other three channels are
    // compared.
    EXPECT_TRUE(rtest::nearColor(capture()->pixelAt(30, 30) | 0xff, c.expected | 0xff)) << c.name;
}

// Premultiplied red at alpha 0.5 is (128, 0, 0, 128):
//  normal: 128 + 100 x (1 - 0.5) = 178, 50, 50; additive (SRC_ALPHA, ONE): 100 + 128 x 0.5 = 164, 100, 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererBlend,
    ::testing::Values(BlendCase{"normalOnPremultiplied", BlendFunc::premultiplied(), 255, 0, 0, 128,
                                rgba(178, 50, 50, 255)},
                      BlendCase{"additive", BlendFunc::additive(), 255, 0, 0, 128, rgba(164, 100, 100, 255)},
                      BlendCase{"additiveOne", {GL_ONE, GL_ONE}, 255, 0, 0, 128, rgba(228, 100, 100, 255)},
                      BlendCase{"opaqueCovers", BlendFunc::premultiplied(), 0, 0, 255, 255, rgba(0, 0, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

// Draws to the screen, then to a texture, then to the screen again within one frame. Each switch
// has to send the quads queued so far to the target they were meant for.
TEST_F(GLRendererTest, RenderTargetDrawsOffScreenAndRestoresTheScreen) {
    Texture2D target;
    ASSERT_TRUE(target.initEmpty(16, 16));
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.getName(), 0);
    // Drawing into an incomplete framebuffer is a GL error, so nothing below would mean anything
    // if this failed.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // The binding above was for the setup only. The frame has to start on the default framebuffer,
    // and pushRenderTarget makes the switch later.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    auto& renderer = GLRenderer::getInstance();
    renderer.beginFrame();
    // This quad is still pending when the target is pushed. The red pixel checked at the end shows
    // that it reached the screen and not the texture.
    renderer.drawQuad(rtest::makeQuad(0, 0, 8, 8), solid(255, 0, 0, 255), sprite(), BlendFunc::premultiplied());
    renderer.pushRenderTarget(framebuffer, 16, 16);
    // Inside the target the projection is its 16x16 pixels: this fills the left half.
    renderer.drawQuad(rtest::makeQuad(0, 0, 8, 16), solid(0, 255, 0, 255), sprite(), BlendFunc::premultiplied());
    // Read before the pop, while the target is still bound. The green quad was queued just above,
    // so the read has to send the pending batch first or it would miss it.
    engine::Image* inside = renderer.readPixels(0, 0, 16, 16);
    renderer.popRenderTarget();
    // Points 56 to 64 lie outside a 16x16 target, so this quad shows only if the pop brings back
    // the screen's projection and viewport as well as its framebuffer.
    renderer.drawQuad(rtest::makeQuad(56, 56, 8, 8), solid(0, 0, 255, 255), sprite(), BlendFunc::premultiplied());
    renderer.endFrame();
    EXPECT_EQ(inside->pixelAt(4, 4), rgba(0, 255, 0, 255));
    // Nothing in this test clears the target, so the undrawn right half also shows that initEmpty
    // left it at transparent black.
    EXPECT_EQ(inside->pixelAt(12, 4), rgba(0, 0, 0, 0));
    engine::Image* screen = capture();
    EXPECT_EQ(screen->pixelAt(4, kHeight - 4), rgba(255, 0, 0, 255));
    // Points 56 to 64 from the bottom are rows 0 to 7 of the image, hence row 4 without the
    // kHeight flip.
    EXPECT_EQ(screen->pixelAt(60, 4), rgba(0, 0, 255, 255));
    EXPECT_EQ(screen->pixelAt(30, 30), rgba(0, 0, 0, 255)) << "the target's drawing stayed off screen";
    glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(GLRendererTest, SolidQuadsBatchWithTexturedOnesOfTheSameState) {
    auto& renderer = GLRenderer::getInstance();
    renderer.beginFrame();
    engine::Quad q = rtest::makeQuad(0, 0, 32, 32, engine::Color4B(0, 128, 255, 255));
    // A solid quad takes neither a texture nor a program from the caller, and its colour comes
    // from its vertices. Quads of different colours can therefore share one batch.
    renderer.drawSolidQuad(q, BlendFunc::premultiplied());
    renderer.drawSolidQuad(rtest::makeQuad(32, 32, 32, 32, engine::Color4B(255, 0, 0, 255)),
                           BlendFunc::premultiplied());
    renderer.endFrame();
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 1u);
    engine::Image* shot = capture();
    EXPECT_EQ(shot->pixelAt(10, kHeight - 10), rgba(0, 128, 255, 255));
    EXPECT_EQ(shot->pixelAt(50, 10), rgba(255, 0, 0, 255));
}

// A quad that differs from the batch in several ways is counted once, under the first difference
// in the order texture, program, blend. The second case changes texture and blend together and
// expects {1, 0, 0, 0}.
TEST_F(GLRendererTest, EachBatchBreakIsCountedByItsFirstReason) {
    Texture2D* red = solid(255, 0, 0, 255);
    Texture2D* green = solid(0, 255, 0, 255);
    // Unlike the sprite program, this one does not absorb normal and additive into one blend. The
    // blend case needs it: normal, additive, normal breaks twice here, while the same three quads
    // with sprite() break nowhere.
    engine::ShaderProgram* other =
        ShaderCache::getInstance().programForKey(ShaderCache::kPositionTexture);
    ASSERT_NE(other, nullptr);
    struct Draw {
        Texture2D* texture;
        engine::ShaderProgram* program;
        BlendFunc blend;
    };
    struct Case {
        const char* what;
        std::vector<Draw> draws;
        bool flushBetween; // a node's own GL drawing after the first quad
        // The four numbers in each case stand for texture, program, blend and other, in that
        // order.
        GLRenderer::BatchBreaks expected;
    };
    const BlendFunc normal = BlendFunc::premultiplied(), add = BlendFunc::additive();
    const Case cases[] = {
        {"one state", {{red, sprite(), normal}, {red, sprite(), normal}}, false, {0, 0, 0, 0}},
        {"texture, and blend with it", {{red, sprite(), normal}, {green, sprite(), add}}, false, {1, 0, 0, 0}},
        {"program", {{red, sprite(), normal}, {red, other, normal}}, false, {0, 1, 0, 0}},
        {"blend", {{red, other, normal}, {red, other, add}, {red, other, normal}}, false, {0, 0, 2, 0}},
        // A blend the sprite batch cannot stand for takes the plain sprite program.
        {"overwrite", {{red, sprite(), normal}, {red, sprite(), BlendFunc::disabled()}}, false, {0, 1, 0, 0}},
        {"additive in the normal batch", {{red, sprite(), normal}, {red, sprite(), add}, {red, sprite(), normal}}, false,
         {0, 0, 0, 0}},
        {"own drawing", {{red, sprite(), normal}, {red, sprite(), normal}}, true, {0, 0, 0, 1}},
    };
    auto& renderer = GLRenderer::getInstance();
    for (const Case& c : cases) {
        renderer.beginFrame();
        for (size_t i = 0; i < c.draws.size(); ++i) {
            renderer.drawQuad(rtest::makeQuad(float(i * 8), 0, 8, 8), c.draws[i].texture, c.draws[i].program,
                              c.draws[i].blend);
            // Sends the first quad by itself. The second has the same state, so the break can only
            // be counted as other.
            if (c.flushBetween && i == 0) renderer.flush();
        }
        renderer.endFrame();
        const GLRenderer::BatchBreaks& got = renderer.getLastFrameBreaks();
        EXPECT_EQ(got.texture, c.expected.texture) << c.what;
        EXPECT_EQ(got.program, c.expected.program) << c.what;
        EXPECT_EQ(got.blend, c.expected.blend) << c.what;
        EXPECT_EQ(got.other, c.expected.other) << c.what;
        // Each break closes one batch and the end of the frame sends the last, so draws are breaks
        // plus one. The blend case has 2 breaks and 3 draws.
        EXPECT_EQ(renderer.getLastFrameDrawCalls(), 1 + got.texture + got.program + got.blend + got.other) << c.what;
    }
}

// An attached renderer follows the director's design size. Once the director has let go of it, a
// frame must leave the size set on the renderer alone.
TEST_F(GLRendererTest, ARendererTheDirectorNoLongerUsesKeepsItsOwnDesignSize) {
    auto& renderer = GLRenderer::getInstance();
    engine::Director* director = engine::Director::getInstance();
    const engine::Size own = renderer.getDesignSize();
    // Kept to put the director back at the end, since it is a singleton that other tests share.
    const engine::Size directors = director->getDesignResolutionSize();
    // Doubling makes the director's size differ from the renderer's own, so the checks can tell
    // which of the two was used.
    director->setDesignResolutionSize(own.width * 2, own.height * 2, engine::ResolutionPolicy::ExactFit);
    renderer.attachToDirector();
    renderer.beginFrame();
    renderer.endFrame();
    EXPECT_EQ(renderer.getDesignSize(), engine::Size(own.width * 2, own.height * 2)) << "attached: the director's";
    renderer.setDesignSize(own);
    director->setRenderer(nullptr);
    // The director still holds the doubled size here, so a renderer that went on following it
    // would lose its own size in this frame.
    renderer.beginFrame();
    renderer.endFrame();
    EXPECT_EQ(renderer.getDesignSize(), own) << "the director draws with another renderer now";
    // A director that had no size before the test reports nothing usable, and such a size is not
    // handed back to it.
    if (directors.width > 0 && directors.height > 0) {
        director->setDesignResolutionSize(directors.width, directors.height, engine::ResolutionPolicy::ExactFit);
    }
}

// Covers three origins of a texture: a file, encoded bytes and raw pixels. Each has to come back
// from its own source after the context is lost.
TEST_F(GLRendererTest, ContextRecreationReloadsTexturesAndPrograms) {
    std::string dir = rtest::makeTempDir();
    rtest::writeFile(dir + "/file.png", rtest::encodePng(rtest::solidRGBA(2, 2, 255, 0, 0, 255), 2, 2));
    auto& cache = engine::TextureCache::getInstance();
    Texture2D* fromFile = cache.addImage(dir + "/file.png");
    auto png = rtest::encodePng(rtest::solidRGBA(2, 2, 0, 255, 0, 255), 2, 2);
    engine::Image decoded;
    ASSERT_TRUE(decoded.initWithImageData(png.data(), png.size()));
    // The key names no file on disk, so this texture cannot be reloaded from a path and depends on
    // the encoded bytes that the decoded image kept.
    Texture2D* fromBytes = cache.addImage(&decoded, "zip:entry.png");
    Texture2D* fromPixels = solid(0, 0, 255, 255); // not cached: rebuilt at its next use
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromBytes, nullptr);

    // Run before and after the loss with the same expected colours. Each texture fills a
    // full-height column 16 points wide, sampled at its middle (x = 8, 24 and 40).
    auto drawAll = [&] {
        auto& renderer = GLRenderer::getInstance();
        renderer.beginFrame();
        renderer.drawQuad(rtest::makeQuad(0, 0, 16, 64), fromFile, sprite(), BlendFunc::premultiplied());
        renderer.drawQuad(rtest::makeQuad(16, 0, 16, 64), fromBytes, sprite(), BlendFunc::premultiplied());
        renderer.drawQuad(rtest::makeQuad(32, 0, 16, 64), fromPixels, sprite(), BlendFunc::premultiplied());
        renderer.endFrame();
        engine::Image* shot = capture();
        EXPECT_EQ(shot->pixelAt(8, 30), rgba(255, 0, 0, 255));
        EXPECT_EQ(shot->pixelAt(24, 30), rgba(0, 255, 0, 255));
        EXPECT_EQ(shot->pixelAt(40, 30), rgba(0, 0, 255, 255));
    };
    drawAll();
    std::uint32_t oldProgram = sprite()->getProgram();

    // The context is lost: every GL object dies with it.
    m_context.reset();
    // The texture already knows that its upload is gone, before contextRecreated has been called.
    EXPECT_FALSE(fromFile->isUploaded());
    m_context = engine::GLContext::createHeadless(kWidth, kHeight);
    // The new context must be current before contextRecreated, because the reload creates GL
    // objects in whichever context is current.
    ASSERT_TRUE(m_context && m_context->makeCurrent());
    GLRenderer::getInstance().contextRecreated();
    EXPECT_TRUE(fromFile->isUploaded()) << "cached textures are reloaded at once";
    EXPECT_TRUE(fromBytes->isUploaded());
    EXPECT_TRUE(sprite()->isUsable());
    EXPECT_EQ(ShaderCache::getInstance().programForKey(ShaderCache::kPositionTextureColor), sprite())
        << "the same program object is rebuilt in place";
    (void)oldProgram;
    // This also covers the texture made from raw pixels. It is not in the cache, so it has no
    // upload check above and is rebuilt by being drawn here.
    drawAll();
}

TEST_F(GLRendererTest, TextureWhoseFileVanishedDrawsNothingAfterContextLossAndLogsOnce) {
    std::string dir = rtest::makeTempDir();
    rtest::writeFile(dir + "/gone.png", rtest::encodePng(rtest::solidRGBA(2, 2, 255, 0, 0, 255), 2, 2));
    Texture2D* texture = engine::TextureCache::getInstance().addImage(dir + "/gone.png");
    ASSERT_NE(texture, nullptr);
    auto drawFrame = [&] {
        auto& renderer = GLRenderer::getInstance();
        renderer.beginFrame();
        renderer.drawQuad(rtest::makeQuad(0, 0, 64, 64), texture, sprite(), BlendFunc::premultiplied());
        renderer.endFrame();
        return renderer.getLastFrameDrawCalls();
    };
    // Shows that the texture can be drawn while its file exists, so the zero counts below come
    // from the missing file.
    EXPECT_EQ(drawFrame(), 1u);
    // Uploaded: the texture keeps no copy of its pixels now, only its file.
    std::filesystem::remove(dir + "/gone.png");
    ASSERT_TRUE(replaceContext());
    // Capturing starts before contextRecreated so that the failed decode is counted whether it
    // happens there or in the first draw.
    engine::LogCapture log;
    GLRenderer::getInstance().contextRecreated();
    // Several frames are drawn because the failure has to be remembered: a retry in every frame
    // would bring the log count below above 1.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(drawFrame(), 0u) << "frame " << frame;
    EXPECT_EQ(capture()->pixelAt(30, 30), rgba(0, 0, 0, 255));
    EXPECT_EQ(log.count("cannot decode"), 1u) << "the vanished file is tried once in the new context";
    std::filesystem::remove_all(dir);
}

// A texture made from raw pixels has no file to go back to. It either keeps its own copy or relies
// on a maker that can produce the pixels again.
TEST_F(GLRendererTest, RawPixelsKeptOnlyWhenNothingCanMakeThemAgain) {
    const std::vector<std::uint8_t> green = rtest::solidRGBA(2, 2, 0, 255, 0, 255);
    struct MakerCase {
        const char* name;
        bool hasMaker;
        // Fills the vector with the pixels and returns whether it could. A true result is not
        // enough, since the size is checked as well.
        std::function<bool(std::vector<std::uint8_t>&)> maker;
        bool drawsAfterLoss;
    };
    const MakerCase cases[] = {
        {"no maker: the pixels are kept for the rebuild", false, nullptr, true},
        {"a maker giving the pixels", true, [&](std::vector<std::uint8_t>& out) { out = green; return true; }, true},
        {"a maker that fails", true, [](std::vector<std::uint8_t>&) { return false; }, false},
        {"a maker giving another size", true,
         [](std::vector<std::uint8_t>& out) {
             // 3 x 2 pixels are 24 bytes where the 2x2 texture needs 16, so the maker reports
             // success and is still refused.
             out = rtest::solidRGBA(3, 2, 0, 255, 0, 255);
             return true;
         },
         false},
    };
    for (const MakerCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<Texture2D> texture(new Texture2D());
        // The RefPtr holds a reference of its own, so the one that came with new is given up and
        // the texture dies at the end of each case.
        texture->release();
        ASSERT_TRUE(texture->initWithRGBA(green.data(), 2, 2, true));
        if (c.hasMaker) texture->setPixelMaker(c.maker);
        auto drawFrame = [&] {
            auto& renderer = GLRenderer::getInstance();
            renderer.beginFrame();
            renderer.drawQuad(rtest::makeQuad(0, 0, 64, 64), texture.get(), sprite(), BlendFunc::premultiplied());
            renderer.endFrame();
            return renderer.getLastFrameDrawCalls();
        };
        EXPECT_EQ(drawFrame(), 1u);
        // Checked once the texture has been drawn. Without a maker the copy is the only source
        // left after a loss, so it stays. With one it is dropped, even when that maker will fail
        // later.
        EXPECT_EQ(texture->holdsPixels(), !c.hasMaker);
        ASSERT_TRUE(replaceContext());
        engine::LogCapture log;
        GLRenderer::getInstance().contextRecreated();
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(drawFrame(), c.drawsAfterLoss ? 1u : 0u) << "frame " << frame;
        EXPECT_EQ(capture()->pixelAt(30, 30), c.drawsAfterLoss ? rgba(0, 255, 0, 255) : rgba(0, 0, 0, 255));
        // Three frames were drawn, so a count of 1 means that the failure was remembered and the
        // maker was not asked again in each frame.
        EXPECT_EQ(log.count("cannot make"), c.drawsAfterLoss ? 0u : 1u) << "a failing maker is asked once a context";
    }
}

} // namespace

namespace {

// Works without the fixture because it creates and destroys its own contexts and checks which one
// is current at each step.
TEST(GLContextLifetime, DestroyingAnOldContextLeavesTheCurrentOneWorking) {
    auto first = engine::GLContext::createHeadless(8, 8);
    auto second = engine::GLContext::createHeadless(8, 8);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id(), second->id());
    ASSERT_TRUE(second->makeCurrent());
    EXPECT_EQ(engine::GLContext::current(), second.get());
    // The first context is not the current one at this point, so its destruction must not clear
    // the record of the current context.
    first.reset();
    EXPECT_EQ(engine::GLContext::current(), second.get());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Starts at zero, so the 255 in green can only come from the clear and the read going through
    // the second context.
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255) << "the current context still draws";
    // Now the current context itself goes, which must leave no current context and an id of 0.
    second.reset();
    EXPECT_EQ(engine::GLContext::current(), nullptr);
    EXPECT_EQ(engine::GLContext::currentId(), 0u);
    // A surface with a zero side gives a null pointer instead of a context.
    EXPECT_EQ(engine::GLContext::createHeadless(0, 8), nullptr);
}

} // namespace
