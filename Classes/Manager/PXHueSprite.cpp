// The hue sprite with a white-alpha term.
#include "Manager/PXHueSprite.h"

#include "Manager/NodeFactory.h"
#include "Manager/PXShaderManager.h"
#include "engine/scene/SpriteFrame.h"

namespace {
// Draws a sprite with its hue turned and its colour pulled towards white. Initialisation assigns
// the cache's full-precision hue program and a source-alpha blend; the hue and white-alpha set
// afterwards are only stored until draw reads them. On that program draw offers the renderer a
// shaded quad, and otherwise, or if the quad is declined, it sends both values as uniforms and
// lets the engine's sprite draw.
constexpr std::uint32_t kGlSrcAlpha = 0x0302;
// As a destination factor this marks an additive part: what lies beneath stays in full and the
// sprite is added to it.
constexpr std::uint32_t kGlOne = 1;
} // namespace

PXHueSprite* PXHueSprite::create(const std::string& file) {
    return createInitialised<PXHueSprite>([&](PXHueSprite* s) { return s->initWithFile(file); });
}

PXHueSprite* PXHueSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    return createInitialised<PXHueSprite>([&](PXHueSprite* s) { return s->initWithSpriteFrame(frame); });
}

PXHueSprite* PXHueSprite::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return createInitialised<PXHueSprite>([&](PXHueSprite* s) { return s->initWithTexture(texture, rect); });
}

bool PXHueSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    if (!engine::Sprite::initWithTexture(texture, rect)) return false;
    setShaderProgram(PXShaderManager::sharedShaderCache()->programOfKind(PXShaderManager::kShaderHueFrag));
    // Only the source factor changes; the destination is the one the base initialisation left, so
    // this cannot come before it.
    setBlendFunc(engine::BlendFunc{kGlSrcAlpha, getBlendFunc().dst});
    return true;
}

void PXHueSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    engine::ShaderProgram* program = getShaderProgram();
    if (!getTexture() || !program) return;
    PXShaderManager* shaders = PXShaderManager::sharedShaderCache();
    // On its own program: through the renderer's batch program, as HueSprite does.
    if (program == shaders->programOfKind(PXShaderManager::kShaderHueFrag)) {
        auto* gl = dynamic_cast<engine::GLRenderer*>(&renderer);
        if (!gl) return;
        if (getTextureRect().size.width == 0 || getTextureRect().size.height == 0) return;
        engine::QuadShade shade;
        shade.hue = m_fHueAdjust;
        shade.turn = m_fHueAdjust != 0.0f ? engine::QuadShade::kTurnFull : engine::QuadShade::kNoTurn;
        // Additive parts brighten what is under them; whitening them would wash the whole area out.
        shade.whiteAlpha = getBlendFunc().dst == kGlOne ? 0.0f : m_fWAlpha;
        const engine::Quad quad = transformedQuad(nodeToWorld);
        if (gl->drawShadedQuads(&quad, 1, getTexture(), shade, getBlendFunc())) return;
    }
    // Both uniforms are set before the sprite is drawn, since a change in either flushes the quads
    // already queued.
    shaders->setUniform1f(program, "hueAdjust", m_fHueAdjust);
    // Additive parts brighten what is under them; whitening them would wash the whole area out.
    shaders->setUniform1f(program, "wAlpha", getBlendFunc().dst == kGlOne ? 0.0f : m_fWAlpha);
    engine::Sprite::draw(renderer, nodeToWorld);
}

void PXHueSprite::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    draw(renderer, getNodeToParentTransform().concat(parentToWorld));
}
