// The GL state the engine caches (program, texture, blend, vertex attributes) and the blend type.
#pragma once

#include <cstdint>

namespace engine {

// A blend function: source and destination factors as GL enums.
struct BlendFunc {
    std::uint32_t src = 1;      // GL_ONE: textures are premultiplied on load
    std::uint32_t dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA

    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
    static constexpr BlendFunc straightAlpha() { return {0x0302, 0x0303}; } // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static constexpr BlendFunc additive() { return {0x0302, 1}; }           // SRC_ALPHA, ONE
    static constexpr BlendFunc disabled() { return {1, 0}; }                // ONE, ZERO: overwrite
    constexpr bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }
};

// Bits for `gl::enableVertexAttribs`, one per built-in attribute index.
enum VertexAttribFlags : unsigned {
    kVertexAttribFlagNone = 0,
    kVertexAttribFlagPosition = 1u << 0,
    kVertexAttribFlagColor = 1u << 1,
    kVertexAttribFlagTexCoords = 1u << 2,
    kVertexAttribFlagPosColorTex = kVertexAttribFlagPosition | kVertexAttribFlagColor | kVertexAttribFlagTexCoords,
    kVertexAttribFlagShade = 1u << 3,      // the sprite batch program's hue and white-alpha
    kVertexAttribFlagShadeFlags = 1u << 4, // and its turn and blend flags
};

// The calls that nodes with their own GL drawing use. Each one first sends the renderer's pending
// batch (so a node's own draw lands in z order between batched sprites), skips the GL call when it
// would not change the state, and does nothing when no context is current.
namespace gl {

void useProgram(std::uint32_t program);
// Binds a 2D texture on unit 0 (0 unbinds).
void bindTexture2D(std::uint32_t texture);
// Forgets a deleted texture so that a new one with the same name is bound again.
void deleteTexture(std::uint32_t texture);
void blendFunc(std::uint32_t src, std::uint32_t dst);
inline void blendFunc(BlendFunc f) { blendFunc(f.src, f.dst); }
// Enables exactly the built-in attributes named by the flags and disables the others.
void enableVertexAttribs(unsigned flags);
// Forgets every cached value (after outside code changed GL state behind the cache's back).
void invalidateStateCache();

} // namespace gl
} // namespace engine
