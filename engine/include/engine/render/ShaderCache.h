// The process-wide cache of shader programs by name, holding the engine's built-in programs.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class ShaderCache {
public:
    // Keys of the built-in programs.
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
    static constexpr const char* kPositionTexture = "ShaderPositionTexture";
    static constexpr const char* kPositionUColor = "ShaderPositionUColor";
    // The renderer's one program for sprite quads: texture x colour, with a hue turn, a white-alpha
    // and the two blend flags carried by each vertex (GLRenderer::drawShadedQuads).
    static constexpr const char* kSpriteBatch = "ShaderSpriteBatch";

    // The cache, with the built-in programs made on first use.
    static ShaderCache& getInstance();

    // The program under the key, or null.
    ShaderProgram* programForKey(std::string_view key) const;
    // The program under kPositionTextureColor (what every sprite starts with), without a lookup.
    ShaderProgram* spriteProgram() const { return m_spriteProgram; }
    ShaderProgram* spriteBatchProgram() const { return m_spriteBatchProgram; }
    // Stores (retains) a program under the key, replacing what was there.
    void addProgram(ShaderProgram* program, const std::string& key);
    // Rebuilds the built-in programs in place (programs stay the same objects, so every sprite
    // that holds one keeps a valid program), and every other cached program from its texts.
    void reloadDefaultPrograms();

private:
    ShaderCache();
    void loadDefaultProgram(ShaderProgram* program, const std::string& key);

    std::map<std::string, RefPtr<ShaderProgram>, std::less<>> m_programs; // key -> program held by the cache
    ShaderProgram* m_spriteProgram = nullptr; // the entry under kPositionTextureColor (held in m_programs)
    ShaderProgram* m_spriteBatchProgram = nullptr; // the entry under kSpriteBatch (held in m_programs)
};

} // namespace engine
