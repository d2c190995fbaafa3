// The masked sprite.
#include "DRULib/MaskedSprite.h"

#include <GLES2/gl2.h>

#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLState.h"
#include "engine/render/Mat4.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

// Draws a sprite through a second texture that serves as its mask, using a shader program of its
// own. The factory loads the picture, the mask and the program once, and draw then issues its own
// GL calls for the quad instead of going through the batching renderer. Only a missing picture
// makes creation fail; without the mask or the program the sprite exists but draws nothing.
MaskedSprite* MaskedSprite::spriteWithFile(const std::string& file) {
    engine::log("MaskedSprite::spriteWithFile()");
    auto* sprite = new MaskedSprite();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool MaskedSprite::initWithFile(const std::string& file) {
    engine::log("MaskedSprite::initWithFile()");
    // The picture and its mask are sampled at the same coordinates, 0 to 1 over each picture, so
    // neither may sit in a shared texture page.
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    engine::Texture2D* picture = cache.addImageOutsidePages(file);
    if (!picture || !engine::Sprite::initWithTexture(picture)) return false;
    m_pMaskTexture = cache.addImageOutsidePages(kMaskFile);
    auto* program = new engine::ShaderProgram();
    program->setName("MaskedSprite");
    if (program->initWithFiles(kVertexFile, kFragmentFile)) {
        // Attribute slots take effect only at linking, so they are bound before link, and uniform
        // locations can be asked for only after it. The slots must match those given to
        // glVertexAttribPointer in draw.
        program->bindAttribLocation(engine::ShaderProgram::kAttribNamePosition, engine::ShaderProgram::kAttribPosition);
        program->bindAttribLocation(engine::ShaderProgram::kAttribNameColor, engine::ShaderProgram::kAttribColor);
        program->bindAttribLocation(engine::ShaderProgram::kAttribNameTexCoord, engine::ShaderProgram::kAttribTexCoords);
        program->link();
        program->updateUniforms();
        m_pMaskProgram = program;
        m_nTextureLocation = program->getUniformLocation("u_texture");
        m_nMaskLocation = program->getUniformLocation("u_mask");
    } else {
        engine::log("MaskedSprite: no mask program (\"%s\", \"%s\")", kVertexFile, kFragmentFile);
    }
    // Gives back the reference from new: a built program lives on through m_pMaskProgram, a failed
    // one goes here.
    program->release();
    return true;
}

void MaskedSprite::draw(engine::Renderer&, const engine::AffineTransform& nodeToWorld) {
    if (engine::GLContext::currentId() == 0 || !getTexture() || !m_pMaskTexture || !m_pMaskProgram) return;
    engine::ShaderProgram* program = m_pMaskProgram.get();
    const std::uint32_t texture = getTexture()->getName();
    const std::uint32_t mask = m_pMaskTexture->getName();
    // The engine::gl calls send the sprites batched so far first.
    if (texture == 0 || mask == 0 || !program->use()) return;
    // Locations are found once the program is built in this context.
    m_nTextureLocation = program->getUniformLocation("u_texture");
    m_nMaskLocation = program->getUniformLocation("u_mask");
    // Uniforms are written to the program in use, so this has to follow use().
    program->setUniformsForBuiltins(engine::Mat4::fromAffine(nodeToWorld));
    engine::gl::blendFunc(getBlendFunc());
    engine::gl::enableVertexAttribs(engine::kVertexAttribFlagPosColorTex);
    engine::gl::bindTexture2D(texture);
    // Sampler uniforms take a texture unit's number, not a texture name: the picture is on unit 0
    // and the mask on unit 1.
    program->setUniformLocationWith1i(m_nTextureLocation, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mask);
    program->setUniformLocationWith1i(m_nMaskLocation, 1);
    // With no buffer bound, the pointers below are read as addresses in memory; otherwise GL would
    // take them as offsets into the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const engine::Quad& quad = getQuad();
    const auto* base = reinterpret_cast<const unsigned char*>(&quad);
    const GLsizei stride = sizeof(engine::QuadVertex);
    glVertexAttribPointer(engine::ShaderProgram::kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(engine::QuadVertex, x));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(engine::ShaderProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(engine::QuadVertex, color));
    glVertexAttribPointer(engine::ShaderProgram::kAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(engine::QuadVertex, u));
    // Four vertices as a strip make the quad's two triangles, so the corners must be stored in
    // strip order.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Unit 1 is the mask's alone: the engine binds on unit 0, which is active again.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    // This draw bypasses the renderer's batches, so it is added to the count by hand.
    engine::GLRenderer::getInstance().addDrawCalls(1);
}
