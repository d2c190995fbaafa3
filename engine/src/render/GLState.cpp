// The per-context GL state cache; it resets itself whenever a different context becomes current.
#include "engine/render/GLState.h"

#include <GLES2/gl2.h>

#include "GLStateCache.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"

namespace engine {

namespace {

struct State {
    std::uint32_t contextId = 0;   // the context these values describe
    std::uint32_t program = 0;     // program in use
    std::uint32_t texture = 0;     // texture bound on unit 0
    std::uint32_t blendSrc = 0;    // blend factors (0/0 is never a valid pair we set)
    std::uint32_t blendDst = 0;
    bool blendKnown = false;       // false until the first blendFunc in this context
    unsigned attribs = 0;          // enabled built-in attribute flags
};

State s_state;

// True when GL calls may be made; resets the cache when the context changed.
bool ready() {
    std::uint32_t id = GLContext::currentId();
    if (id == 0) return false;
    if (s_state.contextId != id) {
        s_state = State();
        s_state.contextId = id;
        // A new context starts with blending off; the engine always blends.
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }
    return true;
}

} // namespace

namespace glcache {

void useProgram(std::uint32_t program) {
    if (!ready() || s_state.program == program) return;
    s_state.program = program;
    glUseProgram(program);
}

void bindTexture2D(std::uint32_t texture) {
    if (!ready() || s_state.texture == texture) return;
    s_state.texture = texture;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void blendFunc(std::uint32_t src, std::uint32_t dst) {
    if (!ready()) return;
    if (s_state.blendKnown && s_state.blendSrc == src && s_state.blendDst == dst) return;
    s_state.blendKnown = true;
    s_state.blendSrc = src;
    s_state.blendDst = dst;
    glBlendFunc(src, dst);
}

void enableVertexAttribs(unsigned flags) {
    if (!ready()) return;
    for (unsigned i = 0; i < 5; ++i) {
        unsigned bit = 1u << i;
        bool want = (flags & bit) != 0;
        bool have = (s_state.attribs & bit) != 0;
        if (want == have) continue;
        if (want) glEnableVertexAttribArray(i);
        else glDisableVertexAttribArray(i);
    }
    s_state.attribs = flags;
}

void forgetTexture(std::uint32_t texture) {
    if (s_state.contextId == GLContext::currentId() && s_state.texture == texture) s_state.texture = 0;
}

void forgetProgram(std::uint32_t program) {
    if (s_state.contextId == GLContext::currentId() && s_state.program == program) s_state.program = 0;
}

void invalidate() {
    s_state = State();
    ready();
}

} // namespace glcache

namespace gl {

void useProgram(std::uint32_t program) {
    GLRenderer::getInstance().flush();
    glcache::useProgram(program);
}

void bindTexture2D(std::uint32_t texture) {
    GLRenderer::getInstance().flush();
    glcache::bindTexture2D(texture);
}

void deleteTexture(std::uint32_t texture) {
    GLRenderer::getInstance().flush();
    glcache::forgetTexture(texture);
    if (GLContext::currentId() != 0 && texture != 0) {
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }
}

void blendFunc(std::uint32_t src, std::uint32_t dst) {
    GLRenderer::getInstance().flush();
    glcache::blendFunc(src, dst);
}

void enableVertexAttribs(unsigned flags) {
    GLRenderer::getInstance().flush();
    glcache::enableVertexAttribs(flags);
}

void invalidateStateCache() {
    GLRenderer::getInstance().flush();
    glcache::invalidate();
}

} // namespace gl
} // namespace engine
