// The GLSL ES texts of the game's own programs: hue rotation with white-alpha, hue rotation only,
// a hue-rotated uniform colour and a wave. The built-in engine texts complete the programs.
#pragma once

// The two fragment programs turn a texel's hue with the uniform "hueTurn" whenever "hueAdjust" is
// not 0; this builds it for a hue shift in radians: RGB to YIQ, I and Q rotated, back to RGB, as
// one 3 x 3 matrix in GLSL order (column by column). `twoPlaces` takes the coefficients of
// onlyHueColoShader_frag.
void hueTurnMatrix(float hue, bool twoPlaces, float out[9]);

// Fragment: texel x vertex colour with its hue turned by "hueAdjust" and whitened by "wAlpha".
extern const char* const hueColorShader_frag;
// Fragment: texel x vertex colour with its hue turned by "hueAdjust" (two-place coefficients).
extern const char* const onlyHueColoShader_frag;
// Vertex: position and point size, the uniform colour "u_color" with its hue turned.
extern const char* const hue_uColor_vert;
// Vertex: position whose z follows a wave ("waveTime", "waveWidth", "waveHeight").
extern const char* const WaveShader_vert;
