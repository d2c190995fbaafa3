// Sprites on screen: placement by anchor, scale, rotation and flips, texture rectangles, tint,
// opacity, blending, batching; and sprites that never meet a context.
#include <gtest/gtest.h>

#include <cstring>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrameCache.h"

using engine::Point;
using engine::Rect;
using engine::Sprite;
using rtest::at;
using rtest::kBlack;
using rtest::kBlue;
using rtest::kGreen;
using rtest::kRed;
using rtest::kWhite;
using rtest::rgba;

namespace {

// Draws sprites on the 64x64 surface, or with no context at all, and compares pixels, draw call
// counts and quad data with worked-out values. The placement cases are a table: each changes a
// sprite centred at (32, 32) and lists points with the exact colour expected there, which works
// because the quadrant texture is sampled without filtering. The later tests cover colour mixing,
// batching, frames and files, and what a cache purge keeps. Since renderer, director and caches
// are singletons, tests that fill or change them put them back.
struct Probe {
    int x, y;            // design point (y up)
    std::uint32_t color; // expected colour there
};

struct PlacementCase {
    const char* name;
    // A plain function pointer, so a case's lambda cannot capture. It runs after the sprite has
    // its position and parent, and may therefore override either.
    void (*setUp)(Sprite*);
    std::vector<Probe> probes;
};

// Combines the GL fixture with the table, so each case gets a context and a renderer state of its
// own.
class SpritePlacement : public rtest::GLTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpritePlacement, PixelsLandWhereTheTransformSays) {
    const PlacementCase& c = GetParam();
    engine::Node* root = engine::Node::create();
    Sprite* sprite = Sprite::createWithTexture(rtest::quadrantTexture());
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Point(32, 32));
    // The sprite hangs under a plain root node, so hiding, moving or scaling it is tested through
    // the tree walk that a real scene uses.
    root->addChild(sprite);
    c.setUp(sprite);
    // One frame serves all the probes of a case. With scale 2, for example, the sprite covers 16
    // to 48, so (17, 32) is still red while (15, 32) shows the background.
    engine::Image* shot = rtest::renderNode(root);
    for (const Probe& p : c.probes)
        EXPECT_EQ(at(shot, p.x, p.y), p.color) << c.name << " at (" << p.x << ", " << p.y << ")";
}

