// The hue programs on a real headless GLES2 context: they build, hue 0 is the identity, hue pi
// turns red to cyan, grey stays grey, white-alpha whitens, and all of it survives the rebuild on
// returning to the foreground.
#include <gtest/gtest.h>

#include <cmath>

#include "Manager/HueSprite.h"
#include "Manager/PXHueSprite.h"
#include "Manager/PXShaderManager.h"
#include "RenderTestSupport.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"

using engine::BlendFunc;
using engine::GLRenderer;
using rtest::rgba;

namespace {

constexpr float kPi = 3.14159265358979f;

class HueProgramTest : public rtest::GLTest {
protected:
    PXShaderManager* shaders() { return PXShaderManager::sharedShaderCache(); }
    engine::Texture2D* solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        auto pixels = rtest::solidRGBA(2, 2, r, g, b, a);
        auto* texture = new engine::Texture2D();
        texture->initWithRGBA(pixels.data(), 2, 2, false);
        texture->autorelease();
        return texture;
    }
    // Draws one texel colour through a program with the given uniforms over black and reads the
    // middle pixel back. The blend overwrites, so the shader's own output is what is read.
    std::uint32_t shade(const char* key, engine::Texture2D* texture, float hue, float wAlpha = 0.0f,
                        engine::Color4B vertex = engine::Color4B(), BlendFunc blend = BlendFunc::disabled()) {
        engine::ShaderProgram* program = shaders()->programForKey(key);
        EXPECT_NE(program, nullptr) << key;
        if (!program) return 0;
        GLRenderer& renderer = GLRenderer::getInstance();
        renderer.beginFrame();
        shaders()->setUniform1f(program, "hueAdjust", hue);
        shaders()->setUniform1f(program, "wAlpha", wAlpha);
        renderer.drawQuad(rtest::makeQuad(0, 0, kWidth, kHeight, vertex), texture, program, blend);
        renderer.endFrame();
        return capture()->pixelAt(kWidth / 2, kHeight / 2);
    }
};

const char* const kFragmentPrograms[] = {PXShaderManager::kKeyHueShaderFrag, PXShaderManager::kKeyJustHueFrag};

} // namespace

