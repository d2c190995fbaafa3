// A GLSL ES program: built from shader text or files, with the engine's built-in attributes and uniforms.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Mat4.h"

namespace engine {

// The program keeps its recipe (texts and attribute bindings), so it can be built while no context
// exists (it is then built at first use) and rebuilt after the context is re-created. A program
// whose compile or link failed logs the reason with its name and draws nothing.
class ShaderProgram : public Ref {
public:
    // Built-in attribute indices and names: every engine vertex has these three.
    static constexpr unsigned kAttribPosition = 0;
    static constexpr unsigned kAttribColor = 1;
    static constexpr unsigned kAttribTexCoords = 2;
    static constexpr unsigned kAttribShade = 3;      // the sprite batch program's own two
    static constexpr unsigned kAttribShadeFlags = 4;
    static constexpr const char* kAttribNameShade = "a_shade";
    static constexpr const char* kAttribNameShadeFlags = "a_shadeFlags";
    static constexpr const char* kAttribNamePosition = "a_position";
    static constexpr const char* kAttribNameColor = "a_color";
    static constexpr const char* kAttribNameTexCoord = "a_texCoord";
    // Built-in uniform names: the model-view-projection matrix and the sampler (unit 0).
    static constexpr const char* kUniformNameMVPMatrix = "u_MVPMatrix";
    static constexpr const char* kUniformNameSampler = "u_texture";

    // A new, autoreleased program from the two texts with the three built-in attributes bound,
    // linked and its uniforms located; null when a text is empty. `name` is used in logs.
    static ShaderProgram* createWithSources(const std::string& name, const char* vertexSource,
                                            const char* fragmentSource);

    ShaderProgram() = default;
    ~ShaderProgram() override;

    // Sets the two texts (after `reset`, this rebuilds in place). False when a text is empty.
    bool initWithSources(const char* vertexSource, const char* fragmentSource);
    // Reads both texts from files (absolute paths or names the file utilities find).
    bool initWithFiles(const std::string& vertexFile, const std::string& fragmentFile);
    void bindAttribLocation(const char* attributeName, unsigned index);
    // Compiles and links now when a context is current (false and a log line on failure); without
    // a context it returns true and the build waits for the first use.
    bool link();
    // Locates the built-in uniforms and points the sampler at texture unit 0.
    void updateUniforms();
    // Drops the GL program and the recipe, so the program can be initialised again in place.
    void reset();

    // Makes this program current, building it first when needed. False when it cannot draw.
    bool use();
    // Builds the program in the current context when it is not built there yet; false when no
    // context is current or it cannot be built.
    bool prepare();
    // True once it has been built in the current context without error.
    bool isUsable() const;
    // True after a compile or link error (until `reset`).
    bool hasFailed() const { return m_failed; }

    // -1 when the uniform does not exist or the program is not built.
    int getUniformLocation(const char* uniformName);
    int getAttribLocation(const char* attributeName);
    // These make the program current first; a location of -1 is ignored.
    void setUniformLocationWith1i(int location, int value);
    void setUniformLocationWith1f(int location, float value);
    void setUniformLocationWith2f(int location, float v1, float v2);
    void setUniformLocationWith4f(int location, float v1, float v2, float v3, float v4);
    void setUniformLocationWithMatrix3fv(int location, const float* matrix, int count = 1);
    void setUniformLocationWithMatrix4fv(int location, const float* matrix, int count = 1);
    // Sets the MVP matrix from the renderer's projection and the model-view of the node being drawn.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    std::uint32_t getProgram() const { return m_program; }
    int getMVPMatrixLocation() const { return m_uniformMVP; }

private:
    bool build();
    void releaseGL();

    std::string m_name = "program";           // shown in compile and link logs
    std::string m_vertexSource;               // vertex shader text
    std::string m_fragmentSource;             // fragment shader text
    std::vector<std::pair<std::string, unsigned>> m_attributes; // bindings applied before linking
    bool m_linkRequested = false;             // `link` was called since the last init
    bool m_failed = false;                    // compile or link failed: draws nothing until reset
    bool m_uniformsRequested = false;         // `updateUniforms` was called: redo after a rebuild
    std::uint32_t m_program = 0;              // GL program name in context m_contextId
    std::uint32_t m_contextId = 0;            // context the program was built in (0 = not built)
    int m_uniformMVP = -1;                    // location of u_MVPMatrix
    int m_uniformSampler = -1;                // location of u_texture
};

} // namespace engine
