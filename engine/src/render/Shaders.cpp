// Shader texts of the built-in programs.
#include "engine/render/Shaders.h"

namespace engine::shaders {

// Holds the GLSL sources as raw strings, in vertex and fragment pairs; nothing is compiled here.
// Each vertex text moves a_position through u_MVPMatrix and hands its results on in varyings,
// which the fragment text turns into gl_FragColor. A varying must keep the same name and type in
// both halves of a pair, or the program fails to link. The GL_ES branches exist because GLSL ES
// has no default float precision in fragment shaders, while older desktop GLSL does not accept the
// qualifiers.
const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The product is taken channel by channel: a texel of (1.0, 0.5, 0.0, 1.0) under a vertex colour
// of (0.5, 0.5, 0.5, 0.5) gives (0.5, 0.25, 0.0, 0.5). The colour's alpha does not scale red,
// green and blue by itself, so for premultiplied texels a fade must lower all four.
const char* const kPositionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// Reads no a_color, so a mesh drawn with it needs no colour attribute and cannot be tinted per
// vertex.
const char* const kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// The colour is a uniform, so one draw call has one colour for all its vertices. gl_PointSize
// counts only when points are drawn, but then it must be written, as its value is otherwise
// undefined.
const char* const kPositionUColorVert = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform vec4 u_color;
uniform float u_pointSize;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* const kPositionUColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

// The hue turn is linear: RGB to YIQ, I and Q rotated by the hue, back to RGB. It is built here once
// a vertex from the hue's cosine and sine, as the matrix the fragment multiplies its texel by (`c * m`: the rows of m's
// equations are its columns), so no pixel computes an angle, a sine or a cosine.
const char* const kSpriteBatchVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute vec3 a_shade;
attribute vec4 a_shadeFlags;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec4 v_turn0;
varying mediump vec4 v_turn1;
varying mediump vec4 v_turn2;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec4 v_turn0;
varying vec4 v_turn1;
varying vec4 v_turn2;
#endif
const mat3 kToYiq = mat3(0.299, 0.587, 0.114, 0.596, -0.275, -0.321, 0.212, -0.523, 0.311);
const mat3 kToRgb = mat3(1.0, 0.956, 0.621, 1.0, -0.272, -0.647, 1.0, -1.107, 1.704);
const mat3 kToYiq2 = mat3(0.30, 0.59, 0.11, 0.60, -0.28, -0.32, 0.21, -0.52, 0.31);
const mat3 kToRgb2 = mat3(1.0, 0.96, 0.62, 1.0, -0.27, -0.64, 1.0, -1.11, 1.70);
// The rotation mat3(1, 0, 0, 0, c, -s, 0, s, c) is kKeep + c * kCos + s * kSin, so the whole turn is
// the same sum of three constant matrices: per vertex it costs six vector multiply-adds, not two
// matrix products.
const mat3 kKeep = mat3(1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
const mat3 kCos = mat3(0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
const mat3 kSin = mat3(0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0, 0.0);
const mat3 kTurnKeep = kToYiq * kKeep * kToRgb;
const mat3 kTurnCos = kToYiq * kCos * kToRgb;
const mat3 kTurnSin = kToYiq * kSin * kToRgb;
const mat3 kTurnKeep2 = kToYiq2 * kKeep * kToRgb2;
const mat3 kTurnCos2 = kToYiq2 * kCos * kToRgb2;
const mat3 kTurnSin2 = kToYiq2 * kSin * kToRgb2;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    // The hue's cosine and sine come with the vertex, computed once per hue value.
    float c = a_shade.x;
    float s = a_shade.y;
    mat3 m;
    if (a_shadeFlags.x > 1.5) m = kTurnKeep2 + c * kTurnCos2 + s * kTurnSin2;
    else m = kTurnKeep + c * kTurnCos + s * kTurnSin;
    // The turn's three columns, and in their fourth places: the white-alpha, whether to turn the
    // hue at all, and the blend flags (1 colour times alpha, 2 alpha sent as 0, summed).
    v_turn0 = vec4(m[0], a_shade.z);
    v_turn1 = vec4(m[1], a_shadeFlags.x > 0.5 ? 1.0 : 0.0);
    v_turn2 = vec4(m[2], a_shadeFlags.y + 2.0 * a_shadeFlags.z);
}
)";

// The steps run in a fixed order: hue turn, mix towards white, blend flags. A white-alpha w of
// 0.25 turns a channel product of 0.8 into 0.8 * 0.75 + 0.25 = 0.85 and leaves alpha alone. The
// flags arrive as a float sum, so they are tested halfway between whole numbers: 1 multiplies by
// alpha, 2 zeroes alpha, 3 does both, and the multiply must come first or it would see an alpha of
// 0. Default precision is mediump because 3 lies outside the range lowp guarantees.
const char* const kSpriteBatchFrag = R"(
#ifdef GL_ES
precision mediump float;
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
varying vec2 v_texCoord;
varying vec4 v_turn0;
varying vec4 v_turn1;
varying vec4 v_turn2;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (v_turn1.w > 0.5) c.rgb = c.rgb * mat3(v_turn0.xyz, v_turn1.xyz, v_turn2.xyz);
    vec4 colour;
    float w = v_turn0.w;
    if (w > 0.0) colour = c * v_fragmentColor * vec4(1.0 - w, 1.0 - w, 1.0 - w, 1.0) + vec4(w, w, w, 0.0);
    else colour = v_fragmentColor * c;
    float flags = v_turn2.w;
    // The colour a blend's SRC_ALPHA factor meets is the fragment's, clamped as the target stores it.
    if (flags > 0.5 && flags < 1.5 || flags > 2.5) {
        colour = clamp(colour, 0.0, 1.0);
        colour.rgb *= colour.a;
    }
    if (flags > 1.5) colour.a = 0.0;
    gl_FragColor = colour;
}
)";

} // namespace engine::shaders