// The sprite is 16x16 at (32, 32); with the default anchor (0.5, 0.5) it covers 24..40 both ways.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePlacement,
    ::testing::Values(
        PlacementCase{"centredOnItsAnchor", [](Sprite*) {},
                      {{26, 38, kRed}, {38, 38, kGreen}, {26, 26, kBlue}, {38, 26, kWhite}, {23, 32, kBlack},
                       {40, 32, kBlack}, {32, 41, kBlack}}},
        PlacementCase{"anchorAtLowerLeft", [](Sprite* s) { s->setAnchorPoint(Point(0, 0)); },
                      {{34, 46, kRed}, {46, 34, kWhite}, {31, 34, kBlack}, {47, 47, kGreen}}},
        PlacementCase{"scaledAboutTheAnchor", [](Sprite* s) { s->setScale(2.0f); },
                      {{18, 46, kRed}, {46, 18, kWhite}, {17, 32, kRed}, {15, 32, kBlack}}},
        PlacementCase{"separateScales", [](Sprite* s) { s->setScaleX(3.0f); s->setScaleY(0.5f); },
                      {{10, 33, kRed}, {54, 31, kWhite}, {32, 37, kBlack}}},
        PlacementCase{"rotatedClockwise", [](Sprite* s) { s->setRotation(90.0f); },
                      {{38, 38, kRed}, {38, 26, kGreen}, {26, 38, kBlue}, {26, 26, kWhite}}},
        PlacementCase{"flippedX", [](Sprite* s) { s->setFlipX(true); },
                      {{38, 38, kRed}, {26, 38, kGreen}, {38, 26, kBlue}, {26, 26, kWhite}}},
        PlacementCase{"flippedY", [](Sprite* s) { s->setFlipY(true); },
                      {{26, 26, kRed}, {38, 26, kGreen}, {26, 38, kBlue}}},
        PlacementCase{"negativeScaleMirrors", [](Sprite* s) { s->setScaleX(-1.0f); },
                      {{38, 38, kRed}, {26, 38, kGreen}}},
        PlacementCase{"textureRectShowsOnePart",
                      [](Sprite* s) { s->setTextureRect(Rect(8, 0, 8, 8)); },
                      {{29, 29, kGreen}, {35, 35, kGreen}, {27, 32, kBlack}, {37, 32, kBlack}}},
        PlacementCase{"zeroWidthRectDrawsNothing", [](Sprite* s) { s->setTextureRect(Rect(0, 0, 0, 16)); },
                      {{32, 32, kBlack}, {26, 38, kBlack}}},
        PlacementCase{"childFollowsItsParent",
                      [](Sprite* s) {
                          // The rectangle is measured from the picture's top-left, so (0, 8, 8, 8)
                          // selects the lower left quadrant, which is blue.
                          Sprite* child = Sprite::createWithTexture(s->getTexture(), Rect(0, 8, 8, 8));
                          child->setAnchorPoint(Point(0, 0));
                          // A child's position counts from its parent's lower left corner, not
                          // from the parent's anchor. With the parent covering 8 to 24, the child
                          // covers 24 to 32, so (27, 27) is blue and (33, 33) is background.
                          child->setPosition(Point(16, 16)); // the parent's top-right corner
                          s->addChild(child);
                          // The parent moves after the child was added, so the child's place must
                          // follow from the parent's transform at drawing time and not from the
                          // one at addChild.
                          s->setPosition(Point(16, 16));
                      },
                      {{10, 22, kRed}, {27, 27, kBlue}, {23, 23, kGreen}, {33, 33, kBlack}}},
        PlacementCase{"hiddenDrawsNothing", [](Sprite* s) { s->setVisible(false); }, {{32, 32, kBlack}}}),
    [](const auto& info) { return std::string(info.param.name); });

class SpriteTest : public rtest::GLTest {
protected:
    // The caches are emptied before the base class drops the context, so that textures held by
    // nothing else can give up their GL objects while it still exists. The frames go first because
    // they hold textures themselves.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        rtest::GLTest::TearDown();
    }
};

TEST_F(SpriteTest, TintOpacityAndBlendGiveTheExpectedMix) {
    auto& renderer = engine::GLRenderer::getInstance();
    // A mid grey makes each blend visible: over black, the additive and the normal case could not
    // be told apart from a missing background term.
    renderer.setClearColor(engine::Color4F(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1));
    engine::Node* root = engine::Node::create();
    auto white = rtest::solidRGBA(4, 4, 255, 255, 255, 255);
    auto* texture = new engine::Texture2D();
    texture->initWithRGBA(white.data(), 4, 4, false);
    texture->autorelease();
    // The expected values assume that opacity scales the colour before blending. In the additive
    // case red 255 becomes 128, the source alpha factor halves that to 64, and the background's
    // 100 is added. Opacity 0 must leave the background untouched.
    struct Case {
        Point at;
        engine::Color3B color;
        std::uint8_t opacity;
        bool additive;
        std::uint32_t expected;
    } cases[] = {
        {Point(8, 8), engine::Color3B(255, 0, 0), 255, false, rgba(255, 0, 0, 255)},
        // Half opacity on premultiplied pixels: 128 + 100 x 0.5 = 178 red, 50 for the rest.
        {Point(24, 8), engine::Color3B(255, 0, 0), 128, false, rgba(178, 50, 50, 255)},
        // Additive (SRC_ALPHA, ONE): 100 + 128 x 0.5.
        {Point(40, 8), engine::Color3B(255, 0, 0), 128, true, rgba(164, 100, 100, 255)},
        {Point(56, 8), engine::Color3B(0, 0, 255), 0, false, rgba(100, 100, 100, 255)},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        // A 4x4 texture at scale 4 covers 16 points, and the centres are 16 apart, so the four
        // sprites sit side by side and each blends with the clear colour alone.
        sprite->setScale(4.0f);
        sprite->setPosition(c.at);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        if (c.additive) sprite->setBlendFunc(engine::BlendFunc::additive());
        root->addChild(sprite);
    }
    engine::Image* shot = rtest::renderNode(root);
    // The default tolerance of 2 for each channel absorbs rounding, since an opacity of 128 is 128
    // / 255 and not exactly one half.
    for (const Case& c : cases)
        EXPECT_TRUE(rtest::nearColor(at(shot, int(c.at.x), int(c.at.y)), c.expected)) << c.at.x;
    // The renderer is shared by the whole process, and tests without the fixture do not reset the
    // colour.
    renderer.setClearColor(engine::Color4F(0, 0, 0, 1));
}

