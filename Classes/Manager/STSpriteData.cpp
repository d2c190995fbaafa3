// The parsed animation file: frame lookup and the avatar swap of shared frames.
#include "Manager/STSpriteData.h"

#include "Manager/FrameNode.h"
#include "Manager/SpriteManager.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

STSpriteData::STSpriteData() : m_pArrAni(engine::Array::create()) { m_pArrAni->retain(); }

STSpriteData::~STSpriteData() {
    m_pArrAni->removeAllObjects();
    m_pArrAni->release();
}

STSpriteData* STSpriteData::SpriteData() {
    auto* data = new STSpriteData();
    data->autorelease();
    return data;
}

void STSpriteData::addAni(engine::Array* ani) {
    if (ani) m_pArrAni->addObject(ani);
}

int STSpriteData::getAniCount() const { return static_cast<int>(m_pArrAni->count()); }

int STSpriteData::getFrameCount(int ani) const {
    if (ani < 0 || ani >= getAniCount()) return 0;
    auto* frames = static_cast<engine::Array*>(m_pArrAni->objectAtIndex(static_cast<size_t>(ani)));
    return static_cast<int>(frames->count());
}

FrameNode* STSpriteData::getFrameNode(int ani, int frame, std::uint8_t avatar) {
    if (avatar != kKeepAvatar) m_nCurAvatar = avatar;
    if (ani < 0 || ani >= getAniCount() || frame < 0) return nullptr;
    auto* frames = static_cast<engine::Array*>(m_pArrAni->objectAtIndex(static_cast<size_t>(ani)));
    if (static_cast<size_t>(frame) >= frames->count()) return nullptr;
    auto* node = static_cast<FrameNode*>(frames->objectAtIndex(static_cast<size_t>(frame)));
    if (node->getTag() != m_nCurAvatar) changeFrameNodeAvtar(node);
    return node;
}

void STSpriteData::changeFrameNodeAvtar(FrameNode* frameNode) {
    if (!frameNode) return;
    frameNode->setTag(m_nCurAvatar);
    for (engine::Node* child : frameNode->getChildren()) showAvatar(dynamic_cast<engine::Sprite*>(child), m_nCurAvatar);
}

bool STSpriteData::showAvatar(engine::Sprite* part, int avatar) const {
    if (!part || avatar < 0) return false;
    int image = part->getTag();
    // A part whose image has no record (no table, or a short one) keeps its picture.
    if (image < 0 || static_cast<size_t>(image) >= m_vecAvatarInfo.size()) return false;
    const AvatarInfo& info = m_vecAvatarInfo[static_cast<size_t>(image)];
    if (avatar >= info.nCount || static_cast<size_t>(avatar) >= info.vecImageId.size()) return false;
    engine::Texture2D* texture =
        engine::TextureCache::getInstance().addImage(SpriteManager::picturePath(info.vecImageId[static_cast<size_t>(avatar)]));
    engine::BlendFunc blend = part->getBlendFunc();
    engine::Rect rect = part->getTextureRect();
    part->setTexture(texture);
    part->setTextureRect(rect);
    part->setBlendFunc(blend);
    return true;
}
