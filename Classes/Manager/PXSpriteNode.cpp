// The animated sprite node: frame timing, drawing of shared frames and hit tests.
#include "Manager/PXSpriteNode.h"

#include <cmath>

#include "Manager/FrameNode.h"
#include "Manager/NodeFactory.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteManager.h"
#include "engine/scene/Sprite.h"

// Plays an animation by keeping an animation index, a frame index and an elapsed time, while the
// pictures stay in a retained STSpriteData that several nodes can share. The factories run an
// initialiser that ends in initWithSpriteData; update then moves the frame index, and draw fetches
// the shared frame for it, applies this node's hue and avatar, and visits it at once. Because the
// frames are shared, hue and avatar have to be applied just before the visit: another node may
// have changed them since the last draw.
PXSpriteNode* PXSpriteNode::spriteWithFile(const std::string& name) {
    return createInitialised<PXSpriteNode>([&](PXSpriteNode* n) { return n->initWithFile(name); });
}

PXSpriteNode* PXSpriteNode::createWithUseHue(const std::string& name) {
    return createInitialised<PXSpriteNode>([&](PXSpriteNode* n) { return n->initWithFileUseHue(name); });
}

PXSpriteNode* PXSpriteNode::createWithOnlyUseHue(const std::string& name) {
    return createInitialised<PXSpriteNode>([&](PXSpriteNode* n) { return n->initWithFileJustHue(name); });
}

PXSpriteNode* PXSpriteNode::spriteWithData(STSpriteData* data) {
    // Null is refused here, though initWithSpriteData itself accepts it and gives a node that
    // draws nothing.
    if (!data) return nullptr;
    return createInitialised<PXSpriteNode>([&](PXSpriteNode* n) { return n->initWithSpriteData(data, kFrameDelay); });
}

PXSpriteNode::~PXSpriteNode() {
    if (m_pSpriteData) m_pSpriteData->release();
}

bool PXSpriteNode::initWithFile(const std::string& name) {
    return initWithSpriteData(SpriteManager::loadFile(name, SpriteManager::kHueNone), kFrameDelay);
}

bool PXSpriteNode::initWithFileUseHue(const std::string& name) {
    return initWithSpriteData(SpriteManager::loadFile(name, SpriteManager::kHueWhiteAlpha), kFrameDelay);
}

bool PXSpriteNode::initWithFileAllHue(const std::string& name) {
    return initWithSpriteData(SpriteManager::loadFile(name, SpriteManager::kHueAll), kFrameDelay);
}

bool PXSpriteNode::initWithFileJustHue(const std::string& name) {
    return initWithSpriteData(SpriteManager::loadFile(name, SpriteManager::kHueButAdditive), kFrameDelay);
}

bool PXSpriteNode::initWithSpriteData(STSpriteData* data, float delay) {
    if (!init()) return false;
    m_fFrameDelay = delay;
    setSpriteData(data);
    initNode();
    return true;
}

void PXSpriteNode::initNode() {
    m_nSelectedAni = 0;
    m_nFrame = 0;
    m_fElapsed = 0.0f;
}

void PXSpriteNode::setSpriteData(STSpriteData* data) {
    if (data == m_pSpriteData) return;
    // Retained before the old data is released, so the new data survives even if the old one held
    // the last other reference to it.
    if (data) data->retain();
    if (m_pSpriteData) m_pSpriteData->release();
    m_pSpriteData = data;
}

int PXSpriteNode::getFrameCount() const {
    return m_pSpriteData ? m_pSpriteData->getFrameCount(m_nSelectedAni) : 0;
}

void PXSpriteNode::overFrameCount() { m_nFrame = 0; }

void PXSpriteNode::exe() {
    if (m_pTarget && m_pfnSelector) (m_pTarget->*m_pfnSelector)(this);
}

void PXSpriteNode::setSelectedAni(int ani) {
    if (ani == m_nSelectedAni) return;
    m_fElapsed = 0.0f;
    m_nSelectedAni = static_cast<std::uint16_t>(ani);
    m_nFrame = 0;
}

void PXSpriteNode::setFlipX(bool flip) {
    float s = std::fabs(getScaleX());
    setScaleX(flip ? -s : s);
}