TEST_F(SpriteTest, SpritesSharingTextureProgramAndBlendAreOneDrawCall) {
    engine::Texture2D* quadrants = rtest::quadrantTexture();
    auto other = rtest::solidRGBA(2, 2, 9, 9, 9, 255);
    auto* second = new engine::Texture2D();
    second->initWithRGBA(other.data(), 2, 2, false);
    second->autorelease();
    engine::Node* root = engine::Node::create();
    for (int i = 0; i < 20; ++i) {
        Sprite* s = Sprite::createWithTexture(quadrants);
        // Steps of 3 points make the 16-point sprites overlap, so the single draw call also shows
        // that overlapping neighbours stay in one batch in child order.
        s->setPosition(Point(float(i * 3), 20));
        root->addChild(s);
    }
    rtest::renderNode(root);
    EXPECT_EQ(engine::GLRenderer::getInstance().getLastFrameDrawCalls(), 1u);
    // Another texture on top breaks the run once; a third group with the first texture again is a
    // third batch (z order is kept, not re-sorted by texture).
    for (int i = 0; i < 5; ++i) root->addChild(Sprite::createWithTexture(second));
    for (int i = 0; i < 5; ++i) root->addChild(Sprite::createWithTexture(quadrants));
    // The same root is drawn again, now with 20, 5 and 5 sprites in three runs. The counter covers
    // the last frame alone, so the result is 3 and not 1 + 3.
    rtest::renderNode(root);
    EXPECT_EQ(engine::GLRenderer::getInstance().getLastFrameDrawCalls(), 3u);
}

TEST_F(SpriteTest, FramesAndFilesFeedSprites) {
    engine::Texture2D* texture = rtest::quadrantTexture();
    // The rectangle starts at x = 8 in the top row of the picture, which is the green quadrant.
    engine::SpriteFrame* green = engine::SpriteFrame::createWithTexture(texture, Rect(8, 0, 8, 8));
    engine::SpriteFrameCache::getInstance().addSpriteFrame(green, "green");
    Sprite* sprite = Sprite::createWithSpriteFrameName("green");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(green));
    // The size comes from the 8x8 frame and not from the 16x16 texture behind it.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 8));
    // The new frame has the same size but lies in the lower left quadrant, so the pixel below must
    // turn blue if the quad's texture coordinates were rebuilt.
    sprite->setDisplayFrame(engine::SpriteFrame::createWithTexture(texture, Rect(0, 8, 8, 8)));
    sprite->setPosition(Point(32, 32));
    engine::Image* shot = rtest::renderNode(sprite);
    EXPECT_EQ(at(shot, 32, 32), kBlue);

    engine::LogCapture logs;
    // An unknown frame name gives null, unlike an unreadable file below, which still gives a
    // sprite. Callers that create by name have to check.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    // A missing or damaged file gives a sprite that draws nothing, not a null.
    std::string dir = rtest::makeTempDir();
    // The eight signature bytes are valid, but the data ends three bytes into the first chunk's
    // length field, so the file passes for a PNG and fails in decoding.
    rtest::writeFile(dir + "/damaged.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0});
    for (const std::string& file : {dir + "/missing.png", dir + "/damaged.png"}) {
        Sprite* empty = Sprite::create(file);
        ASSERT_NE(empty, nullptr) << file;
        EXPECT_EQ(empty->getTexture(), nullptr) << file;
        empty->setPosition(Point(32, 32));
        EXPECT_EQ(at(rtest::renderNode(empty), 32, 32), kBlack) << file;
    }
    EXPECT_TRUE(logs.contains("missing.png"));
    EXPECT_TRUE(logs.contains("damaged.png"));
}

