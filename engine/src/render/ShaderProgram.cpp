// Compiling, linking and feeding GLSL ES programs; a rebuild happens whenever the context changed.
#include "engine/render/ShaderProgram.h"

#include <GLES2/gl2.h>

#include "GLStateCache.h"
#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLState.h"
#include "engine/render/GLRenderer.h"
#include "FileBytes.h"

namespace engine {

namespace {

// Keeps the sources, attribute bindings and link request of a program as a recipe, from which the
// GL object can be built again in any context. Most calls go through prepare(), which accepts a
// build made in the current context and otherwise runs build(). The expected order is
// initWithSources, bindAttribLocation, link, updateUniforms; without a context the last two only
// record the request. A failed compile or link sticks until new sources are set or reset() is
// called.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero, so 1 means an empty log.
    if (length <= 1) return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

// Returns 0 after logging a failure; otherwise the caller owns the shader and must delete it.
GLuint compile(const std::string& name, GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    // The engine's texts are written for GLSL ES; desktop-style texts that omit a precision still
    // compile because the fragment header supplies one.
    const char* parts[2] = {type == GL_FRAGMENT_SHADER ? "#ifdef GL_ES\nprecision mediump float;\n#endif\n" : "",
                            source.c_str()};
    // A leading #version line must stay first: then the header is left out.
    bool hasVersion = source.compare(0, 8, "#version") == 0;
    if (hasVersion) glShaderSource(shader, 1, &parts[1], nullptr);
    else glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log("ShaderProgram %s: %s shader failed to compile: %s", name.c_str(),
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Null means only that a text was missing or empty. A compile or link failure still returns a
// program, marked as failed. The result is autoreleased, so a caller that keeps it must retain it.
ShaderProgram* ShaderProgram::createWithSources(const std::string& name, const char* vertexSource,
                                                const char* fragmentSource) {
    auto* program = new ShaderProgram();
    program->setName(name);
    if (!program->initWithSources(vertexSource, fragmentSource)) {
        delete program;
        return nullptr;
    }
    program->bindAttribLocation(kAttribNamePosition, kAttribPosition);
    program->bindAttribLocation(kAttribNameColor, kAttribColor);
    program->bindAttribLocation(kAttribNameTexCoord, kAttribTexCoords);
    program->link();
    program->updateUniforms();
    program->autorelease();
    return program;
}

ShaderProgram::~ShaderProgram() { releaseGL(); }

// Empty texts are refused before anything changes, so an earlier program survives a bad call.
bool ShaderProgram::initWithSources(const char* vertexSource, const char* fragmentSource) {
    if (!vertexSource || !fragmentSource || !*vertexSource || !*fragmentSource) {
        log("ShaderProgram %s: empty shader text", m_name.c_str());
        return false;
    }
    releaseGL();
    m_vertexSource = vertexSource;
    m_fragmentSource = fragmentSource;
    m_attributes.clear();
    m_linkRequested = false;
    m_uniformsRequested = false;
    m_failed = false;
    return true;
}

bool ShaderProgram::initWithFiles(const std::string& vertexFile, const std::string& fragmentFile) {
    std::string vertex = readFileText(vertexFile);
    std::string fragment = readFileText(fragmentFile);
    if (vertex.empty() || fragment.empty()) {
        log("ShaderProgram %s: cannot read \"%s\" or \"%s\"", m_name.c_str(), vertexFile.c_str(),
            fragmentFile.c_str());
        return false;
    }
    return initWithSources(vertex.c_str(), fragment.c_str());
}

// Holds one index per name, the latest winning: binding a name to 0 and then to 2 leaves 2.
// build() hands the whole list to GL before linking.
void ShaderProgram::bindAttribLocation(const char* attributeName, unsigned index) {
    if (!attributeName) return;
    for (auto& binding : m_attributes) {
        if (binding.first == attributeName) {
            binding.second = index;
            return;
        }
    }
    m_attributes.emplace_back(attributeName, index);
    // A program that is already built takes the binding at its next link.
    if (m_program != 0 && m_contextId == GLContext::currentId()) glBindAttribLocation(m_program, index, attributeName);
}

bool ShaderProgram::link() {
    m_linkRequested = true;
    if (m_vertexSource.empty()) return false;
    // True here means the build is deferred: prepare() does it once a context is current.
    if (GLContext::currentId() == 0) return true;
    releaseGL();
    return build();
}

// Can nest: prepare() may call build(), which calls this again. The inner call finds the program
// built and stops there, and the outer one then repeats the lookups with the same result.
void ShaderProgram::updateUniforms() {
    m_uniformsRequested = true;
    if (!prepare()) return;
    m_uniformMVP = glGetUniformLocation(m_program, kUniformNameMVPMatrix);
    m_uniformSampler = glGetUniformLocation(m_program, kUniformNameSampler);
    if (m_uniformSampler >= 0) {
        // glUniform1i writes to the program in use, so this one must be selected first. The value
        // 0 is the texture unit that bindTexture2D binds on.
        glcache::useProgram(m_program);
        glUniform1i(m_uniformSampler, 0);
    }
}

// Unlike initWithSources, this also drops the sources, so nothing can be built until new ones are
// set and link() is called. The name stays.
void ShaderProgram::reset() {
    releaseGL();
    m_vertexSource.clear();
    m_fragmentSource.clear();
    m_attributes.clear();
    m_linkRequested = false;
    m_uniformsRequested = false;
    m_failed = false;
}

bool ShaderProgram::build() {
    if (m_failed || m_vertexSource.empty()) return false;
    GLuint vertex = compile(m_name, GL_VERTEX_SHADER, m_vertexSource);
    GLuint fragment = vertex ? compile(m_name, GL_FRAGMENT_SHADER, m_fragmentSource) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        // Remembered so that later uses do not compile and log the same error again.
        m_failed = true;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    for (const auto& binding : m_attributes) glBindAttribLocation(program, binding.second, binding.first.c_str());
    glLinkProgram(program);
    // Shaders are flagged for deletion now and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("ShaderProgram %s: failed to link: %s", m_name.c_str(), infoLog(program, true).c_str());
        glDeleteProgram(program);
        m_failed = true;
        return false;
    }
    // Both fields must be set before updateUniforms(), whose prepare() would otherwise start
    // another build.
    m_program = program;
    m_contextId = GLContext::currentId();
    if (m_uniformsRequested) updateUniforms();
    return true;
}

// Deletes the GL object only while its own context is current, since the same number may name
// another program elsewhere. Queued drawing is flushed first because it may still need the
// program. The cache must forget the name too: GL can reuse it, and useProgram would then skip the
// call.
void ShaderProgram::releaseGL() {
    if (m_program != 0 && m_contextId != 0 && m_contextId == GLContext::currentId()) {
        GLRenderer::getInstance().flush();
        glcache::forgetProgram(m_program);
        glDeleteProgram(m_program);
    }
    m_program = 0;
    m_contextId = 0;
    m_uniformMVP = -1;
    m_uniformSampler = -1;
}

bool ShaderProgram::isUsable() const {
    return m_program != 0 && m_contextId != 0 && m_contextId == GLContext::currentId();
}

bool ShaderProgram::prepare() {
    std::uint32_t current = GLContext::currentId();
    if (current == 0 || m_failed) return false;
    // For a program built in context 1, this passes while 1 is current; once 2 is current, it
    // falls through and builds anew.
    if (m_contextId == current) return true;
    // Built in a context that is gone (or never built): the old name means nothing here.
    m_program = 0;
    m_contextId = 0;
    return m_linkRequested && build();
}

// Flushes queued drawing even when the program is already selected, so a uniform set afterwards
// cannot alter draws queued before it.
bool ShaderProgram::use() {
    if (!prepare()) return false;
    gl::useProgram(m_program);
    return true;
}

// A location belongs to one linked build, so fetch it again after a relink or a context change.
int ShaderProgram::getUniformLocation(const char* uniformName) {
    if (!uniformName || !prepare()) return -1;
    return glGetUniformLocation(m_program, uniformName);
}

int ShaderProgram::getAttribLocation(const char* attributeName) {
    if (!attributeName || !prepare()) return -1;
    return glGetAttribLocation(m_program, attributeName);
}

// Like the other setters, ignores a negative location, which is what GL reports for a uniform the
// program lacks.
void ShaderProgram::setUniformLocationWith1i(int location, int value) {
    if (location < 0 || !use()) return;
    glUniform1i(location, value);
}

void ShaderProgram::setUniformLocationWith1f(int location, float value) {
    if (location < 0 || !use()) return;
    glUniform1f(location, value);
}

void ShaderProgram::setUniformLocationWith2f(int location, float v1, float v2) {
    if (location < 0 || !use()) return;
    glUniform2f(location, v1, v2);
}

void ShaderProgram::setUniformLocationWith4f(int location, float v1, float v2, float v3, float v4) {
    if (location < 0 || !use()) return;
    glUniform4f(location, v1, v2, v3, v4);
}

// The matrix pointer must cover count * 9 floats in column-major order; GLES2 accepts only
// GL_FALSE for transpose.
void ShaderProgram::setUniformLocationWithMatrix3fv(int location, const float* matrix, int count) {
    if (location < 0 || !matrix || count <= 0 || !use()) return;
    glUniformMatrix3fv(location, count, GL_FALSE, matrix);
}

void ShaderProgram::setUniformLocationWithMatrix4fv(int location, const float* matrix, int count) {
    if (location < 0 || !matrix || count <= 0 || !use()) return;
    glUniformMatrix4fv(location, count, GL_FALSE, matrix);
}

void ShaderProgram::setUniformsForBuiltins() { setUniformsForBuiltins(GLRenderer::getInstance().getModelView()); }

void ShaderProgram::setUniformsForBuiltins(const Mat4& modelView) {
    // Must run before m_uniformMVP is read: a rebuild in a new context can change that location.
    if (!use()) return;
    // The model-view applies to a vertex first, then the projection.
    Mat4 mvp = GLRenderer::getInstance().getProjection() * modelView;
    setUniformLocationWithMatrix4fv(m_uniformMVP, mvp.m);
}

} // namespace engine
