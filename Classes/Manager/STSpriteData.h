// One parsed animation file: animations made of shared frames, the avatar table and the file name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Manager/AvatarInfo.h"
#include "Manager/SpriteFrameSource.h"
#include "engine/base/Array.h"
#include "engine/base/Ref.h"

class FrameNode;
namespace engine {
class Sprite;
}

class STSpriteData : public engine::Ref {
public:
    // Avatar index that keeps the data's current avatar.
    static constexpr std::uint8_t kKeepAvatar = 255;

    // A new, empty, autoreleased data object.
    static STSpriteData* SpriteData();

    ~STSpriteData() override;

    virtual bool getIsUseHue() { return m_bIsUseHue; }
    virtual void setIsUseHue(bool use) { m_bIsUseHue = use; }

    // Appends an animation: an array of FrameNode (retained). Not for data given a frame source.
    void addAni(engine::Array* ani);
    // Takes the frames, animations and avatar table of a file loaded lazily from its kept bytes
    // (`index` describes them): a frame is built at its first use. Replaces whatever animations and
    // avatar table the data had. The hue type and language are the load's (SpriteFrameSource).
    void setFrameSource(engine::ByteBuffer* bytes, SpriteFileIndex&& index, int hueType, int languageType);
    void setFrameSource(engine::ByteBuffer* bytes, SpriteFileIndex&& index, SpriteFrameSource::SecondReader second);
    // Checks the whole file (SpriteFileReader::index) straight into a new frame source of the data;
    // false, with no animations and the bytes not kept, when the file is refused.
    bool loadFrameSource(engine::ByteBuffer* bytes, int hueType, int languageType);
    // How many distinct frames the data holds, and how many of them have been built so far.
    std::size_t getFrameSlotCount() const { return m_source ? m_source->getFrameCount() : m_vecFrame.size(); }
    std::size_t getBuiltFrameCount() const;
    int getAniCount() const;
    // Number of frames of an animation; 0 when there is no such animation.
    int getFrameCount(int ani) const;
    // The shared frame node at a position of an animation, with its parts showing the current
    // avatar. An avatar other than 255 first becomes the current avatar. Null when there is no such
    // animation or frame.
    FrameNode* getFrameNode(int ani, int frame, std::uint8_t avatar);
    // Points every part of the frame at the current avatar's picture of its image.
    void changeFrameNodeAvtar(FrameNode* frameNode);
    // Shows alternative picture `avatar` of the part's image (its tag), keeping the part's blend and
    // its cut of the picture. False, and the part unchanged, when the table has no such picture.
    bool showAvatar(engine::Sprite* part, int avatar) const;

    std::uint8_t getCurAvatar() const { return m_nCurAvatar; }
    const std::vector<AvatarInfo>& getAvatarInfo() const;
    void addAvatarInfo(AvatarInfo info);
    void setAvatarInfo(std::vector<AvatarInfo> table);
    std::string_view getFileName() const {
        return {m_pLongFileName ? m_pLongFileName.get() : m_szFileName, m_nFileNameSize};
    }
    // The pictures the data's frames hold so far (memory reports).
    std::vector<const engine::Texture2D*> heldTextures() const;
    int getSwapPartTag() const { return m_nSwapPartTag; }
    int getSwapAvatarIdx() const { return m_nSwapAvatarIdx; }
    void setFileName(std::string_view name);

protected:
    STSpriteData();
    // The slot of entry `frame` of animation `ani`, or null outside them.
    FrameNode** slotOf(int ani, int frame);

private:
    // Releases every frame, then the animations and the frame source.
    void dropFrames();

    bool m_bIsUseHue = false;                 // parsed with a hue type other than 0
    int m_nSwapPartTag = -1;                  // part tag of a single-part swap (never set)
    int m_nSwapAvatarIdx = -1;                // avatar of a single-part swap (never set)
    std::uint8_t m_nCurAvatar = 0;            // avatar the shared frames show
    // Animations as frame slots: animation a takes the entries of m_vecEntry from the end of the one
    // before it up to m_vecAniEnd[a]; each entry is an index into m_vecFrame, so a frame that
    // stands in several entries or animations is one node. With a frame source the source gives
    // the animations and their entries instead, and m_vecFrame is sized at the first frame asked.
    std::vector<std::uint32_t> m_vecEntry;
    std::vector<std::uint32_t> m_vecAniEnd;
    std::vector<FrameNode*> m_vecFrame;       // the frames (retained); null until built by m_source
    std::optional<SpriteFrameSource> m_source; // builds frames of a lazily loaded file
    // Per image, in image-list order; empty without a table. A file's table is decoded from its
    // bytes at the first use (m_bAvatarsInSource until then).
    mutable std::vector<AvatarInfo> m_vecAvatarInfo;
    mutable bool m_bAvatarsInSource = false;
    // The name given to loadFile, without "Sprite/": inline when it fits (the sample pack's names
    // all do), else on the heap.
    static constexpr std::size_t kInlineFileName = 32;
    std::uint32_t m_nFileNameSize = 0;
    char m_szFileName[kInlineFileName];
    std::unique_ptr<char[]> m_pLongFileName;
};
