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
// The sprite batch program: texel x vertex colour like the sprite program, and per vertex a hue
// turn in YIQ space (at full precision or at two places), a white-alpha, and two flags that let
// one blend (ONE, ONE_MINUS_SRC_ALPHA) stand for others: colour times its own alpha (a source
// factor of SRC_ALPHA) and alpha sent as 0 (a destination factor of ONE).
extern const char* const kSpriteBatchVert;
extern const char* const kSpriteBatchFrag;

} // namespace engine::shaders
