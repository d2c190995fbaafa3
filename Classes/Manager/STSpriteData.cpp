// The parsed animation file: frame lookup and the avatar swap of shared frames.
#include "Manager/STSpriteData.h"

#include <algorithm>
#include <cstring>

#include "Manager/FrameNode.h"
#include "Manager/SpriteFrameSource.h"
#include "Manager/SpriteManager.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

// Holds an animation file's frames as shared nodes, each in a slot of m_vecFrame, and finds them
// by animation and position. The data works in one of two ways: addAni appends ready frames and
// fills the entry lists, or a frame source answers the counts and builds a node when its slot is
// first asked for. getFrameNode serves both: slotOf, then a build if needed, then an avatar swap
// when the frame's tag differs from m_nCurAvatar. Since the frames and the current avatar are
// shared, a change made for one user shows for the others.
STSpriteData::STSpriteData() = default;

STSpriteData::~STSpriteData() { dropFrames(); }

void STSpriteData::dropFrames() {
    for (FrameNode* frame : m_vecFrame) {
        if (frame) frame->release();
    }
    // The frames go first: their parts hold textures the source holds too.
    m_vecFrame.clear();
    m_vecEntry.clear();
    m_vecAniEnd.clear();
    m_source.reset();
}

STSpriteData* STSpriteData::SpriteData() {
    auto* data = new STSpriteData();
    data->autorelease();
    return data;
}

void STSpriteData::addAni(engine::Array* ani) {
    if (!ani || m_source) return;
    for (engine::Ref* object : *ani) {
        auto* frame = dynamic_cast<FrameNode*>(object);
        if (!frame) continue;
        frame->retain();
        m_vecEntry.push_back(static_cast<std::uint32_t>(m_vecFrame.size()));
        m_vecFrame.push_back(frame);
    }
    // With 3 frames added first and 2 after, the ends are 3 and 5. An empty array still adds an
    // animation, of 0 frames, so the indexes of later ones keep their place.
    m_vecAniEnd.push_back(static_cast<std::uint32_t>(m_vecEntry.size()));
}

void STSpriteData::setFileName(std::string_view name) {
    // getFileName picks the heap buffer whenever there is one, so a short name must drop that of
    // an earlier long one. The size is stored and no terminator written, so a name of 32
    // characters still fits inline.
    m_pLongFileName.reset();
    char* to = m_szFileName;
    if (name.size() > kInlineFileName) {
        m_pLongFileName = std::make_unique<char[]>(name.size());
        to = m_pLongFileName.get();
    }
    if (!name.empty()) std::memcpy(to, name.data(), name.size());
    m_nFileNameSize = static_cast<std::uint32_t>(name.size());
}

bool STSpriteData::loadFrameSource(engine::ByteBuffer* bytes, int hueType, int languageType) {
    // A new data object has nothing to drop.
    if (m_source || !m_vecFrame.empty() || !m_vecAniEnd.empty()) dropFrames();
    m_vecAvatarInfo.clear();
    m_source.emplace(bytes, hueType, languageType);
    if (!m_source->indexBytes()) {
        m_source.reset();
        m_bAvatarsInSource = false;
        return false;
    }
    m_bAvatarsInSource = true;
    return true;
}

void STSpriteData::setFrameSource(engine::ByteBuffer* bytes, SpriteFileIndex&& index, int hueType, int languageType) {
    // Must come before emplace, since dropFrames resets m_source as well.
    dropFrames();
    m_source.emplace(bytes, std::move(index), hueType, languageType);
    m_vecAvatarInfo.clear();
    m_bAvatarsInSource = true;
}

void STSpriteData::setFrameSource(engine::ByteBuffer* bytes, SpriteFileIndex&& index,
                                  SpriteFrameSource::SecondReader second) {
    dropFrames();
    m_source.emplace(bytes, std::move(index), second);
    m_vecAvatarInfo.clear();
    m_bAvatarsInSource = true;
}

const std::vector<AvatarInfo>& STSpriteData::getAvatarInfo() const {
    if (m_bAvatarsInSource) {
        // Cleared first, so the table is decoded once, even when it turns out empty.
        m_bAvatarsInSource = false;
        if (m_source) m_vecAvatarInfo = m_source->readAvatars();
    }
    return m_vecAvatarInfo;
}

void STSpriteData::addAvatarInfo(AvatarInfo info) {
    // Forces a pending decode now; done later, it would overwrite the record appended here.
    getAvatarInfo();
    m_vecAvatarInfo.push_back(std::move(info));
}

void STSpriteData::setAvatarInfo(std::vector<AvatarInfo> table) {
    m_bAvatarsInSource = false;
    m_vecAvatarInfo = std::move(table);
}

