// The interface animation node: a PXSpriteNode that its owner advances (updateFrame) and that plays
// a frame range of its animation once, a number of times or forever, firing the end callback when
// no repeat is left.
#pragma once

#include <string>

#include "Manager/PXSpriteNode.h"

class DRUSpriteNode : public PXSpriteNode {
public:
    static constexpr float kFrameDelay = 0.1f;

    // The node over SpriteManager::loadFile(name, useHue ? 1 : 0), anchor (0.5, 0.5), 0.1 s a
    // frame; null when the init fails.
    static DRUSpriteNode* spriteWithFile(const std::string& name, bool useHue);

    DRUSpriteNode() = default;

    virtual bool initWithFile(const std::string& name, bool useHue);
    using PXSpriteNode::initWithFile;

    // Restarts the range at frame 0 when the animation changes; the loop settings stay.
    void setSelectedAni(int ani) override;
    // Loop flag and repeats (-1: endless); the loop start only when looping; the end frame, or the
    // selected animation's last frame for -1. Select the animation first.
    void setLoop(bool loop, int repeatCount, int loopStartFrame, int endFrame);
    // One step of the owner's frame: false while hidden or waiting between repeats, else true.
    bool updateFrame(float dt);
    // End of the range: a repeat when one is left, else the end callback (at every further step).
    void overFrameCount() override;

    // The node's box scaled by its scale and (sx, sy), placed by its position and anchor in the
    // parent's space; width and height made whole and positive.
    engine::Rect rectForSprite(float sx, float sy);

    bool isLoop() const { return m_bLoop; }
    bool isWaiting() const { return m_bWaiting; }
    int getLoopStartFrame() const { return m_nLoopStart; }
    int getEndFrame() const { return m_nEndFrame; }
    int getRepeatCount() const { return m_nRepeatCount; }
    float getPauseTime() const { return m_fPauseTime; }

private:
    bool m_bLoop = false;        // the range repeats
    bool m_bWaiting = false;     // set at the first repeat: later steps wait for the pause length
    int m_nLoopStart = 0;        // frame a repeat starts at
    int m_nEndFrame = 0;         // last frame of the range
    int m_nRepeatCount = 0;      // repeats left; -1 endless
    float m_fPauseTime = 0.0f;   // seconds since the range last ended
    float m_fPauseLength = 0.0f; // wait before a repeat (nothing sets it)
};
