// An animated node that plays one animation of a parsed animation file: it draws the file's shared
// frame of its current animation and frame in its own transform, steps one frame per fixed delay,
// calls an end hook at the last frame and answers hit tests from the current frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

class FrameNode;
class STSpriteData;

class PXSpriteNode : public engine::Node {
public:
    static constexpr float kFrameDelay = 0.125f;

    // Hue type 0, 1 and 2 of the animation reader, and an existing data object.
    static PXSpriteNode* spriteWithFile(const std::string& name);
    static PXSpriteNode* createWithUseHue(const std::string& name);
    static PXSpriteNode* createWithOnlyUseHue(const std::string& name);
    static PXSpriteNode* spriteWithData(STSpriteData* data);

    PXSpriteNode() = default;
    ~PXSpriteNode() override;

    virtual bool getIsUpdateEnable() const { return m_bIsUpdateEnable; }
    virtual void setIsUpdateEnable(bool enable) { m_bIsUpdateEnable = enable; }
    virtual std::uint8_t getAvatarIdx() const { return m_nAvatarIdx; }
    virtual void setAvatarIdx(std::uint8_t avatar) { m_nAvatarIdx = avatar; }

    // Hooks of the frame step: nothing calls the first; the second runs when the last frame has
    // been shown for its delay (the base loops back to frame 0).
    virtual void didIncreaseFrameCount() {}
    virtual void overFrameCount();

    // Initialisers over SpriteManager::loadFile with hue types 0, 1, 4 and 2; each ends in
    // initWithSpriteData with the 0.125 s delay.
    virtual bool initWithFile(const std::string& name);
    virtual bool initWithFileUseHue(const std::string& name);
    virtual bool initWithFileAllHue(const std::string& name);
    virtual bool initWithFileJustHue(const std::string& name);
    virtual bool initWithSpriteData(STSpriteData* data, float delay);
    // Animation, frame and elapsed time back to 0.
    void initNode();

    // Mirrors by the sign of the scale.
    virtual void setFlipX(bool flip);
    virtual void setFlipY(bool flip);
    bool isFlipX() const { return getScaleX() < 0.0f; }
    bool isFlipY() const { return getScaleY() < 0.0f; }

    // Calls the end callback (m_pTarget, m_pfnSelector) with this node, when a target is set.
    virtual void exe();
    // True when the world point lies in a box of the current frame's parts, each box the part's
    // size centred on the node's origin.
    virtual bool isTouch(engine::Point point);
    // The bounding box of the current frame's first part in frame space; zero without parts.
    virtual engine::Rect getBox();
    // Restarts at frame 0 when the animation changes; nothing when it is the playing one.
    virtual void setSelectedAni(int ani);

    // Area lists of the current frame (empty without a frame).
    std::vector<engine::Rect> getObjectAreas();
    std::vector<engine::Rect> getAttackAreas();
    std::vector<engine::Rect> getDamageAreas();

    // Replaces the parsed file (retains the new one, releases the old).
    void setSpriteData(STSpriteData* data);
    STSpriteData* getSpriteData() const { return m_pSpriteData; }
    float getFrameDelay() const { return m_fFrameDelay; }
    float getElapsed() const { return m_fElapsed; }
    // Frames of the playing animation.
    int getFrameCount() const;

    // On the child of `node` tagged `tag`, shows alternative picture `avatar` of that child's image.
    void setChangeAvatar(int tag, int avatar, engine::Node* node);

    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    engine::Ref* m_pTarget = nullptr;              // end-callback target; null: no callback
    engine::NodeSelector m_pfnSelector = nullptr;  // end-callback member, called with this node
    float m_fHue = 0.0f;                           // hue handed to hue frames at each draw
    std::uint16_t m_nSelectedAni = 0;              // the playing animation
    std::uint16_t m_nFrame = 0;                    // the current frame in it

protected:
    // The current frame as stored (not clamped), drawn with the data's current avatar.
    FrameNode* currentFrameNode();

    bool m_bIsUpdateEnable = false;        // schedule the update once the node has entered
    std::uint8_t m_nAvatarIdx = 255;       // avatar for drawing; 255 keeps the data's
    STSpriteData* m_pSpriteData = nullptr; // the parsed file (retained)
    float m_fElapsed = 0.0f;               // seconds since the last frame step
    float m_fFrameDelay = kFrameDelay;     // seconds per frame
};
