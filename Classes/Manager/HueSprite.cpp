// The hue-rotating sprite.
#include "HueSprite.h"

#include "PXShaderManager.h"
#include "engine/scene/SpriteFrame.h"

namespace {
constexpr std::uint32_t kGlSrcAlpha = 0x0302;

template <class T>
T* finish(T* sprite, bool ok) {
    if (!ok) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
} // namespace

HueSprite* HueSprite::create(const std::string& file) {
    auto* sprite = new HueSprite();
    return finish(sprite, sprite->initWithFile(file));
}

HueSprite* HueSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* sprite = new HueSprite();
    return finish(sprite, sprite->initWithSpriteFrame(frame));
}

HueSprite* HueSprite::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    auto* sprite = new HueSprite();
    return finish(sprite, sprite->initWithTexture(texture, rect));
}

bool HueSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    if (!engine::Sprite::initWithTexture(texture, rect)) return false;
    PXShaderManager* shaders = PXShaderManager::sharedShaderCache();
    engine::ShaderProgram* program = shaders->programForKey(PXShaderManager::kKeyJustHueFrag);
    setShaderProgram(program);
    setBlendFunc(engine::BlendFunc{kGlSrcAlpha, getBlendFunc().dst});
    m_nHueAdjustLoc = shaders->uniformLocation(program, "hueAdjust");
    return true;
}

void HueSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    engine::ShaderProgram* program = getShaderProgram();
    if (!getTexture() || !program) return;
    PXShaderManager* shaders = PXShaderManager::sharedShaderCache();
    shaders->setUniform1f(program, "hueAdjust", m_fHueAdjust);
    m_nHueAdjustLoc = shaders->uniformLocation(program, "hueAdjust");
    engine::Sprite::draw(renderer, nodeToWorld);
}

void HueSprite::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    draw(renderer, getNodeToParentTransform().concat(parentToWorld));
}
