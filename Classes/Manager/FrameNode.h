// One frame of an animation: a node whose children are the part sprites, plus the frame's object,
// attack and damage rectangles. Frames are shared by every animated node that plays their file.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class FrameNode : public engine::Node {
public:
    // A new, autoreleased frame: tag 0 (the avatar its parts show), anchor (0.5, 0.5).
    static FrameNode* frameNode();

    bool init() override;

    // Stores the hue and hands it to every part that has the hue interface.
    void setHue(float hue);
    float getHue() const { return m_fHue; }
    // Hue and white-alpha for every white-alpha hue part.
    void setHueAndAlpha(float hue, float wAlpha);
    // Blend colour for every blend part.
    void setShaderRGBA(float r, float g, float b, float a, bool flag);

    // Append an area to its list.
    void addObjectArea(const engine::Rect& rect);
    void addAttackArea(const engine::Rect& rect);
    void addDamageArea(const engine::Rect& rect);
    // Makes room for `count` areas of all kinds, for the file reader that knows how many follow.
    void reserveAreas(std::size_t count) { m_vecArea.reserve(count); }

    // The first object area, or a zero rectangle when there is none.
    engine::Rect getFirstObjectArea() const;
    // Area i, or a zero rectangle when i lies outside the list.
    engine::Rect getObjectArea(int i) const;
    engine::Rect getAttackArea(int i) const;
    engine::Rect getDamageArea(int i) const;

    // The whole lists, in file order.
    std::vector<engine::Rect> getObjectAreas() const;
    std::vector<engine::Rect> getAttackAreas() const;
    std::vector<engine::Rect> getDamageAreas() const;

    FrameNode() = default;

private:
    // One list a frame rather than three: files have thousands of frames, each list an allocation.
    std::vector<engine::Rect> m_vecArea; // node space: the object, then the attack, then the damage
                                         // areas, each kind in file order
    std::size_t m_nObjectAreas = 0;      // how many of m_vecArea are object areas (the first ones)
    std::size_t m_nAttackAreas = 0;      // how many attack areas follow them
    float m_fHue = 0.0f;                       // the last hue given to setHue
};
