// The drag arrow: aiming, colour and the repeated body pieces.
#include "battle/ArrowSprite.h"

#include <cmath>

#include "core/ResourceManager.h"
#include "engine/platform/Director.h"

namespace {

// Radians to the engine's clockwise degrees.
constexpr float kToDegrees = -57.29578f;

} // namespace

ArrowSprite* ArrowSprite::createArrow() {
    auto* arrow = new ArrowSprite();
    if (!arrow->initArrowSprite()) {
        delete arrow;
        return nullptr;
    }
    arrow->autorelease();
    return arrow;
}

ArrowSprite::ArrowSprite() = default;

ArrowSprite::~ArrowSprite() = default;

bool ArrowSprite::initArrowSprite() {
    if (!Node::init()) return false;
    m_bCross = false;
    m_nCount = 0;
    m_pBody.reset(ResourceManager::getInstance()->createSpr(kBodyFile));
    m_pHead = ResourceManager::getInstance()->createSpr(kHeadFile);
    addChild(m_pHead);
    return true;
}

void ArrowSprite::setDest(const engine::Point& point) {
    const engine::Point v = point - getPosition();
    // The factor is negative because atan2 counts counter-clockwise: a point straight above gives
    // pi/2, which becomes -90 degrees.
    setRotation(std::atan2(v.y, v.x) * kToDegrees);
    const float d = v.length();
    // A length past any screen (or not a number) draws no pieces rather than overflowing the count.
    if (std::isfinite(d) && d > kPieceStep && d < 1.0e6f) {
        // The division drops the fraction. A distance of 57 gives 5 - 2 = 3 pieces at 0, 10 and
        // 20, with the head one step further at 30; a distance of 15 gives -1 and puts the head at
        // -10.
        m_nCount = static_cast<int>(d) / 10 - 2;
    } else {
        m_nCount = 0;
        m_bCross = false;
    }
    if (m_pHead) m_pHead->setPosition(kPieceStep * static_cast<float>(m_nCount), 0.0f);
}

void ArrowSprite::setIsCross(bool cross) {
    m_bCross = cross;
    const engine::Color3B colour = cross ? engine::Color3B(255, 0, 0) : engine::Color3B(255, 255, 255);
    // One sprite serves for all the pieces, so a single tint colours the whole body.
    if (m_pBody) m_pBody->setColor(colour);
    if (m_pHead) m_pHead->setColor(colour);
}

engine::Point ArrowSprite::getLastPoint() const {
    const engine::Point head = m_pHead ? m_pHead->getPosition() : engine::Point();
    // The head's position is in the arrow's own space, so the node transform has to add the
    // arrow's rotation and position.
    return getNodeToParentTransform().apply(head);
}

engine::Rect ArrowSprite::boundingBox() const {
    const engine::Point head = m_pHead ? m_pHead->getPosition() : engine::Point();
    // length() is never negative, so a head at -10 still gives a box 10 wide.
    const engine::Rect box = getNodeToParentTransform().apply(engine::Rect(0.0f, 0.0f, head.length(), 10.0f));
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    return engine::Rect(box.origin.x / scale, box.origin.y / scale, box.size.width / scale, box.size.height / scale);
}

void ArrowSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    if (!m_pBody) return;
    // A count of 0 or -1 draws nothing. Each pass moves the one body sprite and visits it at once
    // under the arrow's transform, so the pieces follow its rotation.
    for (int i = 0; i < m_nCount; ++i) {
        m_pBody->setPosition(kPieceStep * static_cast<float>(i), 0.0f);
        m_pBody->visit(renderer, nodeToWorld);
    }
}