void PXSpriteNode::setFlipY(bool flip) {
    float s = std::fabs(getScaleY());
    setScaleY(flip ? -s : s);
}

void PXSpriteNode::update(float dt) {
    // A hidden node gains no time, so it resumes at the same frame with the same part of the delay
    // used up.
    if (!isVisible()) return;
    m_fElapsed += dt;
    // The delay must be exceeded, not just reached: at 60 updates a second, 7 of them give 0.117 s
    // and the 8th 0.133 s, so a delay of 0.125 s steps at every 8th update.
    if (m_fElapsed <= m_fFrameDelay) return;
    // The excess is dropped: a step takes at least one delay, so the rate follows the frame rate.
    m_fElapsed = 0.0f;
    // With 3 frames, index 2 ends the run. Without data the count is 0 and the test is 0 >= -1, so
    // overFrameCount runs instead of an increment.
    if (m_nFrame >= getFrameCount() - 1) {
        overFrameCount();
    } else {
        ++m_nFrame;
    }
}

void PXSpriteNode::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    if (m_bIsUpdateEnable) {
        // Cleared before scheduling, so entering again does not schedule a second time unless
        // setIsUpdateEnable asks for it anew.
        m_bIsUpdateEnable = false;
        scheduleUpdate();
    }
}

void PXSpriteNode::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    if (!m_pSpriteData) return;
    int count = getFrameCount();
    // m_nFrame can be past the end after setSpriteData, which leaves it alone: index 5 of 3 frames
    // draws frame 2. A count of 0 gives -1, for which the lookup returns null.
    int frame = m_nFrame < count ? m_nFrame : count - 1;
    FrameNode* node = m_pSpriteData->getFrameNode(m_nSelectedAni, frame, m_nAvatarIdx);
    if (!node) return;
    if (m_pSpriteData->getIsUseHue()) node->setHue(m_fHue);
    node->visit(renderer, nodeToWorld);
}

FrameNode* PXSpriteNode::currentFrameNode() {
    if (!m_pSpriteData) return nullptr;
    // kKeepAvatar leaves the data's current avatar alone, so a hit test does not choose a picture
    // for the other users of the data.
    return m_pSpriteData->getFrameNode(m_nSelectedAni, m_nFrame, STSpriteData::kKeepAvatar);
}

engine::Rect PXSpriteNode::getBox() {
    FrameNode* node = currentFrameNode();
    if (!node || node->getChildren().empty()) return engine::Rect();
    return node->getChildren().front()->boundingBox();
}

bool PXSpriteNode::isTouch(engine::Point point) {
    FrameNode* node = currentFrameNode();
    if (!node) return false;
    std::optional<engine::Point> local = convertToNodeSpace(point);
    if (!local) return false;
    for (engine::Node* part : node->getChildren()) {
        engine::Size size = part->boundingBox().size;
        engine::Rect box(-size.width / 2.0f, -size.height / 2.0f, size.width, size.height);
        if (box.containsPoint(*local)) return true;
    }
    return false;
}

std::vector<engine::Rect> PXSpriteNode::getObjectAreas() {
    FrameNode* node = currentFrameNode();
    return node ? node->getObjectAreas() : std::vector<engine::Rect>();
}

std::vector<engine::Rect> PXSpriteNode::getAttackAreas() {
    FrameNode* node = currentFrameNode();
    return node ? node->getAttackAreas() : std::vector<engine::Rect>();
}

std::vector<engine::Rect> PXSpriteNode::getDamageAreas() {
    FrameNode* node = currentFrameNode();
    return node ? node->getDamageAreas() : std::vector<engine::Rect>();
}

void PXSpriteNode::setChangeAvatar(int tag, int avatar, engine::Node* node) {
    if (!node || !m_pSpriteData || avatar < 0) return;
    // Neither the current avatar nor a frame's tag changes here, so if `node` is a shared frame
    // the swap shows wherever that frame is drawn, until changeFrameNodeAvtar next gives the part
    // another picture.
    m_pSpriteData->showAvatar(dynamic_cast<engine::Sprite*>(node->getChildByTag(tag)), avatar);
}
