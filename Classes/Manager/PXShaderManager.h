// The cache of the game's own shader programs (the hue programs and the wave), built from the
// library's shader texts and rebuilt in place when the application returns to the foreground.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/render/ShaderProgram.h"

class PXShaderManager : public engine::Ref {
public:
    // Program kinds of loadDefaultShader, in the order they are built.
    enum { kShaderHueFrag = 0, kShaderJustHueFrag = 1, kShaderHueVert = 2, kShaderWaveVert = 3, kShaderCount = 4 };
    static constexpr const char* kKeyHueShaderFrag = "HUE_SHADER_FRAG";
    static constexpr const char* kKeyJustHueFrag = "JUST_HUE_FRAG";
    static constexpr const char* kKeyHueShaderVert = "HUE_SHADER_VERT";
    static constexpr const char* kKeyWaveShaderVert = "WAVE_SHADER_VERT";
    static constexpr const char* kForegroundEvent = "event_come_to_foreground";

    // The one instance, made on first use with the four programs built and the foreground
    // notification observed.
    static PXShaderManager* sharedShaderCache();

    ~PXShaderManager() override;

    // Makes the dictionary, observes the foreground notification and builds the programs.
    bool init();
    engine::ShaderProgram* programForKey(const std::string& key) const;
    // The program under the key of a kind (kShaderHueFrag ...), as programForKey gives it, without
    // a lookup by name: every hue part of an animation file asks for one.
    engine::ShaderProgram* programOfKind(int kind) const {
        return kind >= 0 && kind < kShaderCount ? m_pByKind[kind] : nullptr;
    }
    void addProgram(engine::ShaderProgram* program, const std::string& key);
    // Builds the four programs and stores them under their keys.
    void loadDefaultShaders();
    // Rebuilds the four programs in place from the same texts, so sprites holding one stay valid.
    void reloadDefaultShaders(engine::Ref* sender);
    // Builds a program of kind 0 to 3 into `program`; a kind above 3 only links it.
    void loadDefaultShader(engine::ShaderProgram* program, int type);
    // How many times the programs were rebuilt in place.
    unsigned getReloadCount() const { return m_nReloadCount; }

    // Sends up to four floats to a uniform of a program for the quads drawn next. Locations are
    // looked up once per build of the program (so a rebuild or a new context never leaves a stale
    // one), and a value equal to the one already in the program sends nothing, which keeps sprites
    // of equal hue in one batch. A uniform the program lacks is ignored.
    void setUniform(engine::ShaderProgram* program, const char* name, const float* values, int count);
    void setUniform1f(engine::ShaderProgram* program, const char* name, float value) {
        setUniform(program, name, &value, 1);
    }
    // The location of a uniform for the program's current build (-1 when it has none or cannot
    // be built).
    int uniformLocation(engine::ShaderProgram* program, const char* name);

protected:
    PXShaderManager() = default;

private:
    struct UniformValue {
        std::string name;      // uniform name
        int location = -1;     // its location in the current build
        float values[4] = {};  // what the program holds now
        int count = 0;         // how many of `values` were sent (0: nothing yet)
    };
    struct ProgramState {
        std::uint32_t context = 0;   // context of the build the entries belong to
        std::uint32_t glProgram = 0; // GL name of that build
        unsigned reload = 0;         // reload count at that build
        std::vector<UniformValue> uniforms;
    };
    UniformValue& uniformEntry(engine::ShaderProgram* program, const char* name);

    engine::Dictionary* m_pPrograms = nullptr;                // key -> program (retained)
    engine::ShaderProgram* m_pByKind[kShaderCount] = {};      // the entries under the kinds' keys
    unsigned m_nReloadCount = 0;                              // rebuilds done so far
    std::map<engine::ShaderProgram*, ProgramState> m_states;  // per program: locations and values
};
