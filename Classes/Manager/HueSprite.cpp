// The hue-rotating sprite.
#include "Manager/HueSprite.h"

#include "Manager/NodeFactory.h"
#include "Manager/PXShaderManager.h"
#include "engine/scene/SpriteFrame.h"

namespace {
// Ties a sprite to the cache's two-place hue program and decides at draw time how its quad reaches
// the renderer. Texture initialisation picks the program and the source blend factor, and
// setHueAdjust stores the shift that draw reads later. While the sprite still has that program,
// draw hands a shaded quad to the GL renderer; with another program, or when the renderer declines
// the quad, it sets the uniform and uses the engine's sprite drawing.
constexpr std::uint32_t kGlSrcAlpha = 0x0302;
} // namespace

HueSprite* HueSprite::create(const std::string& file) {
    return createInitialised<HueSprite>([&](HueSprite* s) { return s->initWithFile(file); });
}

HueSprite* HueSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    return createInitialised<HueSprite>([&](HueSprite* s) { return s->initWithSpriteFrame(frame); });
}

HueSprite* HueSprite::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return createInitialised<HueSprite>([&](HueSprite* s) { return s->initWithTexture(texture, rect); });
}

bool HueSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    if (!engine::Sprite::initWithTexture(texture, rect)) return false;
    PXShaderManager* shaders = PXShaderManager::sharedShaderCache();
    engine::ShaderProgram* program = shaders->programOfKind(PXShaderManager::kShaderJustHueFrag);
    setShaderProgram(program);
    // Has to follow the base initialisation, because the destination factor found there is kept
    // and only the source factor is replaced.
    setBlendFunc(engine::BlendFunc{kGlSrcAlpha, getBlendFunc().dst});
    m_nHueAdjustLoc = shaders->uniformLocation(program, "hueAdjust");
    return true;
}

void HueSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    engine::ShaderProgram* program = getShaderProgram();
    if (!getTexture() || !program) return;
    PXShaderManager* shaders = PXShaderManager::sharedShaderCache();
    // On its own program the sprite draws through the renderer's batch program instead, which
    // does the same per vertex, so it batches with plain sprites of the same texture page.
    if (program == shaders->programOfKind(PXShaderManager::kShaderJustHueFrag)) {
        auto* gl = dynamic_cast<engine::GLRenderer*>(&renderer);
        // A renderer that is not the GL one gets nothing from a sprite on its own program.
        if (!gl) return;
        if (getTextureRect().size.width == 0 || getTextureRect().size.height == 0) return;
        engine::QuadShade shade;
        shade.hue = m_fHueAdjust;
        // The two-place turn matches the matrix that PXShaderManager builds for this program, so
        // both drawing paths give the same colours.
        shade.turn = m_fHueAdjust != 0.0f ? engine::QuadShade::kTurnTwoPlaces : engine::QuadShade::kNoTurn;
        const engine::Quad quad = transformedQuad(nodeToWorld);
        if (gl->drawShadedQuads(&quad, 1, getTexture(), shade, getBlendFunc())) return;
    }
    // The uniform goes first: a changed value flushes the quads queued under the old hue before
    // this sprite adds its own.
    shaders->setUniform1f(program, "hueAdjust", m_fHueAdjust);
    m_nHueAdjustLoc = shaders->uniformLocation(program, "hueAdjust");
    engine::Sprite::draw(renderer, nodeToWorld);
}

void HueSprite::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    draw(renderer, getNodeToParentTransform().concat(parentToWorld));
}
