// The second animation cache and its archive source.
#include "Manager/DRUSpriteManager.h"

#include <cctype>
#include <limits>
#include <memory>
#include <vector>

#include "Manager/STSpriteData.h"
#include "Manager/SpriteFileReader.h"
#include "Manager/SpriteFrameSource.h"
#include "core/FileManager.h"
#include "core/ResourceManager.h"
#include "engine/base/ByteBuffer.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"

namespace {

// The assertion line names the reader's source the way the game's logs always have.
constexpr const char* kSourcePath = "Classes/DRULib/DRUSpriteManager";
constexpr int kAssertLine = 255;

// Only loadFile passes true. Lookups, removals and the purge pass false and must cope with null,
// so that they do not create a cache just to find it empty.
engine::Dictionary* cache(bool create) {
    static engine::Dictionary* dictionary = nullptr;
    if (!dictionary && create) {
        dictionary = engine::Dictionary::create();
        // The dictionary has to outlive the current frame's autorelease pool, and this reference
        // is never given back.
        dictionary->retain();
        // From now on the cache purge after each scene change trims this cache too.
        ResourceManager::getInstance()->addSpriteDataPurge(&DRUSpriteManager::removeUnusedSpriteData);
    }
    return dictionary;
}

} // namespace

STSpriteData* DRUSpriteManager::loadFile(const std::string& name, bool fromZip) {
    engine::Dictionary* dictionary = cache(true);
    // The key is the name alone: once a name is cached, fromZip no longer matters and the data
    // comes back as it was first loaded.
    if (auto* hit = static_cast<STSpriteData*>(dictionary->objectForKey(name))) return hit;
    engine::ByteBuffer* bytes = fromZip ? getCCDataFromZip(name) : FileManager::getData("Sprite/" + name);
    STSpriteData* data = STSpriteData::SpriteData();
    data->setFileName(name);
    data->setIsUseHue(true);
    SpriteFileIndex index;
    if (SpriteFileReader::index(bytes, index)) {
        SpriteFrameSource::SecondReader second;
        second.fromZip = fromZip;
        data->setFrameSource(bytes, std::move(index), second);
    } else {
        engine::logAssertFailed(kSourcePath, "loadFile", kAssertLine);
    }
    // The buffer arrived with one reference for this function, which is dropped whether or not the
    // index could be read.
    bytes->release();
    // Data from a failed read is stored as well, so a missing file is tried and logged once, not
    // at each call, until its entry is removed.
    dictionary->setObject(data, name);
    return data;
}

STSpriteData* DRUSpriteManager::cachedData(const std::string& name) {
    engine::Dictionary* dictionary = cache(false);
    return dictionary ? static_cast<STSpriteData*>(dictionary->objectForKey(name)) : nullptr;
}

int DRUSpriteManager::archiveOf(long long n) {
    if (n >= 1000 && n <= 1199) return 1;
    if (n >= 1200 && n <= 1399) return 2;
    if (n >= 1400 && n <= 1599) return 3;
    // Numbers above 9999 are caught here, so what falls through to the last line is below 1000,
    // negative, or from 4000 to 9999: 12000 gives 4, but 4500 gives 7.
    if ((n >= 1600 && n <= 2999) || n > 9999) return 4;
    if (n >= 3000 && n <= 3099) return 5;
    if (n >= 3100 && n <= 3999) return 6;
    return 7;
}

long long DRUSpriteManager::numberOf(const std::string& name) {
    // The leading number as the C library reads one: spaces, a sign, digits; held at the ends of
    // the range instead of overflowing.
    std::size_t i = 0;
    while (i < name.size() && std::isspace(static_cast<unsigned char>(name[i]))) ++i;
    bool negative = false;
    // The sign is stepped over in both cases, but only a minus is remembered.
    if (i < name.size() && (name[i] == '+' || name[i] == '-')) negative = name[i++] == '-';
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long value = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        const int digit = name[i] - '0';
        // The test comes before the multiplication, which could otherwise overflow. Once held at
        // the maximum, the value stays there for all further digits, and its negation still fits.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

std::string DRUSpriteManager::archivePath(int archive) {
    return ResourceManager::getExternalStorageRoot() + "Brookvale/Resources/QMD/Sprite/Sprite_" + std::to_string(archive) + ".zip";
}

engine::ByteBuffer* DRUSpriteManager::getCCDataFromZip(const std::string& name) {
    // The name "1250_3" has the number 1250, which lies in archive 2, so the entry read is
    // "Sprite_2/1250_3". A name without leading digits counts as 0 and is looked for in archive 7.
    const int archive = archiveOf(numberOf(name));
    const std::string entry = "Sprite_" + std::to_string(archive) + "/" + name;
    return FileManager::getCCDataFromZip(entry, archivePath(archive), true);
}

engine::Texture2D* DRUSpriteManager::getTexture2DFromZip(int number) {
    const int archive = archiveOf(number);
    const std::string entry = "Sprite_" + std::to_string(archive) + "/" + std::to_string(number) + ".png";
    return FileManager::getTextureFromZip(entry, archivePath(archive), true, false);
}

void DRUSpriteManager::removeUnusedSpriteData() {
    engine::Dictionary* dictionary = cache(false);
    if (!dictionary) return;
    for (const std::string& key : dictionary->allKeys()) {
        engine::Ref* data = dictionary->objectForKey(key);
        // A count of 1 means that the dictionary's own reference is the last one; data still used
        // by a node has more and stays.
        if (data && data->retainCount() == 1) dictionary->removeObjectForKey(key);
    }
}

void DRUSpriteManager::removeSpriteData(const std::string& name) {
    if (engine::Dictionary* dictionary = cache(false)) dictionary->removeObjectForKey(name);
}

void DRUSpriteManager::removeSpriteData(STSpriteData* data) {
    // The name is copied first, because removing the entry may destroy the data and, with it, the
    // string that serves as the key.
    if (data) removeSpriteData(std::string(data->getFileName()));
}

void DRUSpriteManager::AllDeleteData() {
    if (engine::Dictionary* dictionary = cache(false)) dictionary->removeAllObjects();
}

// Gives the unsigned reading of a signed byte: -56 becomes 200.
int DRUSpriteManager::getAreaCount(int n) { return n < 0 ? n + 256 : n; }

int DRUSpriteManager::getRGBA444(int) { return 1; }
