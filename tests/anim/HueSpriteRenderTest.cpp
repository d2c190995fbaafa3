// The library's sprites on a real headless context: hue and white-alpha sprites, their batching and
// children, the blend sprite's colour rule, masked sprites, and a parsed animation drawn by its node.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Manager/DRUBlendSprite.h"
#include "DRULib/DRULib.h"
#include "Manager/HueSprite.h"
#include "Manager/PXHueSprite.h"
#include "Manager/PXShaderManager.h"
#include "Manager/PXSpriteNode.h"
#include "RenderTestSupport.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteManager.h"
#include "animation/AnimationWriter.h"
#include "engine/base/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::BlendFunc;
using engine::GLRenderer;
using engine::Point;
using rtest::rgba;

namespace {

constexpr float kPi = 3.14159265358979f;

// Each test builds small textures, places sprites in design points and reads single pixels back.
// Colours are packed as red, green, blue, alpha from the top byte down, in the textures as in the
// pixels read.
class SpriteRenderTest : public rtest::GLTest {
protected:
    void TearDown() override {
        // The sprite data goes first, then the pool lets go of the autoreleased sprites and
        // textures, and the texture cache is emptied after that. The base teardown comes last, so
        // all of this is released while the base fixture is still set up.
        SpriteManager::AllDeleteData();
        m_pool->drain();
        engine::TextureCache::getInstance().removeAllTextures();
        rtest::GLTest::TearDown();
    }
    // A texture whose left half is one colour and right half another (straight alpha).
    engine::Texture2D* halves(std::uint32_t left, std::uint32_t right, int w = 8, int h = 8) {
        std::vector<std::uint8_t> pixels(static_cast<size_t>(w * h * 4));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The split is at w / 2, so with the default width of 8 columns 0 to 3 take the
                // left colour and 4 to 7 the right.
                std::uint32_t c = x < w / 2 ? left : right;
                std::uint8_t* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
                // 0xFF000080, for example, is written as the bytes 255, 0, 0, 128.
                p[0] = c >> 24;
                p[1] = (c >> 16) & 0xFF;
                p[2] = (c >> 8) & 0xFF;
                p[3] = c & 0xFF;
            }
        }
        auto* texture = new engine::Texture2D();
        texture->initWithRGBA(pixels.data(), w, h, false);
        // The caller gets a texture it does not own: it lives until the pool is drained unless
        // something retains it, so tests never release it.
        texture->autorelease();
        return texture;
    }
    engine::Texture2D* solid(std::uint32_t c) { return halves(c, c); }
    // Draws the nodes (placed in design points, one a pixel) over black and reads the surface back.
    engine::Image* drawAll(std::initializer_list<engine::Node*> nodes) {
        GLRenderer& renderer = GLRenderer::getInstance();
        renderer.beginFrame();
        // Nodes are drawn in list order, so a later one lies over an earlier one where they
        // overlap. The identity transform makes a node's position its place on the surface.
        for (engine::Node* node : nodes) node->visit(renderer, engine::AffineTransform::identity());
        renderer.endFrame();
        return capture();
    }
    template <class T>
    T* placed(T* sprite, float x, float y, float size) {
        // The size is the wanted width in points and the scale is uniform: an 8-wide sprite with
        // size 32 is scaled by 4. The content width must not be zero.
        sprite->setPosition(Point(x, y));
        sprite->setScale(size / sprite->getContentSize().width);
        return sprite;
    }
};

} // namespace

TEST_F(SpriteRenderTest, HueSpriteTurnsItsHueAndDrawsNoChildren) {
    HueSprite* sprite = placed(HueSprite::createWithTexture(solid(rgba(255, 0, 0, 255)), engine::Rect(0, 0, 8, 8)),
                               16, 32, 32);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getShaderProgram(), PXShaderManager::sharedShaderCache()->programForKey("JUST_HUE_FRAG"));
    EXPECT_EQ(sprite->getBlendFunc().src, 0x0302u) << "source alpha";
    engine::Sprite* child = engine::Sprite::createWithTexture(solid(rgba(0, 255, 0, 255)));
    child->setPosition(Point(24, 4)); // lands right of the sprite, in its space
    sprite->addChild(child);

    engine::Image* shot = drawAll({sprite});
    // No hue has been set yet, so the texture's red must come through unchanged.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(16, 32), rgba(255, 0, 0, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(48, 32), rgba(0, 0, 0, 255))) << "a hue sprite's child is not drawn";

    sprite->setHueAdjust(kPi);
    // Half a turn keeps the luma and negates the chroma, so each channel becomes twice the luma
    // less itself. Red has a luma near 0.3, which gives about (-0.4, 0.6, 0.6). The negative red
    // clamps to 0, and this program's rounded coefficients make the rest 152 and 155.
    EXPECT_TRUE(rtest::nearColor(drawAll({sprite})->pixelAt(16, 32), rgba(0, 152, 155, 255)));
    // The programs rebuilt on returning to the foreground draw the same.
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    // The hue is not set again after the event, so the sprite itself has to supply it to the
    // rebuilt program.
    EXPECT_TRUE(rtest::nearColor(drawAll({sprite})->pixelAt(16, 32), rgba(0, 152, 155, 255)));
}

