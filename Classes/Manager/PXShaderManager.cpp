// The game's shader programs: built from the library's texts and the engine's built-in texts.
#include "Manager/PXShaderManager.h"

#include <cstring>

#include "Manager/HueShaders.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Shaders.h"

namespace {

// Builds the hue and wave programs, keeps them by key and by kind, and remembers for each program
// the uniform locations and the values last sent. Start-up registers for the foreground event,
// then builds and stores one program per recipe. The event rebuilds the same program objects and
// raises the reload count, which makes uniformEntry forget what it knew about the former build.
// Sprites send values through setUniform, which skips equal ones and flushes queued quads before a
// change.
struct ProgramRecipe {
    const char* key;
    const char* vertex;
    const char* fragment;
    bool texCoords; // binds "a_texCoord" too
};

// The rows stand in the order of the kShader enum and the index is not checked, so callers pass 0
// to 3 only.
const ProgramRecipe& recipe(int type) {
    static const ProgramRecipe recipes[PXShaderManager::kShaderCount] = {
        {PXShaderManager::kKeyHueShaderFrag, engine::shaders::kPositionTextureColorVert, hueColorShader_frag, true},
        {PXShaderManager::kKeyJustHueFrag, engine::shaders::kPositionTextureColorVert, onlyHueColoShader_frag, true},
        {PXShaderManager::kKeyHueShaderVert, hue_uColor_vert, engine::shaders::kPositionUColorFrag, false},
        {PXShaderManager::kKeyWaveShaderVert, WaveShader_vert, engine::shaders::kPositionTextureColorFrag, true},
    };
    return recipes[type];
}

} // namespace

PXShaderManager* PXShaderManager::sharedShaderCache() {
    // The initialiser runs once, on the first call. Nothing reached from init may call
    // sharedShaderCache, because re-entering the initialisation of a static is undefined.
    static PXShaderManager* instance = [] {
        auto* manager = new PXShaderManager();
        manager->init();
        return manager;
    }();
    return instance;
}

PXShaderManager::~PXShaderManager() {
    // Without this the notification centre would go on calling a destroyed object.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    if (m_pPrograms) m_pPrograms->release();
}

bool PXShaderManager::init() {
    if (!m_pPrograms) {
        m_pPrograms = engine::Dictionary::create();
        // Pairs with the release in the destructor.
        m_pPrograms->retain();
    }
    engine::NotificationCenter::getInstance()->addObserver(
        this, engine::selector(&PXShaderManager::reloadDefaultShaders), kForegroundEvent);
    loadDefaultShaders();
    return true;
}

engine::ShaderProgram* PXShaderManager::programForKey(const std::string& key) const {
    return m_pPrograms ? m_pPrograms->objectForKeyAs<engine::ShaderProgram>(key) : nullptr;
}

void PXShaderManager::addProgram(engine::ShaderProgram* program, const std::string& key) {
    if (!m_pPrograms) return;
    m_pPrograms->setObject(program, key);
    for (int kind = 0; kind < kShaderCount; ++kind) {
        // The kind table holds plain pointers, with ownership left to the dictionary. Refreshing
        // it here keeps both in step when a program is replaced: one added under "JUST_HUE_FRAG"
        // also becomes m_pByKind[1].
        if (key == recipe(kind).key) m_pByKind[kind] = programForKey(key);
    }
}

void PXShaderManager::loadDefaultShaders() {
    for (int type = 0; type < kShaderCount; ++type) {
        auto* program = new engine::ShaderProgram();
        program->setName(recipe(type).key);
        loadDefaultShader(program, type);
        addProgram(program, recipe(type).key);
        program->release(); // the dictionary holds it now
    }
}

void PXShaderManager::reloadDefaultShaders(engine::Ref* /*sender*/) {
    ++m_nReloadCount;
    for (int type = 0; type < kShaderCount; ++type) {
        engine::ShaderProgram* program = programForKey(recipe(type).key);
        if (!program) continue;
        program->reset();
        loadDefaultShader(program, type);
    }
}

