// One shared animation frame: its part sprites and its hit rectangles.
#include "FrameNode.h"

#include "DRUBlendSprite.h"
#include "HueProtocol.h"
#include "NodeFactory.h"
#include "PXHueSprite.h"

namespace {
engine::Rect areaAt(const std::vector<engine::Rect>& areas, int i) {
    if (i < 0 || static_cast<size_t>(i) >= areas.size()) return engine::Rect();
    return areas[static_cast<size_t>(i)];
}
} // namespace

FrameNode* FrameNode::frameNode() {
    return createInitialised<FrameNode>([](FrameNode* n) { return n->init(); });
}

bool FrameNode::init() {
    if (!engine::Node::init()) return false;
    setTag(0);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    return true;
}

void FrameNode::setHue(float hue) {
    m_fHue = hue;
    for (engine::Node* child : getChildren()) {
        if (auto* part = dynamic_cast<HueProtocol*>(child)) part->setHueAdjust(hue);
    }
}

void FrameNode::setHueAndAlpha(float hue, float wAlpha) {
    m_fHue = hue;
    for (engine::Node* child : getChildren()) {
        if (auto* part = dynamic_cast<PXHueSprite*>(child)) {
            part->setHueAdjust(hue);
            part->setWAlpha(wAlpha);
        }
    }
}

void FrameNode::setShaderRGBA(float r, float g, float b, float a, bool flag) {
    for (engine::Node* child : getChildren()) {
        if (auto* part = dynamic_cast<DRUBlendSprite*>(child)) part->setShaderRGBA(flag, r, g, b, a);
    }
}

engine::Rect FrameNode::getFirstObjectArea() const { return areaAt(m_vecObjectArea, 0); }
engine::Rect FrameNode::getObjectArea(int i) const { return areaAt(m_vecObjectArea, i); }
engine::Rect FrameNode::getAttackArea(int i) const { return areaAt(m_vecAttackArea, i); }
engine::Rect FrameNode::getDamageArea(int i) const { return areaAt(m_vecDamageArea, i); }