TEST_F(SpriteRenderTest, WhiteAlphaWhitensNormalPartsButNotAdditiveOnes) {
    PXHueSprite* normal =
        placed(PXHueSprite::createWithTexture(solid(rgba(255, 0, 0, 255)), engine::Rect(0, 0, 8, 8)), 16, 32, 32);
    PXHueSprite* additive =
        placed(PXHueSprite::createWithTexture(solid(rgba(255, 0, 0, 255)), engine::Rect(0, 0, 8, 8)), 48, 32, 32);
    additive->setBlendFunc(BlendFunc::additive());
    normal->setWAlpha(1.0f);
    additive->setWAlpha(1.0f);
    engine::Image* shot = drawAll({normal, additive});
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(16, 32), rgba(255, 255, 255, 255)));
    // Were white-alpha applied here too, the additive part would add white and this pixel would
    // read 255 in all three channels.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(48, 32), rgba(255, 0, 0, 255)));

    // White-alpha 1 on a half-transparent texel: white at that alpha.
    PXHueSprite* half =
        placed(PXHueSprite::createWithTexture(solid(rgba(255, 0, 0, 128)), engine::Rect(0, 0, 8, 8)), 16, 32, 32);
    half->setWAlpha(1.0f);
    std::uint32_t pixel = drawAll({half})->pixelAt(16, 32);
    // White at alpha 128 over black gives 255 x 128 / 255 = 128 in each colour channel. The
    // target's alpha is blended as well and does not end at 128 or 255, so it is masked out of the
    // comparison.
    EXPECT_TRUE(rtest::nearColor(pixel & 0xFFFFFF00u, rgba(128, 128, 128, 0))) << std::hex << pixel;
}

TEST_F(SpriteRenderTest, HueSpritesOfAnyHueShareOneDrawCall) {
    engine::Texture2D* texture = solid(rgba(200, 50, 50, 255));
    std::vector<HueSprite*> sprites;
    for (int i = 0; i < 8; ++i) {
        // Centres at 4, 12, 20 and so on with a width of 8 put the sprites edge to edge, all from
        // one texture.
        sprites.push_back(placed(HueSprite::createWithTexture(texture, engine::Rect(0, 0, 8, 8)), 4.0f + i * 8, 8, 8));
    }
    // The count belongs to the last finished frame, so it is read after endFrame.
    auto drawCalls = [&] {
        GLRenderer& renderer = GLRenderer::getInstance();
        renderer.beginFrame();
        for (HueSprite* s : sprites) s->visit(renderer, engine::AffineTransform::identity());
        renderer.endFrame();
        return renderer.getLastFrameDrawCalls();
    };
    EXPECT_EQ(drawCalls(), 1u);
    // Even sprites get hue 2.0 and odd ones 1.0, so neighbours differ in the one value that could
    // split the batch.
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setHueAdjust(i % 2 ? 1.0f : 2.0f);
    EXPECT_EQ(drawCalls(), 1u) << "the hue goes with each vertex, not with the program";
    // Each one still shows its own hue: every other pixel column pair differs.
    engine::Image* shot = capture();
    // Points count y from the bottom and pixelAt from the top, so the sprites' centre at y = 8 is
    // row kHeight - 8. Columns 4, 12 and 20 are the centres of sprites 0, 1 and 2, with hues 2.0,
    // 1.0 and 2.0.
    EXPECT_NE(shot->pixelAt(4, kHeight - 8), shot->pixelAt(12, kHeight - 8));
    EXPECT_EQ(shot->pixelAt(4, kHeight - 8), shot->pixelAt(20, kHeight - 8));
}

TEST_F(SpriteRenderTest, BlendSpriteIgnoresAColourEqualToItsOwn) {
    DRUBlendSprite* sprite = DRUBlendSprite::createWithTexture(solid(rgba(255, 0, 0, 255)), engine::Rect(0, 0, 8, 8));
    ASSERT_NE(sprite, nullptr);
    engine::ShaderProgram* hue = PXShaderManager::sharedShaderCache()->programForKey("HUE_SHADER_FRAG");
    EXPECT_EQ(sprite->getShaderProgram(), hue);
    sprite->setShaderRGBA(true, 0, 0, 0, 0);
    // All zeros is the colour the sprite starts with, so the whole call is dropped, its true flag
    // included: the program stays and the blend flag remains false.
    EXPECT_EQ(sprite->getShaderProgram(), hue);
    EXPECT_FALSE(sprite->getBlendFlag());
    // Off with another colour: the engine's textured program, drawing the texture as it is.
    sprite->setShaderRGBA(false, 1, 0, 0, 1);
    EXPECT_NE(sprite->getShaderProgram(), hue);
    placed(sprite, 32, 32, 32);
    EXPECT_TRUE(rtest::nearColor(drawAll({sprite})->pixelAt(32, 32), rgba(255, 0, 0, 255)));
}

