// The kept bytes and index of one animation file, from which its frame nodes are built the first
// time each is asked for: most frames of most files are never drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "Manager/SpriteFileReader.h"

class FrameNode;
namespace engine {
class ByteBuffer;
class Texture2D;
} // namespace engine

class SpriteFrameSource {
public:
    // Keeps a reference to `bytes`, which `index` describes (SpriteFileReader::index accepted them).
    // The hue type picks the part classes and the language type the text pictures, as at load.
    SpriteFrameSource(engine::ByteBuffer* bytes, SpriteFileIndex&& index, int hueType, int languageType);
    // The same with the index still to make from the bytes (indexBytes).
    SpriteFrameSource(engine::ByteBuffer* bytes, int hueType, int languageType);
    // The second reader's frames (DRUSpriteManager): every part a DRUBlendSprite, pictures without the
    // language shift and loaded as 16-bit RGBA (the prior pixel format put back), none at all for a
    // file read from an archive; a non-zero flag byte mirrors on bit 0 and blends additively on any
    // other bit; the parts' transforms are left to the first draw.
    struct SecondReader {
        bool fromZip = false; // the file came from an archive: its parts have no picture
    };
    SpriteFrameSource(engine::ByteBuffer* bytes, SpriteFileIndex&& index, SecondReader second);
    ~SpriteFrameSource();
    // Makes the index of the kept bytes in place (SpriteFileReader::index); false when the file is
    // refused, the index then empty.
    bool indexBytes() { return SpriteFileReader::index(m_pBytes, m_index); }
    SpriteFrameSource(const SpriteFrameSource&) = delete;
    SpriteFrameSource& operator=(const SpriteFrameSource&) = delete;

    std::size_t getFrameCount() const { return static_cast<std::size_t>(m_index.nFrameCount); }
    int getAniCount() const { return m_index.nAniCount; }
    // Entries of animation `ani` (in range).
    int getEntryCount(int ani) const { return SpriteFileReader::entryCountOf(m_pBytes, m_index, ani); }
    // The frame that entry `entry` of animation `ani` shows (both in range).
    int entryFrame(int ani, int entry) const { return SpriteFileReader::entryFrameAt(m_pBytes, m_index, ani, entry); }
    // The file's avatar table, decoded from the bytes.
    std::vector<AvatarInfo> readAvatars() const { return SpriteFileReader::avatarsOf(m_pBytes, m_index); }
    // Frame `frame`'s node with its part sprites and areas, holding one reference for the caller;
    // null when there is no such frame or its record cannot be read.
    FrameNode* buildFrame(std::size_t frame);
    // The pictures the file has looked up so far (each held while the file lives).
    std::vector<const engine::Texture2D*> heldTextures() const;

private:
    // The texture of image `image` of the file, looked up once per file and held.
    engine::Texture2D* textureOf(int image);

    engine::ByteBuffer* m_pBytes;                 // the file's bytes (retained)
    SpriteFileIndex m_index;                      // tables and frame offsets of m_pBytes
    int m_nHueType;                               // part classes, as SpriteManager's hue types
    int m_nLanguageType;                          // language the text pictures were chosen in
    bool m_bSecond = false;                       // built for the second reader
    bool m_bFromZip = false;                      // second reader, from an archive: no pictures
    struct ImageTexture {
        engine::Texture2D* texture = nullptr; // retained; null for a missing picture
        bool looked = false;                  // looked up already
    };
    std::vector<ImageTexture> m_vecTexture;       // per image, made at the first frame built
    // Frames are mostly first asked for in order: the frame after the last one built starts where
    // that one's record ended, with no walk from a kept offset.
    std::size_t m_nNextFrame = 0;
    std::uint32_t m_nNextFrameAt = SpriteFileReader::kNoRecord;
};