TEST_F(SpriteTest, PurgeKeepsTexturesAndFramesThatSpritesHold) {
    std::string dir = rtest::makeTempDir();
    rtest::writeFile(dir + "/kept.png", rtest::encodePng(rtest::solidRGBA(4, 4, 1, 2, 3, 255), 4, 4));
    rtest::writeFile(dir + "/dropped.png", rtest::encodePng(rtest::solidRGBA(4, 4, 3, 2, 1, 255), 4, 4));
    auto& textures = engine::TextureCache::getInstance();
    auto& frames = engine::SpriteFrameCache::getInstance();
    // This reference keeps the sprite, and through it the kept.png texture, alive when the pool is
    // drained.
    engine::RefPtr<Sprite> live(Sprite::create(dir + "/kept.png"));
    engine::SpriteFrame* liveFrame = engine::SpriteFrame::create(dir + "/kept.png", Rect(0, 0, 2, 2));
    frames.addSpriteFrame(liveFrame, "live");
    // The frame needs a holder besides the cache to survive the purge; "loose" below is given
    // none.
    engine::RefPtr<engine::SpriteFrame> heldFrame(liveFrame);
    // The frame cache becomes the last holder of this frame once the pool is drained, and the
    // frame in turn holds the dropped.png texture.
    frames.addSpriteFrame(engine::SpriteFrame::create(dir + "/dropped.png", Rect(0, 0, 2, 2)), "loose");
    textures.addImage(dir + "/dropped.png");
    // Without the drain, the pool's own references would make the loose frame and its texture look
    // used, and the purge would keep them.
    m_pool->drain(); // the autoreleased creations are gone; only real holders remain

    // The director's purge runs the hooks the renderer installed when attached.
    engine::GLRenderer::getInstance().attachToDirector();
    engine::Director::getInstance()->purgeCachedData();
    // Detached after the purge and not before, because the purge depends on the hooks that
    // attaching installed.
    engine::Director::getInstance()->setRenderer(nullptr);
    EXPECT_NE(frames.spriteFrameByName("live"), nullptr);
    EXPECT_EQ(frames.getFrameCount(), 1u);
    EXPECT_NE(textures.textureForKey(dir + "/kept.png"), nullptr);
    EXPECT_EQ(textures.textureForKey(dir + "/dropped.png"), nullptr)
        << "the loose frame went first, so its texture was unused too";
    // The sprite and the cache must still share one object; a purge followed by a reload would
    // give a different pointer for the same file.
    EXPECT_EQ(live->getTexture(), textures.textureForKey(dir + "/kept.png"));
}

TEST(SpriteWithoutContext, BuildsAndVisitsWithoutAnyGLCall) {
    // The test means nothing if a context is still current, so it stops here should an earlier
    // test have left one.
    ASSERT_EQ(engine::GLContext::current(), nullptr);
    engine::AutoreleasePool pool;
    auto pixels = rtest::solidRGBA(4, 4, 255, 0, 0, 255);
    auto* texture = new engine::Texture2D();
    // Initialising succeeds with no context, as the pixels are kept and the upload is put off;
    // isUploaded() at the end confirms that the visit did not force it.
    ASSERT_TRUE(texture->initWithRGBA(pixels.data(), 4, 4, false));
    texture->autorelease();
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 2, 4));
    sprite->setFlipX(true);
    sprite->setOpacity(10);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(2, 4));
    // The cut takes 2 of the texture's 4 columns, so u runs from 0 to 2 / 4 = 0.5, and the flip
    // puts the 0.5 on the left.
    EXPECT_FLOAT_EQ(sprite->getQuad().tl.u, 0.5f) << "flipped: the left edge samples the rectangle's right";
    auto& renderer = engine::GLRenderer::getInstance();
    renderer.beginFrame();
    sprite->visit(renderer, engine::AffineTransform::identity());
    renderer.endFrame();
    // The sprite was visited inside a frame, yet with no context its quad is not counted as a draw
    // call, and the frame ends normally.
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 0u);
    EXPECT_FALSE(texture->isUploaded());
}

