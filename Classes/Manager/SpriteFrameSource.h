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
    SpriteFrameSource(engine::ByteBuffer* bytes, SpriteFileIndex index, int hueType, int languageType);
    ~SpriteFrameSource();
    SpriteFrameSource(const SpriteFrameSource&) = delete;
    SpriteFrameSource& operator=(const SpriteFrameSource&) = delete;

    std::size_t getFrameCount() const { return m_index.vecFrameAt.size(); }
    // Frame `frame`'s node with its part sprites and areas, holding one reference for the caller;
    // null when there is no such frame or its record cannot be read.
    FrameNode* buildFrame(std::size_t frame);

private:
    // The texture of image `image` of the file, looked up once per file and held.
    engine::Texture2D* textureOf(int image);

    engine::ByteBuffer* m_pBytes;                 // the file's bytes (retained)
    SpriteFileIndex m_index;                      // tables and frame offsets of m_pBytes
    int m_nHueType;                               // part classes, as SpriteManager's hue types
    int m_nLanguageType;                          // language the text pictures were chosen in
    struct ImageTexture {
        engine::Texture2D* texture = nullptr; // retained; null for a missing picture
        bool looked = false;                  // looked up already
    };
    std::vector<ImageTexture> m_vecTexture;       // per image, made at the first frame built
    SpriteFileFrameRecord m_record;               // the frame being built (kept to spare allocations)
};
