// The interface animation node's range, repeats and end callback.
#include "Manager/DRUSpriteNode.h"

#include <cmath>

#include "Manager/NodeFactory.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteManager.h"

// Steps through a frame range as its owner calls updateFrame, which gathers time and moves one
// frame on when the delay has passed. At the end of the range overFrameCount either jumps back for
// a repeat or fires the end callback. Selecting an animation resets the end frame, so setLoop has
// to follow it.
DRUSpriteNode* DRUSpriteNode::spriteWithFile(const std::string& name, bool useHue) {
    return createInitialised<DRUSpriteNode>([&](DRUSpriteNode* n) { return n->initWithFile(name, useHue); });
}

bool DRUSpriteNode::initWithFile(const std::string& name, bool useHue) {
    STSpriteData* data =
        SpriteManager::loadFile(name, useHue ? SpriteManager::kHueWhiteAlpha : SpriteManager::kHueNone);
    if (!initWithSpriteData(data, kFrameDelay)) return false;
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    return true;
}

void DRUSpriteNode::setSelectedAni(int ani) {
    if (ani == m_nSelectedAni) return;
    m_fElapsed = 0.0f;
    m_fPauseTime = 0.0f;
    m_nSelectedAni = static_cast<std::uint16_t>(ani);
    // The frame count depends on the selected animation, so it is read after the new selection is
    // stored.
    m_nEndFrame = getFrameCount() - 1;
    m_nFrame = 0;
}

void DRUSpriteNode::setLoop(bool loop, int repeatCount, int loopStartFrame, int endFrame) {
    m_bLoop = loop;
    m_nRepeatCount = repeatCount;
    if (loop) m_nLoopStart = loopStartFrame;
    m_nEndFrame = endFrame == -1 ? getFrameCount() - 1 : endFrame;
}

bool DRUSpriteNode::updateFrame(float dt) {
    if (!isVisible()) return false;
    m_fPauseTime += dt;
    if (m_bWaiting && m_fPauseTime <= m_fPauseLength) return false;
    m_fElapsed += dt;
    if (m_fElapsed <= m_fFrameDelay) return true;
    // Time beyond the delay is dropped, and a step moves at most one frame: with dt 0.04 the frame
    // changes at every third step, at 0.12 s.
    m_fElapsed = 0.0f;
    if (m_nFrame < m_nEndFrame && m_nFrame < getFrameCount()) {
        ++m_nFrame;
    } else {
        overFrameCount();
    }
    return true;
}

void DRUSpriteNode::overFrameCount() {
    m_fPauseTime = 0.0f;
    if (m_bLoop && (m_nRepeatCount > 0 || m_nRepeatCount == -1)) {
        m_bWaiting = true;
        m_nFrame = static_cast<std::uint16_t>(m_nLoopStart);
        // The first pass is not counted: a repeat count of 2 plays the range three times before
        // the callback.
        if (m_nRepeatCount > 0) --m_nRepeatCount;
        return;
    }
    m_bLoop = false;
    exe();
}

engine::Rect DRUSpriteNode::rectForSprite(float sx, float sy) {
    engine::Rect box = getBox();
    // A mirrored node has a negative scale, hence the absolute value. A width of 101 at scale 0.5
    // gives 50.5, cut to 50; with anchor 0.5 and position 100 the box starts at 75.
    float w = std::fabs(std::trunc(box.size.width * getScaleX() * sx));
    float h = std::fabs(std::trunc(box.size.height * getScaleY() * sy));
    const engine::Point& anchor = getAnchorPoint();
    const engine::Point& position = getPosition();
    return engine::Rect(position.x - anchor.x * w, position.y - anchor.y * h, w, h);
}
