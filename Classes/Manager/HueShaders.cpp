// Shader texts of the hue programs. The hue is turned in YIQ space: the chroma (I, Q) is rotated
// by the hue shift while the luma Y stays. A grey texel has no chroma, so its rotation is the
// identity and its angle atan(0, 0) is undefined: the shaders leave such colours as they are.
#include "Manager/HueShaders.h"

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
#define QM_YIQ_TWO_PLACES                                                           \
    "const mat3 kToYiq = mat3(0.30, 0.59, 0.11, 0.60, -0.28, -0.32, 0.21, -0.52, 0.31);\n" \
    "const mat3 kToRgb = mat3(1.0, 0.96, 0.62, 1.0, -0.27, -0.64, 1.0, -1.11, 1.70);\n"

// Fragment head: medium precision, the vertex colour in low precision, the texture.
#define QM_HUE_FRAGMENT_HEAD              \
    "#ifdef GL_ES\n"                      \
    "precision mediump float;\n"          \
    "varying lowp vec4 v_fragmentColor;\n" \
    "#else\n"                             \
    "varying vec4 v_fragmentColor;\n"     \
    "#endif\n"                            \
    "varying vec2 v_texCoord;\n"          \
    "uniform sampler2D u_texture;\n"      \
    "uniform float hueAdjust;\n"

const char* const hueColorShader_frag = QM_HUE_FRAGMENT_HEAD QM_YIQ_FULL QM_TURN_HUE_FUNCTION R"(
uniform float wAlpha;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (hueAdjust != 0.0) c.rgb = turnHue(c.rgb, hueAdjust, kToYiq, kToRgb);
    if (wAlpha > 0.0) {
        gl_FragColor = c * v_fragmentColor * vec4(1.0 - wAlpha, 1.0 - wAlpha, 1.0 - wAlpha, 1.0)
                     + vec4(wAlpha, wAlpha, wAlpha, 0.0);
    } else {
        gl_FragColor = c * v_fragmentColor;
    }
}
)";

const char* const onlyHueColoShader_frag = QM_HUE_FRAGMENT_HEAD QM_YIQ_TWO_PLACES QM_TURN_HUE_FUNCTION R"(
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (hueAdjust != 0.0) c.rgb = turnHue(c.rgb, hueAdjust, kToYiq, kToRgb);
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