TEST_F(SpriteRenderTest, MaskedSpriteKeepsTheSpriteWhereTheMaskIsOpaque) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(solid(rgba(255, 0, 0, 255)));
    engine::Sprite* mask = engine::Sprite::createWithTexture(halves(rgba(255, 255, 255, 255), rgba(0, 0, 0, 0)));
    sprite->setPosition(Point(3, 3));
    engine::Sprite* masked = DRULib::getInstance()->maskedSprite(sprite, mask, "", "", 2.0f);
    ASSERT_NE(masked, nullptr);
    // The 8 x 8 sprite is rendered at the scale of 2 passed in, and the result's own content size
    // is already 16 x 16.
    EXPECT_EQ(masked->getContentSize(), engine::Size(16, 16));
    EXPECT_EQ(sprite->getPosition(), Point(3, 3)) << "the sprite is put back as it was";
    masked->setPosition(Point(32, 32));
    masked->setScale(2.0f);
    engine::Image* shot = drawAll({masked});
    // Scaled by 2 again, the result spans x 16 to 48 with the mask's edge at 32. Column 24 is
    // under the opaque half, and column 40 under the clear half shows the black background.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(24, 32), rgba(255, 0, 0, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(40, 32), rgba(0, 0, 0, 255)));
    EXPECT_EQ(DRULib::getInstance()->maskedSprite(sprite, nullptr, "", "Sprite/none.png", 1.0f), nullptr);
}

TEST_F(SpriteRenderTest, ParsedAnimationDrawsItsPartsWhereTheFileSays) {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "qm-anim-render";
    std::filesystem::create_directories(root / "Sprite");
    // The search roots belong to a shared instance, so the old list is kept here and put back at
    // the end for the tests that follow.
    std::vector<std::string> roots = engine::FileUtils::getInstance().getSearchRoots();
    engine::FileUtils::getInstance().setSearchRoots({root.string()});
    {
        // Picture 4100: left half red, right half blue, 16 x 8.
        engine::Image image;
        std::vector<std::uint8_t> px(16 * 8 * 4);
        for (int i = 0; i < 16 * 8; ++i) {
            bool left = i % 16 < 8;
            px[static_cast<size_t>(i * 4)] = left ? 255 : 0;
            px[static_cast<size_t>(i * 4 + 2)] = left ? 0 : 255;
            px[static_cast<size_t>(i * 4 + 3)] = 255;
        }
        image.initWithRawData(px.data(), 16, 8, false);
        std::vector<std::uint8_t> png = image.encodePng();
        // The picture's number is its file name, matching the entry in the animation's image list.
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything loads it.
        std::ofstream(root / "Sprite" / "4100.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    animwriter::AnimationFile f;
    f.images = {4100};
    f.modules.push_back(animwriter::Module{animwriter::Rect16{0, 0, 16, 8}, 0});
    animwriter::Frame plain, mirrored;
    plain.parts.push_back(animwriter::centredPart(0, 16, 8));
    animwriter::Part flipped = animwriter::centredPart(0, 16, 8);
    flipped.mirror = true;
    // A smaller y is higher in the file's coordinates. The subtraction is done in int, hence the
    // cast back to 16 bits.
    flipped.y = static_cast<std::int16_t>(flipped.y - 12); // 12 points higher
    mirrored.parts.push_back(flipped);
    f.frames = {plain, mirrored};
    animwriter::Animation both;
    both.entries.resize(1);
    animwriter::Animation second;
    second.entries.resize(1);
    // Frame 1 is the mirrored one in the frame list below; the first animation keeps the default
    // index and shows the plain frame.
    second.entries[0].frameIndex = 1;
    f.animations = {both, second};
    ASSERT_TRUE(animwriter::writeFile((root / "Sprite" / "render.ap").string(), f));

    // The name is given without the Sprite folder the file was written to, and it is found through
    // the temporary root set above.
    PXSpriteNode* node = PXSpriteNode::spriteWithFile("render.ap");
    ASSERT_NE(node, nullptr);
    node->setPosition(Point(32, 32));
    node->setScale(2.0f);
    engine::Image* shot = drawAll({node});
    // Centred on (32, 32), 32 x 16 on screen: red on the left, blue on the right.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(20, 32), rgba(255, 0, 0, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(44, 32), rgba(0, 0, 255, 255)));
    // The picture covers rows 24 to 40, so row 20 lies just above it and must stay black.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(32, 20), rgba(0, 0, 0, 255)));

    node->setSelectedAni(1);
    shot = drawAll({node});
    // The mirrored part, 24 points higher on screen (y from the top: 32 - 24 = 8).
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(20, 8), rgba(0, 0, 255, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(44, 8), rgba(255, 0, 0, 255)));
    // The first animation's place must be empty now: selecting another animation replaces the
    // picture and does not add to it.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(20, 32), rgba(0, 0, 0, 255)));

    engine::FileUtils::getInstance().setSearchRoots(roots);
    std::filesystem::remove_all(root);
}
