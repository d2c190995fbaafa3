// The shader cache and the recipes of the engine's built-in programs.
#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"
#include "engine/render/Shaders.h"

namespace engine {

// Keeps one shared program per key and knows how to set up the four built-in ones. The constructor
// and reloadDefaultPrograms both go through loadDefaultProgram, so a first load and a reload give
// the same result. Two members shadow the map entries of the sprite programs and must change
// together with them. With no GL context current, loading only records the recipe, and the program
// is built on a later use.
ShaderCache& ShaderCache::getInstance() {
    static ShaderCache* instance = new ShaderCache(); // lives for the process
    return *instance;
}

ShaderCache::ShaderCache() {
    for (const char* key : {kPositionTextureColor, kPositionTexture, kPositionUColor, kSpriteBatch}) {
        RefPtr<ShaderProgram> program(new ShaderProgram());
        // Drops the creation reference, leaving the RefPtr as the owner.
        program->release();
        loadDefaultProgram(program.get(), key);
        m_programs[key] = program;
    }
    m_spriteProgram = programForKey(kPositionTextureColor);
    m_spriteBatchProgram = programForKey(kSpriteBatch);
}

// The order matters: initWithSources clears earlier bindings, so they must follow it, and GL
// applies bindings only at a link, so link comes after them. A key that matches none of the tests
// gets the kPositionUColor recipe.
void ShaderCache::loadDefaultProgram(ShaderProgram* program, const std::string& key) {
    program->setName(key);
    if (key == kPositionTextureColor) {
        program->initWithSources(shaders::kPositionTextureColorVert, shaders::kPositionTextureColorFrag);
        program->bindAttribLocation(ShaderProgram::kAttribNamePosition, ShaderProgram::kAttribPosition);
        program->bindAttribLocation(ShaderProgram::kAttribNameColor, ShaderProgram::kAttribColor);
        program->bindAttribLocation(ShaderProgram::kAttribNameTexCoord, ShaderProgram::kAttribTexCoords);
    } else if (key == kSpriteBatch) {
        program->initWithSources(shaders::kSpriteBatchVert, shaders::kSpriteBatchFrag);
        program->bindAttribLocation(ShaderProgram::kAttribNamePosition, ShaderProgram::kAttribPosition);
        program->bindAttribLocation(ShaderProgram::kAttribNameColor, ShaderProgram::kAttribColor);
        program->bindAttribLocation(ShaderProgram::kAttribNameTexCoord, ShaderProgram::kAttribTexCoords);
        program->bindAttribLocation(ShaderProgram::kAttribNameShade, ShaderProgram::kAttribShade);
        program->bindAttribLocation(ShaderProgram::kAttribNameShadeFlags, ShaderProgram::kAttribShadeFlags);
    } else if (key == kPositionTexture) {
        program->initWithSources(shaders::kPositionTextureVert, shaders::kPositionTextureFrag);
        program->bindAttribLocation(ShaderProgram::kAttribNamePosition, ShaderProgram::kAttribPosition);
        program->bindAttribLocation(ShaderProgram::kAttribNameTexCoord, ShaderProgram::kAttribTexCoords);
    } else {
        program->initWithSources(shaders::kPositionUColorVert, shaders::kPositionUColorFrag);
        program->bindAttribLocation(ShaderProgram::kAttribNamePosition, ShaderProgram::kAttribPosition);
    }
    program->link();
    program->updateUniforms();
}

// Gives null for an unknown key. The cache keeps its own reference, so the caller must not release
// the result.
ShaderProgram* ShaderCache::programForKey(std::string_view key) const {
    auto found = m_programs.find(key);
    return found == m_programs.end() ? nullptr : found->second.get();
}

// Replaces whatever the key held before; a null program or an empty key is ignored.
void ShaderCache::addProgram(ShaderProgram* program, const std::string& key) {
    if (!program || key.empty()) return;
    m_programs[key] = RefPtr<ShaderProgram>(program);
    if (key == kPositionTextureColor) m_spriteProgram = program;
    if (key == kSpriteBatch) m_spriteBatchProgram = program;
}

// Refills the existing objects instead of making new ones, so pointers held elsewhere stay valid.
// Whatever program sits under a built-in key receives the built-in recipe.
void ShaderCache::reloadDefaultPrograms() {
    for (const char* key : {kPositionTextureColor, kPositionTexture, kPositionUColor, kSpriteBatch}) {
        ShaderProgram* program = programForKey(key);
        if (!program) continue;
        program->reset();
        loadDefaultProgram(program, key);
    }
    // The others keep their recipes; using them in the new context builds them again, and
    // building them now surfaces errors at the moment of the reload.
    for (auto& entry : m_programs) {
        if (entry.first == kPositionTextureColor || entry.first == kPositionTexture ||
            entry.first == kPositionUColor || entry.first == kSpriteBatch)
            continue;
        // Programs already marked as failed are passed over, so their error is not logged again.
        if (!entry.second->hasFailed() && !entry.second->use())
            log("ShaderCache: program \"%s\" could not be rebuilt", entry.first.c_str());
    }
}

} // namespace engine
