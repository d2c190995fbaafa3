// Gauge sprites: hue-shader parts, and the end rules of the fill and the backs.
#include "battle/TestisGaugeNode.h"

TestisGaugeNode* TestisGaugeNode::create(const std::string& file) {
    auto* node = new TestisGaugeNode();
    if (!node->initWithFileAllHue(file)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void TestisGaugeNode::overFrameCount() {
    if (m_nSelectedAni == kAniFill) {
        setSelectedAni(kAniFull);
        exe();
        m_nFrame = 0;
    } else if (m_nSelectedAni == kAniFull) {
        PXSpriteNode::overFrameCount();
    }
}
