// The second reader and cache of the animation format: its own process-wide cache (apart from
// SpriteManager's), blend-sprite parts, and files read either from "Sprite/" or from one of seven
// zip archives on external storage chosen by the file's number. The running game never fills it;
// the cache purge trims it all the same.
#pragma once

#include <string>

class STSpriteData;

namespace engine {
class ByteBuffer;
class Texture2D;
} // namespace engine

class DRUSpriteManager {
public:
    DRUSpriteManager() = delete;

    // The cached data of the name, else the file parsed into the second cache: from its archive
    // when fromZip is set (its parts then have no pictures), from "Sprite/" + name otherwise.
    // Never null: a missing or damaged file gives data without animations and the assertion line.
    static STSpriteData* loadFile(const std::string& name, bool fromZip);
    static STSpriteData* cachedData(const std::string& name);

    // The archive (1-7) of a file number: 1000-1199 -> 1, 1200-1399 -> 2, 1400-1599 -> 3,
    // 1600-2999 and above 9999 -> 4, 3000-3099 -> 5, 3100-3999 -> 6, any other -> 7.
    static int archiveOf(long long number);
    // The number of a file name: its decimal value up to the first "_" (0 when it starts otherwise).
    static long long numberOf(const std::string& name);
    // "<external storage>Brookvale/Resources/QMD/Sprite/Sprite_<archive>.zip", the storage being
    // ResourceManager's root ("/sdcard/" unless a test sets its own).
    static std::string archivePath(int archive);

    // The entry "Sprite_<archive>/" + name of the name's archive, in a new buffer with one reference
    // for the caller (empty, never null, when it cannot be read: the archive reader checks sizes
    // and CRC and never reads past the archive).
    static engine::ByteBuffer* getCCDataFromZip(const std::string& name);
    // The picture "Sprite_<archive>/<number>.png" of the number's archive; null when missing.
    static engine::Texture2D* getTexture2DFromZip(int number);

    // Drops every entry only the second cache still holds; nothing when the cache was never made.
    static void removeUnusedSpriteData();
    static void removeSpriteData(const std::string& name);
    static void removeSpriteData(STSpriteData* data);
    static void AllDeleteData();
    // n + 256 for negative n, else n.
    static int getAreaCount(int n);
    static int getRGBA444(int n);
};
