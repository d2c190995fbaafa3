// Loading animation files: the whole file checked once, its bytes and index kept for the frames to
// be built at first use, the avatar table; the process-wide cache of loaded files.
#include "Manager/SpriteManager.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "Manager/STSpriteData.h"
#include "Manager/SpriteFileReader.h"
#include "Manager/SpriteFrameSource.h"
#include "core/FileManager.h"
#include "core/LanguageMgr.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"

namespace {

// The assertion line names the reader's source the way the game's logs always have.
constexpr const char* kSourcePath = "Classes/Manager/SpriteManager";
constexpr int kAssertLine = 104;

engine::Dictionary* cache(bool create) {
    static engine::Dictionary* dictionary = nullptr;
    if (!dictionary && create) {
        dictionary = engine::Dictionary::create();
        dictionary->retain();
    }
    return dictionary;
}

} // namespace

int SpriteManager::languagePicture(int picture, int languageType) {
    static const int kTextPictures[] = {1065, 1081, 1082, 1083, 1084, 1088, 2010, 2028, 2030, 2031, 2032};
    if (languageType == 10) return picture; // Korean: the pictures as they are
    for (int p : kTextPictures) {
        if (p == picture) return picture + (languageType == 11 ? 20000 : 10000);
    }
    return picture;
}

std::string SpriteManager::picturePath(int picture) {
    // Built by hand: formatting through printf costs more than the cache lookup it feeds.
    char digits[16];
    std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, picture);
    std::string path;
    path.reserve(static_cast<size_t>(end.ptr - digits) + 11);
    path.append("Sprite/").append(digits, end.ptr).append(".png");
    return path;
}

STSpriteData* SpriteManager::parseData(engine::ByteBuffer* bytes, const std::string& name, int hueType) {
    STSpriteData* data = STSpriteData::SpriteData();
    data->setFileName(name);
    data->setIsUseHue(hueType != kHueNone);
    // The whole file is checked now, so a damaged one is refused whole and creates nothing; its
    // frames are built from the kept bytes when first asked for.
    if (!data->loadFrameSource(bytes, hueType, LanguageMgr::getInstance()->getLanguageType())) {
        engine::logAssertFailed(kSourcePath, "loadFile", kAssertLine);
    }
    return data;
}

STSpriteData* SpriteManager::loadFile(const std::string& name, int hueType) {
    engine::Dictionary* dictionary = cache(true);
    if (auto* hit = static_cast<STSpriteData*>(dictionary->objectForKey(name))) return hit;
    engine::ByteBuffer* bytes = FileManager::getData("Sprite/" + name);
    STSpriteData* data = parseData(bytes, name, hueType);
    bytes->release();
    dictionary->setObject(data, name);
    return data;
}

void SpriteManager::forEachCached(const std::function<void(const std::string&, STSpriteData*)>& visit) {
    engine::Dictionary* dictionary = cache(false);
    if (!dictionary) return;
    for (const auto& [name, object] : *dictionary) visit(name, static_cast<STSpriteData*>(object));
}

STSpriteData* SpriteManager::cachedData(const std::string& name) {
    engine::Dictionary* dictionary = cache(false);
    return dictionary ? static_cast<STSpriteData*>(dictionary->objectForKey(name)) : nullptr;
}

void SpriteManager::removeSpriteData(const std::string& name) {
    if (engine::Dictionary* dictionary = cache(false)) dictionary->removeObjectForKey(name);
}

void SpriteManager::removeSpriteData(STSpriteData* data) {
    if (data) removeSpriteData(std::string(data->getFileName()));
}

void SpriteManager::removeUnusedSpriteData() {
    engine::Dictionary* dictionary = cache(false);
    if (!dictionary) return;
    for (const std::string& key : dictionary->allKeys()) {
        engine::Ref* data = dictionary->objectForKey(key);
        if (data && data->retainCount() == 1) dictionary->removeObjectForKey(key);
    }
}

void SpriteManager::AllDeleteData() {
    if (engine::Dictionary* dictionary = cache(false)) dictionary->removeAllObjects();
}
