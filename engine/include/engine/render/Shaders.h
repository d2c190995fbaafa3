// The GLSL ES texts of the engine's built-in programs; game programs reuse some of them.
#pragma once

namespace engine::shaders {

// Position, texture coordinate and vertex colour: the sprite program. Its fragment gives
// texel x vertex colour.
extern const char* const kPositionTextureColorVert;
extern const char* const kPositionTextureColorFrag;
// Position and texture coordinate only: texel as it is (ribbons, trails).
extern const char* const kPositionTextureVert;
extern const char* const kPositionTextureFrag;
// Position with one colour for everything from the uniform "u_color" (and "u_pointSize").
extern const char* const kPositionUColorVert;
extern const char* const kPositionUColorFrag;

} // namespace engine::shaders