// The sprite builds its quad in one go on init; it must match what the setters build step by step.
TEST(SpriteWithoutContext, InitLeavesWhatTheSettersWouldLeave) {
    engine::AutoreleasePool pool;
    auto pixels = rtest::solidRGBA(8, 4, 200, 100, 50, 128);
    // One texture of each alpha kind is made from the same half-transparent pixels, because the
    // kind may affect the blend function and the colours in the quad, and both ways of building
    // must agree on them.
    engine::RefPtr<engine::Texture2D> premultiplied(new engine::Texture2D());
    premultiplied->release();
    ASSERT_TRUE(premultiplied->initWithRGBA(pixels.data(), 8, 4, true));
    engine::RefPtr<engine::Texture2D> straight(new engine::Texture2D());
    straight->release();
    ASSERT_TRUE(straight->initWithRGBA(pixels.data(), 8, 4, false));
    struct Case {
        const char* what;
        engine::Texture2D* texture;
        Rect rect;
    };
    // Besides the two ordinary cuts, the table has an empty rectangle and a null texture. For the
    // null case init must still succeed and keep the given rectangle, here (1, 1, 5, 5).
    const Case cases[] = {
        {"a cut of a premultiplied texture", premultiplied.get(), Rect(2, 1, 4, 3)},
        {"a cut of a straight-alpha texture", straight.get(), Rect(0, 0, 8, 4)},
        {"an empty cut", premultiplied.get(), Rect()},
        {"no texture", nullptr, Rect(1, 1, 5, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* direct = Sprite::createWithTexture(c.texture, c.rect);
        // Starts with no texture and gets there through the setters, which makes it the reference
        // for the sprite built in one go.
        Sprite* stepwise = Sprite::create();
        stepwise->setTexture(c.texture);
        stepwise->setTextureRect(c.rect);
        EXPECT_EQ(direct->getTexture(), c.texture);
        EXPECT_EQ(direct->getTextureRect(), c.rect);
        EXPECT_EQ(direct->getContentSize(), stepwise->getContentSize());
        EXPECT_EQ(direct->getBlendFunc(), stepwise->getBlendFunc());
        EXPECT_EQ(direct->getShaderProgram(),
                  engine::ShaderCache::getInstance().programForKey(engine::ShaderCache::kPositionTextureColor));
        // Compares the raw bytes of all four vertices, which is stricter than comparing floats:
        // 0.0 and -0.0 would count as different. Both paths therefore have to do the same
        // arithmetic, not merely come close.
        EXPECT_EQ(std::memcmp(&direct->getQuad(), &stepwise->getQuad(), sizeof(engine::Quad)), 0);
        // Taking the same texture again with another cut rebuilds the whole quad, colours included.
        direct->setOpacity(100);
        // Both sprites now carry opacity 100, so the last comparison also fails if initWithTexture
        // loses the opacity or leaves the old colours in the quad.
        stepwise->setOpacity(100);
        // The second init goes to a sprite already in use, with its texture unchanged, so a
        // shortcut for "same texture" that skipped the rebuild would leave the old cut in the
        // quad.
        ASSERT_TRUE(direct->initWithTexture(c.texture, Rect(0, 0, 1, 2)));
        stepwise->setTextureRect(Rect(0, 0, 1, 2));
        EXPECT_EQ(std::memcmp(&direct->getQuad(), &stepwise->getQuad(), sizeof(engine::Quad)), 0);
    }
}

} // namespace