TEST_F(HueProgramTest, AllFourProgramsBuildAndLink) {
    const char* keys[] = {PXShaderManager::kKeyHueShaderFrag, PXShaderManager::kKeyJustHueFrag,
                          PXShaderManager::kKeyHueShaderVert, PXShaderManager::kKeyWaveShaderVert};
    for (const char* key : keys) {
        engine::ShaderProgram* program = shaders()->programForKey(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_TRUE(program->use()) << key;
        EXPECT_FALSE(program->hasFailed()) << key;
    }
    EXPECT_GE(shaders()->uniformLocation(shaders()->programForKey(PXShaderManager::kKeyHueShaderFrag), "wAlpha"), 0);
    EXPECT_GE(shaders()->uniformLocation(shaders()->programForKey(PXShaderManager::kKeyWaveShaderVert), "waveTime"), 0);
}

TEST_F(HueProgramTest, HueZeroDrawsTextureTimesVertexColour) {
    struct Case {
        std::uint8_t r, g, b;
        engine::Color4B vertex;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {255, 0, 0, engine::Color4B(), rgba(255, 0, 0, 255)},
        {30, 200, 90, engine::Color4B(), rgba(30, 200, 90, 255)},
        {200, 100, 50, engine::Color4B(128, 128, 255, 255), rgba(100, 50, 50, 255)},
        {128, 128, 128, engine::Color4B(), rgba(128, 128, 128, 255)},
    };
    for (const char* key : kFragmentPrograms) {
        for (const Case& c : cases) {
            EXPECT_TRUE(rtest::nearColor(shade(key, solid(c.r, c.g, c.b, 255), 0.0f, 0.0f, c.vertex), c.expected))
                << key << " " << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
    }
}

TEST_F(HueProgramTest, HuePiTurnsRedToCyanAndLeavesGreyAlone) {
    // Full precision: Y = 0.299 kept, I and Q negated -> (-0.40, 0.60, 0.60), clamped by the target.
    EXPECT_TRUE(rtest::nearColor(shade(PXShaderManager::kKeyHueShaderFrag, solid(255, 0, 0, 255), kPi),
                                 rgba(0, 153, 153, 255)));
    // Two-place coefficients: (-0.41, 0.60, 0.61).
    EXPECT_TRUE(rtest::nearColor(shade(PXShaderManager::kKeyJustHueFrag, solid(255, 0, 0, 255), kPi),
                                 rgba(0, 152, 155, 255)));
    // A grey texel has no chroma to turn (and no angle): it stays as it is.
    for (const char* key : kFragmentPrograms) {
        for (std::uint8_t grey : {0, 77, 128, 255}) {
            EXPECT_TRUE(rtest::nearColor(shade(key, solid(grey, grey, grey, 255), kPi), rgba(grey, grey, grey, 255)))
                << key << " grey " << int(grey);
        }
    }
}

TEST_F(HueProgramTest, WhiteAlphaWhitensAtTheTexelsAlpha) {
    engine::Texture2D* halfRed = solid(255, 0, 0, 128);
    // w = 1: white at the texel's alpha over black (the hue sprites blend by the source alpha;
    // the target's own alpha takes the blend too: 0.5 x 0.5 + 1 x 0.5).
    EXPECT_TRUE(rtest::nearColor(
        shade(PXShaderManager::kKeyHueShaderFrag, halfRed, 0.0f, 1.0f, engine::Color4B(), BlendFunc::straightAlpha()),
        rgba(128, 128, 128, 191)));
    // w = 0.5 on an opaque texel: halfway to white.
    EXPECT_TRUE(rtest::nearColor(shade(PXShaderManager::kKeyHueShaderFrag, solid(0, 0, 255, 255), 0.0f, 0.5f),
                                 rgba(128, 128, 255, 255)));
    // The hue-only program has no white-alpha.
    EXPECT_TRUE(rtest::nearColor(shade(PXShaderManager::kKeyJustHueFrag, solid(0, 0, 255, 255), 0.0f, 0.5f),
                                 rgba(0, 0, 255, 255)));
}

TEST_F(HueProgramTest, ProgramsRebuiltOnReturningToTheForegroundKeepDrawingRight) {
    engine::ShaderProgram* before = shaders()->programForKey(PXShaderManager::kKeyHueShaderFrag);
    engine::Texture2D* red = solid(255, 0, 0, 255);
    ASSERT_TRUE(rtest::nearColor(shade(PXShaderManager::kKeyHueShaderFrag, red, kPi), rgba(0, 153, 153, 255)));
    unsigned reloads = shaders()->getReloadCount();

    engine::NotificationCenter::getInstance()->postNotification(PXShaderManager::kForegroundEvent);

    EXPECT_EQ(shaders()->getReloadCount(), reloads + 1);
    EXPECT_EQ(shaders()->programForKey(PXShaderManager::kKeyHueShaderFrag), before) << "rebuilt in place";
    // The same hue again: the rebuilt program must be given it (and its new locations), not
    // assumed to still hold it.
    EXPECT_TRUE(rtest::nearColor(shade(PXShaderManager::kKeyHueShaderFrag, red, kPi), rgba(0, 153, 153, 255)));
    EXPECT_TRUE(before->isUsable());
}

TEST_F(HueProgramTest, HueSpritesTakeWhateverProgramIsStoredUnderTheirKey) {
    struct Case {
        const char* key;
        engine::Sprite* (*make)(engine::Texture2D*);
    };
    const Case cases[] = {
        {PXShaderManager::kKeyJustHueFrag,
         [](engine::Texture2D* t) -> engine::Sprite* { return HueSprite::createWithTexture(t, engine::Rect(0, 0, 2, 2)); }},
        {PXShaderManager::kKeyHueShaderFrag,
         [](engine::Texture2D* t) -> engine::Sprite* { return PXHueSprite::createWithTexture(t, engine::Rect(0, 0, 2, 2)); }},
    };
    engine::Texture2D* texture = solid(255, 0, 0, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::RefPtr<engine::ShaderProgram> original(shaders()->programForKey(c.key));
        ASSERT_TRUE(original);
        EXPECT_EQ(c.make(texture)->getShaderProgram(), original.get());
        engine::RefPtr<engine::ShaderProgram> replacement(new engine::ShaderProgram());
        replacement->release();
        shaders()->addProgram(replacement.get(), c.key);
        EXPECT_EQ(c.make(texture)->getShaderProgram(), replacement.get());
        shaders()->addProgram(original.get(), c.key);
        EXPECT_EQ(c.make(texture)->getShaderProgram(), original.get());
    }
}
