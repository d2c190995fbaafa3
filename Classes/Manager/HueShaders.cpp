// Shader texts of the hue programs. The hue is turned in YIQ space: the chroma (I, Q) is rotated
// by the hue shift while the luma Y stays. A grey texel has no chroma, so its rotation is the
// identity and its angle atan(0, 0) is undefined: the shaders leave such texels as they are.
#include "HueShaders.h"

const char* const hueColorShader_frag = R"(
#ifdef GL_ES
precision mediump float;
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float hueAdjust;
uniform float wAlpha;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (hueAdjust != 0.0) {
        float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        float i = dot(c.rgb, vec3(0.596, -0.275, -0.321));
        float q = dot(c.rgb, vec3(0.212, -0.523, 0.311));
        float chroma = sqrt(i * i + q * q);
        if (chroma > 0.0001) {
            float hue = atan(q, i) + hueAdjust;
            i = chroma * cos(hue);
            q = chroma * sin(hue);
            c.rgb = vec3(y + 0.956 * i + 0.621 * q, y - 0.272 * i - 0.647 * q, y - 1.107 * i + 1.704 * q);
        }
    }
    if (wAlpha > 0.0) {
        gl_FragColor = c * v_fragmentColor * vec4(1.0 - wAlpha, 1.0 - wAlpha, 1.0 - wAlpha, 1.0)
                     + vec4(wAlpha, wAlpha, wAlpha, 0.0);
    } else {
        gl_FragColor = c * v_fragmentColor;
    }
}
)";

const char* const onlyHueColoShader_frag = R"(
#ifdef GL_ES
precision mediump float;
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float hueAdjust;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (hueAdjust != 0.0) {
        float y = dot(c.rgb, vec3(0.30, 0.59, 0.11));
        float i = dot(c.rgb, vec3(0.60, -0.28, -0.32));
        float q = dot(c.rgb, vec3(0.21, -0.52, 0.31));
        float chroma = sqrt(i * i + q * q);
        if (chroma > 0.0001) {
            float hue = atan(q, i) + hueAdjust;
            i = chroma * cos(hue);
            q = chroma * sin(hue);
            c.rgb = vec3(y + 0.96 * i + 0.62 * q, y - 0.27 * i - 0.64 * q, y - 1.11 * i + 1.70 * q);
        }
    }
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

void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    vec4 c = u_color;
    float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    float i = dot(c.rgb, vec3(0.596, -0.275, -0.321));
    float q = dot(c.rgb, vec3(0.212, -0.523, 0.311));
    float chroma = sqrt(i * i + q * q);
    if (chroma > 0.0001) {
        float hue = atan(q, i) + hueAdjust;
        i = chroma * cos(hue);
        q = chroma * sin(hue);
        c.rgb = vec3(y + 0.956 * i + 0.621 * q, y - 0.272 * i - 0.647 * q, y - 1.107 * i + 1.704 * q);
    }
    v_fragmentColor = c;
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
