// One screen-wide tile of the field map's strip: a small picture blown up to the screen, and the
// full picture, loaded only while the strip rests with the tile near the screen.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class FieldBackgroundNode : public engine::Node {
public:
    static constexpr float kLoadReach = 2272.0f;  // the full picture is kept within this of the origin
    static constexpr float kRestStep = 1.0f;      // at most this far between two checks is at rest
    static constexpr float kLiteScale = 5.02f;    // the small picture covers the screen

    static FieldBackgroundNode* create();

    // The small picture of tile `index` (0-24).
    bool initFieldAreaLayer(int index);
    // Loads the full picture when the tile rests near the screen (true then), drops it when the tile
    // is far away, and otherwise remembers where the tile was seen.
    bool MapLoad();

    int getIndex() const { return m_nIndex; }
    float getLastX() const { return m_fLastX; }
    void setLastX(float x) { m_fLastX = x; }
    engine::Sprite* getFull() const { return m_pFull; }
    engine::Sprite* getLite() const { return m_pLite; }
    bool isLoaded() const { return m_pFull != nullptr; }

protected:
    FieldBackgroundNode() = default;

private:
    int m_nIndex = 0;                   // tile index, 0 at the strip's left end
    float m_fLastX = 0.0f;              // world x of the tile at the previous check
    engine::Sprite* m_pFull = nullptr;  // the full picture (a child) while loaded
    engine::Sprite* m_pLite = nullptr;  // the small picture (a child)
    bool m_bFullMissing = false;        // the full picture could not be made: asked for once
};
