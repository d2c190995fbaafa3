// Private: the raw state cache behind engine::gl, which the renderer uses without flushing itself.
#pragma once

#include <cstdint>

namespace engine::glcache {

// Each returns without a GL call when no context is current or the value is already set.
void useProgram(std::uint32_t program);
void bindTexture2D(std::uint32_t texture);
void blendFunc(std::uint32_t src, std::uint32_t dst);
void enableVertexAttribs(unsigned flags);
void forgetTexture(std::uint32_t texture);
void forgetProgram(std::uint32_t program);
void invalidate();

} // namespace engine::glcache
