// Shader texts of the hue programs. The hue is turned in YIQ space: the chroma (I, Q) is rotated
// by the hue shift while the luma Y stays. Into YIQ, the rotation and back are all linear, so the
// fragment programs get the whole turn as one matrix "hueTurn" (built on the CPU once per hue value,
// see PXShaderManager) and spend one matrix product a pixel on it; grey has no chroma and stays grey.
// The colour program (never fetched) turns its one colour per vertex with the angle form.
#include "Manager/HueShaders.h"

#include <cmath>

// The turn itself, shared by the three programs that rotate a hue. `c * m` multiplies the row
// vector c by m, so each matrix is written as the rows of its equations.
#define QM_TURN_HUE_FUNCTION                                                  \
    "vec3 turnHue(vec3 c, float hue, mat3 toYiq, mat3 toRgb) {\n"             \
    "    vec3 yiq = c * toYiq;\n"                                             \
    "    float chroma = length(yiq.yz);\n"                                    \
    "    if (chroma <= 0.0001) return c;\n"                                   \
    "    float angle = atan(yiq.z, yiq.y) + hue;\n"                           \
    "    return vec3(yiq.x, chroma * cos(angle), chroma * sin(angle)) * toRgb;\n" \
    "}\n"

// RGB <-> YIQ at full precision and at two places.
#define QM_YIQ_FULL                                                                      \
    "const mat3 kToYiq = mat3(0.299, 0.587, 0.114, 0.596, -0.275, -0.321, 0.212, -0.523, 0.311);\n" \
    "const mat3 kToRgb = mat3(1.0, 0.956, 0.621, 1.0, -0.272, -0.647, 1.0, -1.107, 1.704);\n"
// Fragment head: medium precision, the vertex colour in low precision, the texture, the hue shift
// and its turn as a matrix (RGB to YIQ, the rotation of I and Q by the shift, YIQ to RGB).
#define QM_HUE_FRAGMENT_HEAD              \
    "#ifdef GL_ES\n"                      \
    "precision mediump float;\n"          \
    "varying lowp vec4 v_fragmentColor;\n" \
    "#else\n"                             \
    "varying vec4 v_fragmentColor;\n"     \
    "#endif\n"                            \
    "varying vec2 v_texCoord;\n"          \
    "uniform sampler2D u_texture;\n"      \
    "uniform float hueAdjust;\n"          \
    "uniform mat3 hueTurn;\n"

const char* const hueColorShader_frag = QM_HUE_FRAGMENT_HEAD R"(
uniform float wAlpha;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (hueAdjust != 0.0) c.rgb = hueTurn * c.rgb;
    if (wAlpha > 0.0) {
        gl_FragColor = c * v_fragmentColor * vec4(1.0 - wAlpha, 1.0 - wAlpha, 1.0 - wAlpha, 1.0)
                     + vec4(wAlpha, wAlpha, wAlpha, 0.0);
    } else {
        gl_FragColor = c * v_fragmentColor;
    }
}
)";

const char* const onlyHueColoShader_frag = QM_HUE_FRAGMENT_HEAD R"(
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (hueAdjust != 0.0) c.rgb = hueTurn * c.rgb;
    gl_FragColor = c * v_fragmentColor;
}
)";

const char* const hue_uColor_vert = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform float u_pointSize;
uniform vec4 u_color;
uniform float hueAdjust;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
)" QM_YIQ_FULL QM_TURN_HUE_FUNCTION R"(
void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = vec4(turnHue(u_color.rgb, hueAdjust, kToYiq, kToRgb), u_color.a);
}
)";

const char* const WaveShader_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
uniform float waveTime;
uniform float waveWidth;
uniform float waveHeight;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main() {
    vec4 p = a_position;
    p.z = sin(waveHeight * p.x + waveTime) * cos(waveWidth * p.y + waveTime) * waveHeight;
    gl_Position = u_MVPMatrix * p;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

namespace {

// RGB -> YIQ and YIQ -> RGB as rows of their equations, at full precision and at two places.
struct Yiq {
    float toYiq[3][3];
    float toRgb[3][3];
};
constexpr Yiq kFull = {{{0.299f, 0.587f, 0.114f}, {0.596f, -0.275f, -0.321f}, {0.212f, -0.523f, 0.311f}},
                       {{1.0f, 0.956f, 0.621f}, {1.0f, -0.272f, -0.647f}, {1.0f, -1.107f, 1.704f}}};
constexpr Yiq kTwoPlaces = {{{0.30f, 0.59f, 0.11f}, {0.60f, -0.28f, -0.32f}, {0.21f, -0.52f, 0.31f}},
                            {{1.0f, 0.96f, 0.62f}, {1.0f, -0.27f, -0.64f}, {1.0f, -1.11f, 1.70f}}};

} // namespace

void hueTurnMatrix(float hue, bool twoPlaces, float out[9]) {
    const Yiq& yiq = twoPlaces ? kTwoPlaces : kFull;
    const float c = std::cos(hue), s = std::sin(hue);
    // The rotation of (I, Q) by the hue: I' = I cos - Q sin, Q' = I sin + Q cos; Y stays.
    const float turn[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
    float turned[3][3]; // turn x toYiq
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            turned[r][k] = turn[r][0] * yiq.toYiq[0][k] + turn[r][1] * yiq.toYiq[1][k] + turn[r][2] * yiq.toYiq[2][k];
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            const float value =
                yiq.toRgb[r][0] * turned[0][k] + yiq.toRgb[r][1] * turned[1][k] + yiq.toRgb[r][2] * turned[2][k];
            out[k * 3 + r] = value; // GLSL matrices are column by column
        }
    }
}
