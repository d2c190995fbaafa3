// One shared animation frame: its part sprites and its hit rectangles.
#include "Manager/FrameNode.h"

#include "Manager/DRUBlendSprite.h"
#include "Manager/HueProtocol.h"
#include "Manager/NodeFactory.h"
#include "Manager/PXHueSprite.h"

namespace {
// Area i of the `count` areas that start at `first`; a zero rectangle outside them.
engine::Rect areaAt(const std::vector<engine::Rect>& areas, std::size_t first, std::size_t count, int i) {
    // The bound is the kind's own count, not the size of the vector, so an index never runs into
    // the next kind. With 2 object and 3 attack areas, attack area 1 is areas[2 + 1], while attack
    // area 3 gives a zero rectangle instead of the first damage area.
    if (i < 0 || static_cast<std::size_t>(i) >= count) return engine::Rect();
    return areas[first + static_cast<std::size_t>(i)];
}
std::vector<engine::Rect> areasOf(const std::vector<engine::Rect>& areas, std::size_t first, std::size_t count) {
    auto begin = areas.begin() + static_cast<std::ptrdiff_t>(first);
    return std::vector<engine::Rect>(begin, begin + static_cast<std::ptrdiff_t>(count));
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

// Reaches the children present at the time of the call; a part added later keeps its own hue until
// the next call.
void FrameNode::setHue(float hue) {
    m_fHue = hue;
    for (engine::Node* child : getChildren()) {
        if (auto* part = dynamic_cast<HueProtocol*>(child)) part->setHueAdjust(hue);
    }
}

// Narrower than setHue: a HueSprite has the hue interface but no white-alpha, so it keeps its
// former hue here although m_fHue changes.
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

void FrameNode::addObjectArea(const engine::Rect& rect) {
    // Inserting at the end of the object block shifts the attack and damage areas up by one. The
    // count must grow with it, as it also marks where the attack block starts: with 1 object area,
    // the new one lands at index 1 and attack areas then start at 2.
    m_vecArea.insert(m_vecArea.begin() + static_cast<std::ptrdiff_t>(m_nObjectAreas), rect);
    ++m_nObjectAreas;
}

void FrameNode::addAttackArea(const engine::Rect& rect) {
    m_vecArea.insert(m_vecArea.begin() + static_cast<std::ptrdiff_t>(m_nObjectAreas + m_nAttackAreas), rect);
    ++m_nAttackAreas;
}

// Damage areas need no count of their own: they are whatever follows the other two blocks.
void FrameNode::addDamageArea(const engine::Rect& rect) { m_vecArea.push_back(rect); }

engine::Rect FrameNode::getFirstObjectArea() const { return getObjectArea(0); }
engine::Rect FrameNode::getObjectArea(int i) const { return areaAt(m_vecArea, 0, m_nObjectAreas, i); }
engine::Rect FrameNode::getAttackArea(int i) const { return areaAt(m_vecArea, m_nObjectAreas, m_nAttackAreas, i); }
engine::Rect FrameNode::getDamageArea(int i) const {
    // With 5 areas, 1 of them object and 2 attack, the damage areas start at index 3 and number 5
    // - 3 = 2.
    std::size_t first = m_nObjectAreas + m_nAttackAreas;
    return areaAt(m_vecArea, first, m_vecArea.size() - first, i);
}

std::vector<engine::Rect> FrameNode::getObjectAreas() const { return areasOf(m_vecArea, 0, m_nObjectAreas); }
std::vector<engine::Rect> FrameNode::getAttackAreas() const {
    return areasOf(m_vecArea, m_nObjectAreas, m_nAttackAreas);
}
std::vector<engine::Rect> FrameNode::getDamageAreas() const {
    std::size_t first = m_nObjectAreas + m_nAttackAreas;
    return areasOf(m_vecArea, first, m_vecArea.size() - first);
}
