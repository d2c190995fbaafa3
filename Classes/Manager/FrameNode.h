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

    void addObjectArea(const engine::Rect& rect) { m_vecObjectArea.push_back(rect); }
    void addAttackArea(const engine::Rect& rect) { m_vecAttackArea.push_back(rect); }
    void addDamageArea(const engine::Rect& rect) { m_vecDamageArea.push_back(rect); }

    // The first object area, or a zero rectangle when there is none.
    engine::Rect getFirstObjectArea() const;
    // Area i, or a zero rectangle when i lies outside the list.
    engine::Rect getObjectArea(int i) const;
    engine::Rect getAttackArea(int i) const;
    engine::Rect getDamageArea(int i) const;

    const std::vector<engine::Rect>& getObjectAreas() const { return m_vecObjectArea; }
    const std::vector<engine::Rect>& getAttackAreas() const { return m_vecAttackArea; }
    const std::vector<engine::Rect>& getDamageAreas() const { return m_vecDamageArea; }

    FrameNode() = default;

private:
    std::vector<engine::Rect> m_vecObjectArea; // object areas in node space, file order
    std::vector<engine::Rect> m_vecAttackArea; // attack areas in node space, file order
    std::vector<engine::Rect> m_vecDamageArea; // damage areas in node space, file order
    float m_fHue = 0.0f;                       // the last hue given to setHue
};
