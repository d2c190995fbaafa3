// The parsed animation file: frame lookup and the avatar swap of shared frames.
#include "Manager/STSpriteData.h"

#include <algorithm>

#include "Manager/FrameNode.h"
#include "Manager/SpriteFrameSource.h"
#include "Manager/SpriteManager.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

STSpriteData::STSpriteData() = default;

STSpriteData::~STSpriteData() {
    for (FrameNode* frame : m_vecFrame) {
        if (frame) frame->release();
    }
    // The frames go first: their parts hold textures the source holds too.
    m_vecFrame.clear();
    m_pSource.reset();
}

STSpriteData* STSpriteData::SpriteData() {
    auto* data = new STSpriteData();
    data->autorelease();
    return data;
}

void STSpriteData::addAni(engine::Array* ani) {
    if (!ani) return;
    for (engine::Ref* object : *ani) {
        auto* frame = dynamic_cast<FrameNode*>(object);
        if (!frame) continue;
        frame->retain();
        m_vecEntry.push_back(static_cast<std::uint32_t>(m_vecFrame.size()));
        m_vecFrame.push_back(frame);
    }
    m_vecAniEnd.push_back(static_cast<std::uint32_t>(m_vecEntry.size()));
}

void STSpriteData::setFrameSource(std::unique_ptr<SpriteFrameSource> source, std::vector<std::uint32_t> entries,
                                  std::vector<std::uint32_t> aniEnds) {
    for (FrameNode* frame : m_vecFrame) {
        if (frame) frame->release();
    }
    m_vecFrame.assign(source ? source->getFrameCount() : 0, nullptr);
    m_pSource = std::move(source);
    m_vecEntry = std::move(entries);
    m_vecAniEnd = std::move(aniEnds);
}

std::size_t STSpriteData::getBuiltFrameCount() const {
    return static_cast<std::size_t>(std::count_if(m_vecFrame.begin(), m_vecFrame.end(), [](FrameNode* f) { return f; }));
}

int STSpriteData::getAniCount() const { return static_cast<int>(m_vecAniEnd.size()); }

int STSpriteData::getFrameCount(int ani) const {
    if (ani < 0 || ani >= getAniCount()) return 0;
    const std::uint32_t begin = ani == 0 ? 0 : m_vecAniEnd[static_cast<size_t>(ani) - 1];
    return static_cast<int>(m_vecAniEnd[static_cast<size_t>(ani)] - begin);
}

FrameNode** STSpriteData::slotOf(int ani, int frame) {
    if (ani < 0 || ani >= getAniCount() || frame < 0 || frame >= getFrameCount(ani)) return nullptr;
    const std::uint32_t begin = ani == 0 ? 0 : m_vecAniEnd[static_cast<size_t>(ani) - 1];
    const std::uint32_t slot = m_vecEntry[begin + static_cast<std::uint32_t>(frame)];
    return slot < m_vecFrame.size() ? &m_vecFrame[slot] : nullptr;
}

FrameNode* STSpriteData::getFrameNode(int ani, int frame, std::uint8_t avatar) {
    if (avatar != kKeepAvatar) m_nCurAvatar = avatar;
    FrameNode** slot = slotOf(ani, frame);
    if (!slot) return nullptr;
    if (!*slot && m_pSource) {
        const std::uint32_t index = static_cast<std::uint32_t>(slot - m_vecFrame.data());
        *slot = m_pSource->buildFrame(index);
    }
    FrameNode* node = *slot;
    if (!node) return nullptr;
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
