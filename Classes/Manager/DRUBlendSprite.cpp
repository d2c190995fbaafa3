// The colour-blend sprite of the second animation reader.
#include "Manager/DRUBlendSprite.h"

#include "Manager/NodeFactory.h"
#include "Manager/PXShaderManager.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/SpriteFrame.h"

namespace {
// Draws a sprite in one of two ways: through the hue sprite it derives from, or through a shared
// program that blends a colour in. setShaderRGBA stores the colour and picks the program, and draw
// then sends the colour to that program just before the sprite is drawn. The blend program is
// built once and found again by its key in the engine's shader cache, so all blend sprites use the
// same one.
constexpr std::uint32_t kGlSrcAlpha = 0x0302;

// The blend program lives in the engine's cache, built from its files on first use.
engine::ShaderProgram* blendProgram() {
    engine::ShaderCache& cache = engine::ShaderCache::getInstance();
    if (engine::ShaderProgram* program = cache.programForKey(DRUBlendSprite::kBlendProgramKey)) return program;
    auto* program = new engine::ShaderProgram();
    program->setName(DRUBlendSprite::kBlendProgramKey);
    program->initWithFiles("Shader/BlendShader.vert", "Shader/BlendShader.frag");
    // Attribute bindings take effect only when a program is linked, so these three must come
    // before link(), and the uniforms can be looked up only after it.
    program->bindAttribLocation(engine::ShaderProgram::kAttribNamePosition, engine::ShaderProgram::kAttribPosition);
    program->bindAttribLocation(engine::ShaderProgram::kAttribNameColor, engine::ShaderProgram::kAttribColor);
    program->bindAttribLocation(engine::ShaderProgram::kAttribNameTexCoord, engine::ShaderProgram::kAttribTexCoords);
    program->link();
    program->updateUniforms();
    cache.addProgram(program, DRUBlendSprite::kBlendProgramKey);
    // Gives up the reference that came with new; the cache's entry is what keeps the program, and
    // callers get a borrowed pointer.
    program->release();
    return program;
}
} // namespace

DRUBlendSprite* DRUBlendSprite::create(const std::string& file) {
    return createInitialised<DRUBlendSprite>([&](DRUBlendSprite* s) { return s->initWithFile(file); });
}

DRUBlendSprite* DRUBlendSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    return createInitialised<DRUBlendSprite>([&](DRUBlendSprite* s) { return s->initWithSpriteFrame(frame); });
}

DRUBlendSprite* DRUBlendSprite::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return createInitialised<DRUBlendSprite>([&](DRUBlendSprite* s) { return s->initWithTexture(texture, rect); });
}

void DRUBlendSprite::setShaderRGBA(bool flag, float r, float g, float b, float a) {
    // The stored colour starts as (0, 0, 0, 0), so a first call with four zeros already ends here.
    if (r == m_fR && g == m_fG && b == m_fB && a == m_fA) return;
    m_fR = r;
    m_fG = g;
    m_fB = b;
    m_fA = a;
    m_bBlend = flag;
    if (!flag) {
        setShaderProgram(engine::ShaderCache::getInstance().programForKey(engine::ShaderCache::kPositionTextureColor));
        return;
    }
    engine::ShaderProgram* program = blendProgram();
    setShaderProgram(program);
    m_nBlendRGBALoc = PXShaderManager::sharedShaderCache()->uniformLocation(program, "u_blendRGBA");
}

void DRUBlendSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    // A hue other than 0 takes precedence over the blend, even with the blend flag set.
    if (m_fHueAdjust != 0.0f || !m_bBlend) {
        // The hue path; on the engine's own program it sets nothing and draws as a plain sprite.
        PXHueSprite::draw(renderer, nodeToWorld);
        return;
    }
    engine::ShaderProgram* program = getShaderProgram();
    if (!getTexture() || !program) return;
    const float colour[4] = {m_fR, m_fG, m_fB, m_fA};
    PXShaderManager* shaders = PXShaderManager::sharedShaderCache();
    // The colour goes out at every draw because the program is shared: otherwise the sprite would
    // show the colour of whichever one was drawn before it.
    shaders->setUniform(program, "u_blendRGBA", colour, 4);
    m_nBlendRGBALoc = shaders->uniformLocation(program, "u_blendRGBA");
    engine::BlendFunc blend = getBlendFunc();
    // Only the source factor changes, and only for this draw. The sprite's own blend function is
    // put back afterwards, so getBlendFunc keeps returning what its owner set.
    setBlendFunc(engine::BlendFunc{kGlSrcAlpha, blend.dst});
    engine::Sprite::draw(renderer, nodeToWorld);
    setBlendFunc(blend);
}