void PXShaderManager::loadDefaultShader(engine::ShaderProgram* program, int type) {
    if (!program) return;
    if (type >= 0 && type < kShaderCount) {
        const ProgramRecipe& r = recipe(type);
        program->initWithSources(r.vertex, r.fragment);
        // Attribute bindings take effect at the next link, so they have to come before link(), and
        // the uniforms can be looked up only after it.
        program->bindAttribLocation(engine::ShaderProgram::kAttribNamePosition, engine::ShaderProgram::kAttribPosition);
        program->bindAttribLocation(engine::ShaderProgram::kAttribNameColor, engine::ShaderProgram::kAttribColor);
        if (r.texCoords) {
            program->bindAttribLocation(engine::ShaderProgram::kAttribNameTexCoord,
                                        engine::ShaderProgram::kAttribTexCoords);
        }
    }
    program->link();
    if (type >= 0 && type < kShaderCount) program->updateUniforms();
}

// The reference points into the program's vector, so a later call for the same program can
// invalidate it.
PXShaderManager::UniformValue& PXShaderManager::uniformEntry(engine::ShaderProgram* program, const char* name) {
    ProgramState& state = m_states[program];
    // A program not built in this context builds on its first lookup.
    if (!program->isUsable()) program->getUniformLocation(name);
    std::uint32_t context = engine::GLContext::currentId();
    // The GL name alone does not identify a build, as a new context or a rebuild may hand out the
    // same number again.
    if (state.context != context || state.glProgram != program->getProgram() || state.reload != m_nReloadCount) {
        state.context = context;
        state.glProgram = program->getProgram();
        state.reload = m_nReloadCount;
        // Drops the sent values along with the locations: a freshly linked program has its
        // uniforms at zero, so each value must be sent again.
        state.uniforms.clear();
    }
    for (UniformValue& u : state.uniforms) {
        if (u.name == name) return u;
    }
    UniformValue u;
    u.name = name;
    // A location of -1 is stored too, so a uniform the program lacks is looked up once per build.
    u.location = program->getUniformLocation(name);
    state.uniforms.push_back(u);
    return state.uniforms.back();
}

int PXShaderManager::uniformLocation(engine::ShaderProgram* program, const char* name) {
    if (!program || !name) return -1;
    return uniformEntry(program, name).location;
}

void PXShaderManager::setUniform(engine::ShaderProgram* program, const char* name, const float* values, int count) {
    if (!program || !name || count < 1 || count > 4) return;
    UniformValue& u = uniformEntry(program, name);
    if (u.location < 0) return;
    // A new entry has count 0, so the first value is sent even when it is 0. The comparison is by
    // bytes, which makes 0.0 and -0.0 different.
    if (u.count == count && std::memcmp(u.values, values, sizeof(float) * static_cast<size_t>(count)) == 0) return;
    // Quads already queued with this program must be drawn with the value they were queued under.
    engine::GLRenderer::getInstance().flush();
    switch (count) {
    case 1: program->setUniformLocationWith1f(u.location, values[0]); break;
    case 2: program->setUniformLocationWith2f(u.location, values[0], values[1]); break;
    case 4: program->setUniformLocationWith4f(u.location, values[0], values[1], values[2], values[3]); break;
    default: return; // three floats: no program of ours takes them
    }
    std::memcpy(u.values, values, sizeof(float) * static_cast<size_t>(count));
    u.count = count;
    // The fragment programs turn the hue with a matrix built here, once per hue value, rather
    // than with an angle, a sine and a cosine at every pixel.
    if (count == 1 && std::strcmp(name, "hueAdjust") == 0) {
        const bool twoPlaces = program == m_pByKind[kShaderJustHueFrag];
        if (program == m_pByKind[kShaderHueFrag] || twoPlaces) {
            // This lookup may grow the vector and leave u dangling, so u has to be filled in
            // before this point and not used after it.
            const int turn = uniformEntry(program, "hueTurn").location;
            float matrix[9];
            hueTurnMatrix(values[0], twoPlaces, matrix);
            // The matrix is not recorded as a sent value. It follows hueAdjust: an unchanged hue
            // returns early and keeps it, and a new build forgets hueAdjust, so both are sent
            // again.
            program->setUniformLocationWithMatrix3fv(turn, matrix);
        }
    }
}