std::vector<const engine::Texture2D*> STSpriteData::heldTextures() const {
    return m_source ? m_source->heldTextures() : std::vector<const engine::Texture2D*>();
}

std::size_t STSpriteData::getBuiltFrameCount() const {
    return static_cast<std::size_t>(std::count_if(m_vecFrame.begin(), m_vecFrame.end(), [](FrameNode* f) { return f; }));
}

int STSpriteData::getAniCount() const {
    return m_source ? m_source->getAniCount() : static_cast<int>(m_vecAniEnd.size());
}

int STSpriteData::getFrameCount(int ani) const {
    if (ani < 0 || ani >= getAniCount()) return 0;
    if (m_source) return m_source->getEntryCount(ani);
    const std::uint32_t begin = ani == 0 ? 0 : m_vecAniEnd[static_cast<size_t>(ani) - 1];
    return static_cast<int>(m_vecAniEnd[static_cast<size_t>(ani)] - begin);
}

// The pointer goes into m_vecFrame itself, so that getFrameNode can store a built frame through
// it. It holds only until that vector is resized or cleared.
FrameNode** STSpriteData::slotOf(int ani, int frame) {
    if (ani < 0 || ani >= getAniCount() || frame < 0 || frame >= getFrameCount(ani)) return nullptr;
    if (m_source) {
        // The slots are spent only once a frame of the file is asked for.
        if (m_vecFrame.empty()) m_vecFrame.assign(m_source->getFrameCount(), nullptr);
        const int slot = m_source->entryFrame(ani, frame);
        return slot >= 0 && static_cast<std::size_t>(slot) < m_vecFrame.size() ? &m_vecFrame[static_cast<std::size_t>(slot)]
                                                                              : nullptr;
    }
    const std::uint32_t begin = ani == 0 ? 0 : m_vecAniEnd[static_cast<size_t>(ani) - 1];
    const std::uint32_t slot = m_vecEntry[begin + static_cast<std::uint32_t>(frame)];
    return slot < m_vecFrame.size() ? &m_vecFrame[slot] : nullptr;
}

FrameNode* STSpriteData::getFrameNode(int ani, int frame, std::uint8_t avatar) {
    if (avatar != kKeepAvatar) m_nCurAvatar = avatar;
    FrameNode** slot = slotOf(ani, frame);
    if (!slot) return nullptr;
    if (!*slot && m_source) {
        // The slot's distance from the start of m_vecFrame is the frame's number in the source.
        // The built node is stored without a retain here, and dropFrames later releases it. A null
        // result leaves the slot empty, so the next request tries again.
        const std::uint32_t index = static_cast<std::uint32_t>(slot - m_vecFrame.data());
        *slot = m_source->buildFrame(index);
    }
    FrameNode* node = *slot;
    if (!node) return nullptr;
    // The frame's tag records the avatar last applied to it, so the parts are left alone while
    // that is still the current one. With tag 0 and current avatar 2 the parts are swapped once
    // and the tag becomes 2.
    if (node->getTag() != m_nCurAvatar) changeFrameNodeAvtar(node);
    return node;
}

void STSpriteData::changeFrameNodeAvtar(FrameNode* frameNode) {
    if (!frameNode) return;
    // Set even when some part has no picture for this avatar, so the swap is not tried again at
    // every draw; such a part keeps the picture it has.
    frameNode->setTag(m_nCurAvatar);
    for (engine::Node* child : frameNode->getChildren()) showAvatar(dynamic_cast<engine::Sprite*>(child), m_nCurAvatar);
}

bool STSpriteData::showAvatar(engine::Sprite* part, int avatar) const {
    if (!part || avatar < 0) return false;
    int image = part->getTag();
    // A part whose image has no record (no table, or a short one) keeps its picture.
    const std::vector<AvatarInfo>& table = getAvatarInfo();
    if (image < 0 || static_cast<size_t>(image) >= table.size()) return false;
    const AvatarInfo& info = table[static_cast<size_t>(image)];
    if (avatar >= info.nCount || static_cast<size_t>(avatar) >= info.vecImageId.size()) return false;
    engine::Texture2D* texture =
        engine::TextureCache::getInstance().addImage(SpriteManager::picturePath(info.vecImageId[static_cast<size_t>(avatar)]));
    // Blend and rectangle are read before the texture changes and written back after it, so the
    // part keeps both whatever setTexture does to them.
    engine::BlendFunc blend = part->getBlendFunc();
    engine::Rect rect = part->getTextureRect();
    part->setTexture(texture);
    part->setTextureRect(rect);
    part->setBlendFunc(blend);
    return true;
}
