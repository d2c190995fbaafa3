// The animation reader and its process-wide cache: each file under "Sprite/" is parsed once into an
// STSpriteData whose shared frames every animated node of that file draws.
#pragma once

#include <functional>
#include <string>

#include "engine/base/ByteBuffer.h"

class STSpriteData;

class SpriteManager {
public:
    SpriteManager() = delete;

    // Part sprite classes, by the hue type given to loadFile.
    enum {
        kHueNone = 0,         // plain engine sprites
        kHueWhiteAlpha = 1,   // PXHueSprite
        kHueButAdditive = 2,  // plain sprites for additive parts, HueSprite for the rest
        kHueJust = 3,         // HueSprite
        kHueAll = 4,          // HueSprite
    };

    // The cached data of the file, whatever hue type it was first parsed with; otherwise parses
    // "Sprite/" + name and caches the result under the name. Never null: a missing or damaged file
    // gives data without animations (and a log line). The cache owns the data; holders retain it.
    static STSpriteData* loadFile(const std::string& name, int hueType);

    // Parses the bytes of an animation file into new, autoreleased data (not cached): the reader
    // behind loadFile, for tools, benchmarks and the fuzz target. The whole file is checked here;
    // the data keeps a reference to the bytes and builds each frame the first time it is asked for.
    static STSpriteData* parseData(engine::ByteBuffer* bytes, const std::string& name, int hueType);

    // The picture number a module shows in a language: a few pictures carry text and have
    // Japanese (+20000) and other-language (+10000) versions beside the Korean one.
    static int languagePicture(int picture, int languageType);
    // The file of a picture number: "Sprite/<number>.png".
    static std::string picturePath(int picture);

    // The cached data of a file, or null (no parsing).
    static STSpriteData* cachedData(const std::string& name);
    // Every cached file's name and data (memory reports).
    static void forEachCached(const std::function<void(const std::string& name, STSpriteData* data)>& visit);
    // Purges: by name, by data (its file name), the entries only the cache still holds, all.
    static void removeSpriteData(const std::string& name);
    static void removeSpriteData(STSpriteData* data);
    static void removeUnusedSpriteData();
    static void AllDeleteData();
};
