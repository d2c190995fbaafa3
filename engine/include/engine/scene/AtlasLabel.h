// A character-atlas label: each character is a fixed-size cell of a character-map image.
#pragma once

#include <string>
#include <vector>

#include "engine/render/GLRenderer.h"
#include "engine/render/GLState.h"
#include "engine/scene/Node.h"

namespace engine {

class ShaderProgram;
class Texture2D;

// Cells are read left to right, top to bottom from the map, the first cell being `startChar`.
// Characters before `startChar` or past the last cell are skipped: no cell, no room.
class AtlasLabel : public Node {
public:
    // A new, autoreleased label. A map file that gives no picture draws nothing (logged), but the
    // text is kept and returned.
    static AtlasLabel* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);

    ~AtlasLabel() override;

    virtual bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return m_text; }

    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;
    virtual void setBlendFunc(BlendFunc blend) { m_blend = blend; }
    virtual BlendFunc getBlendFunc() const { return m_blend; }
    Texture2D* getTexture() const { return m_texture; }
    // Characters that got a cell.
    std::size_t getQuadCount() const { return m_quads.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void rebuild();

    std::string m_text;                 // as given (bytes: the map is indexed by byte value)
    Texture2D* m_texture = nullptr;     // retained character map; null draws nothing
    ShaderProgram* m_program = nullptr; // retained textured program
    int m_itemWidth = 0;                // cell size in pixels
    int m_itemHeight = 0;
    int m_startChar = 0;                // character of the first cell
    BlendFunc m_blend;                  // blend used to draw
    std::vector<Quad> m_quads;          // one local-space quad per shown character
    std::vector<Quad> m_world;          // scratch for the draw, kept to avoid allocating per frame
};

} // namespace engine
