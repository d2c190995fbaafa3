// Parsing animation files into shared frames: the hand-made file field by field, opacity, flags,
// areas, language pictures, part classes by hue type, avatar swaps, damaged files and the cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AnimTestSupport.h"
#include "Manager/FrameNode.h"
#include "Manager/HueSprite.h"
#include "core/LanguageMgr.h"
#include "Manager/PXHueSprite.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteManager.h"
#include "animation/AnimationWriter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace animwriter;
using engine::Point;

namespace {

// Log text that the damaged-file tests search for, so it has to stay in step with what
// SpriteManager writes.
constexpr const char* kAssertLine = "Classes/Manager/SpriteManager function:loadFile line:104";

AnimationFile handMade() { return animtest::handMadeFile(); }

// Gives each test its own folder with a "Sprite" directory, makes it the sole search root and sets
// language 0. The file search, language, animation cache and texture cache are shared by the whole
// process, so whatever a test changes there must be undone or emptied before the next one.
class SpriteManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() /
                 ("qm-anim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left under the same test name, since a
        // stray picture could make a missing-picture test pass or fail wrongly.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "Sprite");
        // Saved before the roots are replaced, because TearDown puts this list back.
        m_roots = engine::FileUtils::getInstance().getSearchRoots();
        engine::FileUtils::getInstance().setSearchRoots({m_root.string()});
        m_language = LanguageMgr::getInstance()->getLanguageType();
        LanguageMgr::getInstance()->setLanguageType(0);
    }
    void TearDown() override {
        // The order goes from users to used: first the cached animation data, then the objects
        // waiting in the pool, and last the textures their parts point to. The pool is drained by
        // hand because the member itself is destroyed only after TearDown has returned.
        SpriteManager::AllDeleteData();
        m_pool.drain();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchRoots(m_roots);
        LanguageMgr::getInstance()->setLanguageType(m_language);
        std::filesystem::remove_all(m_root);
    }
    // ASSERT leaves just this helper, not the calling test, so after a failed write the test runs
    // on and fails again further down.
    void writeAnimation(const std::string& name, const AnimationFile& file) {
        ASSERT_TRUE(writeFile((m_root / "Sprite" / name).string(), file));
    }
    // A small picture "Sprite/<number>.png" of w x h pixels.
    void writePicture(int number, int w = 64, int h = 64) {
        // Four bytes per pixel, all 255, give opaque white. The default 64 x 64 is big enough for
        // the hand-made cut, which starts at (1, 2) and reaches to (31, 42).
        std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4), 255);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), w, h, false));
        std::vector<std::uint8_t> png = image.encodePng();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a load can look for it.
        std::ofstream(m_root / "Sprite" / (std::to_string(number) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Goes straight to parseData, with no file on disk and no loadFile. Tests can therefore parse
    // different bytes again and again under the one name "test.ap" and get a new result each time.
    STSpriteData* parse(const std::vector<std::uint8_t>& bytes, int hueType = SpriteManager::kHueNone) {
        return animtest::withBuffer(
            bytes, [&](engine::ByteBuffer* b) { return SpriteManager::parseData(b, "test.ap", hueType); });
    }
    static std::string picturePath(const engine::Sprite* part) {
        return part->getTexture() ? part->getTexture()->getPath() : std::string("(none)");
    }
    // The cast gives null for a child that is not a sprite. Children follow the order of the parts
    // in the file, so i is also the part's index.
    static engine::Sprite* partOf(FrameNode* frame, size_t i) {
        return dynamic_cast<engine::Sprite*>(frame->getChildren().at(i));
    }

    engine::AutoreleasePool m_pool;
    std::filesystem::path m_root;
    std::vector<std::string> m_roots;
    int m_language = 0;
};

// The size check comes first because the subtraction is unsigned and would wrap for a tail longer
// than the text. Only the tail is compared, as the front of the path is the temporary folder.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST_F(SpriteManagerTest, HandMadeFileBecomesSharedFramesWithPlacedPartsAndAreas) {
    writePicture(11065); // picture 1065 carries text: English reads 11065
    writeAnimation("hand.ap", handMade());
    STSpriteData* data = SpriteManager::loadFile("hand.ap", SpriteManager::kHueNone);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getFileName(), "hand.ap");
    EXPECT_FALSE(data->getIsUseHue());
    ASSERT_EQ(data->getAniCount(), 1);
    ASSERT_EQ(data->getFrameCount(0), 2);
    FrameNode* frame = data->getFrameNode(0, 0, STSpriteData::kKeepAvatar);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(data->getFrameNode(0, 1, STSpriteData::kKeepAvatar), frame) << "both entries share one frame";
    // The frame's tag is the avatar it was last asked to show; the avatar test below sees it go to
    // 1 and 7.
    EXPECT_EQ(frame->getTag(), 0);
    EXPECT_EQ(frame->getAnchorPoint(), Point(0.5f, 0.5f));

    ASSERT_EQ(frame->getChildrenCount(), 1u);
    engine::Sprite* part = partOf(frame, 0);
    ASSERT_NE(part, nullptr);
    // The file's y runs down and the node's runs up, so 20 becomes -20. With the anchor at (0, 1),
    // the top left corner, the position still names the same corner as in the file.
    EXPECT_EQ(part->getPosition(), Point(10, -20));
    EXPECT_EQ(part->getAnchorPoint(), Point(0, 1));
    EXPECT_EQ(part->getTag(), 0) << "the image index's low 16 bits";
    // The alpha byte 0x53 has the high nibble 5, and 5 * 255 / 10 = 127.5 is cut to 127.
    EXPECT_EQ(part->getOpacity(), 127);
    EXPECT_TRUE(part->isFlipX());
    EXPECT_EQ(part->getBlendFunc(), engine::BlendFunc::additive());
    EXPECT_EQ(part->getTextureRect(), engine::Rect(1, 2, 30, 40));
    EXPECT_TRUE(endsWith(picturePath(part), "Sprite/11065.png")) << picturePath(part);

    // Areas are stored top-down from their top edge and turned into the node's y-up space.
    ASSERT_EQ(frame->getObjectAreas().size(), 1u);
    // The new y is -(y + height). Object: -(0 + 30) = -30. Damage: -(6 + 8) = -14. Attack: -(-5 +
    // 10) = -5, which equals the stored value only by chance of these numbers.
    EXPECT_EQ(frame->getFirstObjectArea(), engine::Rect(0, -30, 40, 30));
    EXPECT_EQ(frame->getAttackArea(0), engine::Rect(5, -5, 10, 10));
    EXPECT_EQ(frame->getDamageArea(0), engine::Rect(-5, -14, 7, 8));
    EXPECT_EQ(frame->getAttackArea(1), engine::Rect()) << "outside the list";
    EXPECT_EQ(frame->getObjectArea(1), engine::Rect()) << "outside the list";
    EXPECT_EQ(frame->getObjectArea(-1), engine::Rect());

    ASSERT_EQ(data->getAvatarInfo().size(), 1u);
    EXPECT_EQ(data->getAvatarInfo()[0].nCount, 2);
    EXPECT_EQ(data->getAvatarInfo()[0].vecImageId, (std::vector<std::int16_t>{2065, 3065}));
}

TEST_F(SpriteManagerTest, OpacityIsTheAlphaNibbleInTenthsAndOpaqueFromTenUp) {
    AnimationFile f = handMade();
    // Emptied first so that child n of the frame is the part with nibble n.
    f.frames[0].parts.clear();
    for (int n = 0; n < 16; ++n) {
        Part p;
        p.opacityTenths = static_cast<std::uint8_t>(n);
        p.alphaLowNibble = 0xF; // never read
        f.frames[0].parts.push_back(p);
    }
    STSpriteData* data = parse(encode(f));
    FrameNode* frame = data->getFrameNode(0, 0, STSpriteData::kKeepAvatar);
    ASSERT_NE(frame, nullptr);
    // Each value is n * 255 / 10 with the fraction dropped, for example 3 gives 76.5 and so 76.
    // Nibble 10 reaches 255 exactly, and 11 to 15 are held there instead of overflowing a byte.
    const int expected[16] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255, 255, 255, 255, 255, 255};
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(partOf(frame, static_cast<size_t>(n))->getOpacity(), expected[n]) << "nibble " << n;
    }
}

TEST_F(SpriteManagerTest, FlagBitsOtherThanMirrorAndAdditiveChangeNothing) {
    AnimationFile f = handMade();
    Part& p = f.frames[0].parts[0];
    p.mirror = false;
    p.additive = false;
    // 0xF6 sets each bit of the byte except the two in 0x09, mirror and additive, so a reader that
    // tested a wrong bit would turn one of the effects on.
    p.otherFlagBits = 0xF6;
    engine::Sprite* part = partOf(parse(encode(f))->getFrameNode(0, 0, STSpriteData::kKeepAvatar), 0);
    EXPECT_FALSE(part->isFlipX());
    EXPECT_NE(part->getBlendFunc(), engine::BlendFunc::additive());
}

TEST_F(SpriteManagerTest, TextPicturesFollowTheLanguage) {
    struct Case {
        int picture, language, expected;
    };
    // For a picture that carries text, language 10 keeps the number, 11 adds 20000 and the others
    // tried here add 10000. Pictures such as 1066 or 2010 carry none and keep their number in each
    // language tried.
    const Case cases[] = {
        {1065, 10, 1065}, {1065, 11, 21065}, {1065, 0, 11065}, {1065, 4, 11065}, {2032, 19, 12032},
        {1088, 11, 21088}, {1066, 11, 1066}, {1066, 0, 1066},  {2010, 10, 2010}, {2029, 0, 2029},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpriteManager::languagePicture(c.picture, c.language), c.expected) << c.picture << " " << c.language;
    }
    // Through a load: Japanese.
    LanguageMgr::getInstance()->setLanguageType(11);
    // No other picture is written, so a load that chose 1065 or 11065 would leave the part without
    // a texture and fail the path check.
    writePicture(21065);
    writeAnimation("jp.ap", handMade());
    engine::Sprite* part = partOf(SpriteManager::loadFile("jp.ap", 0)->getFrameNode(0, 0, STSpriteData::kKeepAvatar), 0);
    EXPECT_TRUE(endsWith(picturePath(part), "Sprite/21065.png")) << picturePath(part);
}

TEST_F(SpriteManagerTest, HueTypeChoosesThePartClassesAndTheFirstLoadWins) {
    AnimationFile f = handMade();
    // A copy and not a reference, because push_back below may move the parts in memory.
    Part plain = f.frames[0].parts[0];
    plain.additive = false;
    f.frames[0].parts.push_back(plain); // part 0 additive, part 1 not
    std::vector<std::uint8_t> bytes = encode(f);
    struct Case {
        int hueType;
        const char* additivePart;
        const char* plainPart;
    };
    // Type 1 turns both parts into PXHueSprite, and 3 and 4 turn both into HueSprite. Type 2 is
    // the mixed case: the additive part stays an ordinary sprite and just the other one takes the
    // hue.
    const Case cases[] = {
        {0, "sprite", "sprite"}, {1, "pxhue", "pxhue"}, {2, "sprite", "hue"}, {3, "hue", "hue"}, {4, "hue", "hue"},
    };
    // The first cast that succeeds decides, so an object that passed both would count as "pxhue".
    auto kind = [](engine::Node* n) {
        if (dynamic_cast<PXHueSprite*>(n)) return "pxhue";
        if (dynamic_cast<HueSprite*>(n)) return "hue";
        return "sprite";
    };
    for (const Case& c : cases) {
        STSpriteData* data = parse(bytes, c.hueType);
        FrameNode* frame = data->getFrameNode(0, 0, STSpriteData::kKeepAvatar);
        EXPECT_STREQ(kind(frame->getChildren()[0]), c.additivePart) << c.hueType;
        EXPECT_STREQ(kind(frame->getChildren()[1]), c.plainPart) << c.hueType;
        // The flag follows the requested type and not the parts, so type 2 reports true although
        // its additive part is a plain sprite.
        EXPECT_EQ(data->getIsUseHue(), c.hueType != 0);
        // A hue part keeps the additive blend; its source factor is the source alpha either way.
        EXPECT_EQ(partOf(frame, 0)->getBlendFunc(), engine::BlendFunc::additive()) << c.hueType;
    }

    writeAnimation("first.ap", f);
    STSpriteData* first = SpriteManager::loadFile("first.ap", SpriteManager::kHueNone);
    // The cache goes by file name alone. A later request with another hue type gets the object
    // from the first load, with its plain sprites, so the first caller settles the classes for
    // everyone.
    EXPECT_EQ(SpriteManager::loadFile("first.ap", SpriteManager::kHueAll), first);
    EXPECT_FALSE(first->getIsUseHue());
    EXPECT_STREQ(kind(first->getFrameNode(0, 0, 255)->getChildren()[1]), "sprite");
}

TEST_F(SpriteManagerTest, AvatarsSwapPicturesOfSharedFramesKeepingBlendAndCut) {
    // 11065 is what language 0 shows for image 1065 at load time; 2065 and 3065 are the pictures
    // for avatars 0 and 1.
    writePicture(11065);
    writePicture(2065);
    writePicture(3065);
    AnimationFile f = handMade();
    f.images.push_back(500); // a second image without alternatives
    // Cut from image index 1, the 500 just added, so the second part depends on an image that the
    // avatars do not change.
    f.modules.push_back(Module{Rect16{0, 0, 8, 8}, 1});
    Part other;
    other.moduleIndex = 1;
    f.frames[0].parts.push_back(other);
    // A second avatar record to go with the second image, left without pictures.
    f.avatars.push_back(AvatarRecord{});
    writePicture(500);
    writeAnimation("avatar.ap", f);
    STSpriteData* data = SpriteManager::loadFile("avatar.ap", 0);
    FrameNode* frame = data->getFrameNode(0, 0, STSpriteData::kKeepAvatar);
    engine::Sprite* part = partOf(frame, 0);
    engine::Sprite* plain = partOf(frame, 1);
    ASSERT_TRUE(endsWith(picturePath(part), "Sprite/11065.png"));

    // The swap happens inside the shared frame and the same pointer comes back, so everyone who
    // holds this frame sees the new pictures.
    EXPECT_EQ(data->getFrameNode(0, 0, 1), frame);
    EXPECT_EQ(data->getCurAvatar(), 1);
    EXPECT_EQ(frame->getTag(), 1);
    EXPECT_TRUE(endsWith(picturePath(part), "Sprite/3065.png")) << picturePath(part);
    // Blend and cut are checked again because giving a sprite another texture could easily reset
    // them to defaults.
    EXPECT_EQ(part->getBlendFunc(), engine::BlendFunc::additive());
    EXPECT_EQ(part->getTextureRect(), engine::Rect(1, 2, 30, 40));
    EXPECT_TRUE(endsWith(picturePath(plain), "Sprite/500.png")) << "no alternatives: kept";

    // 255 keeps the current avatar; an avatar past the alternatives leaves the part alone.
    data->getFrameNode(0, 1, STSpriteData::kKeepAvatar);
    EXPECT_TRUE(endsWith(picturePath(part), "Sprite/3065.png"));
    data->getFrameNode(0, 0, 7);
    // The tag takes the 7 even though the record has just two pictures and nothing was swapped, so
    // the tag alone does not tell which picture is showing.
    EXPECT_EQ(frame->getTag(), 7);
    EXPECT_TRUE(endsWith(picturePath(part), "Sprite/3065.png"));
    data->getFrameNode(0, 0, 0);
    // Avatar 0 means the first alternative, 2065, and not the picture from the load: 11065 does
    // not come back.
    EXPECT_TRUE(endsWith(picturePath(part), "Sprite/2065.png"));
}

TEST_F(SpriteManagerTest, FrameLookupOutsideTheAnimationsGivesNothing) {
    AnimationFile f = handMade();
    Animation empty;
    // A negative count still makes an animation, number 1 here, but one with no frames. That
    // separates an empty animation from numbers 2 and -1, which do not exist; all three give a
    // count of 0 and no frame.
    empty.declaredCount = -4;
    f.animations.push_back(empty);
    STSpriteData* data = parse(encode(f));
    ASSERT_EQ(data->getAniCount(), 2);
    EXPECT_EQ(data->getFrameCount(1), 0);
    EXPECT_EQ(data->getFrameNode(1, 0, 255), nullptr);
    EXPECT_EQ(data->getFrameCount(2), 0);
    EXPECT_EQ(data->getFrameCount(-1), 0);
    EXPECT_EQ(data->getFrameNode(2, 0, 255), nullptr);
    EXPECT_EQ(data->getFrameNode(-1, 0, 255), nullptr);
    EXPECT_EQ(data->getFrameNode(0, 2, 255), nullptr) << "beyond the last frame";
    EXPECT_EQ(data->getFrameNode(0, -1, 255), nullptr);
}

TEST_F(SpriteManagerTest, DamagedFilesGiveDataWithoutAnimationsAndTheAssertionLine) {
    const std::vector<std::uint8_t> bytes = encode(handMade());
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A new capture in each round, so that the count below belongs to this one parse.
        engine::LogCapture capture;
        STSpriteData* data = parse(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        // Even for zero bytes the caller gets an object and not null, so damage shows as an
        // animation count of 0.
        ASSERT_NE(data, nullptr) << n;
        EXPECT_EQ(data->getAniCount(), 0) << n;
        EXPECT_TRUE(data->getAvatarInfo().empty()) << n;
        EXPECT_EQ(capture.count(kAssertLine), 1u) << n << " of " << bytes.size() << " bytes";
    }
    // These files have their full length and fail on an index alone. Each index lies outside a
    // table with one record, so they take the refusal path that the cut files above do not reach.
    void (*damages[])(AnimationFile&) = {
        [](AnimationFile& f) { f.modules[0].imageIndex = 1; },
        [](AnimationFile& f) { f.frames[0].parts[0].moduleIndex = 5; },
        [](AnimationFile& f) { f.animations[0].entries[0].frameIndex = 1; },
    };
    for (auto damage : damages) {
        AnimationFile f = handMade();
        damage(f);
        engine::LogCapture capture;
        EXPECT_EQ(parse(encode(f))->getAniCount(), 0);
        EXPECT_EQ(capture.count(kAssertLine), 1u);
    }
    // A missing file gives no bytes: the same line, empty data, cached like any other.
    engine::LogCapture capture;
    STSpriteData* missing = SpriteManager::loadFile("nowhere.ap", 0);
    EXPECT_EQ(missing->getAniCount(), 0);
    EXPECT_TRUE(capture.contains(kAssertLine));
    // The failed load keeps its cache entry, so asking again returns the same empty object.
    EXPECT_EQ(SpriteManager::loadFile("nowhere.ap", 0), missing);
}

TEST_F(SpriteManagerTest, MissingPicturesGivePartsWithoutTexture) {
    // Two files with the same contents, and no picture written for either of them.
    writeAnimation("nopicture.ap", handMade());
    writeAnimation("nopicture2.ap", handMade());
    engine::LogCapture capture;
    STSpriteData* data = SpriteManager::loadFile("nopicture.ap", SpriteManager::kHueAll);
    engine::Sprite* part = partOf(data->getFrameNode(0, 0, 255), 0);
    EXPECT_EQ(part->getTexture(), nullptr);
    // The cut comes from the module record, so it is set even when there is no texture to apply it
    // to.
    EXPECT_EQ(part->getTextureRect(), engine::Rect(1, 2, 30, 40));
    // How many lines one miss writes is left open; the second load is compared with this number.
    size_t lines = capture.count("Sprite/11065.png");
    EXPECT_GE(lines, 1u);
    // Another file cut from the same missing picture neither searches for it nor logs it again.
    STSpriteData* other = SpriteManager::loadFile("nopicture2.ap", SpriteManager::kHueNone);
    EXPECT_EQ(partOf(other->getFrameNode(0, 0, 255), 0)->getTexture(), nullptr);
    EXPECT_EQ(capture.count("Sprite/11065.png"), lines);
}

// In these rectangles x marks the kind (1 object, 2 attack, 3 damage) and y the order of arrival
// within it. The kinds are added interleaved, so an object area that arrives after attack and
// damage areas must not shift or mix theirs.
TEST(FrameNodeAreas, EachKindKeepsItsOwnOrderWhateverOrderTheyArrive) {
    engine::AutoreleasePool pool;
    FrameNode* frame = FrameNode::frameNode();
    frame->addDamageArea(engine::Rect(3, 0, 1, 1));
    frame->addObjectArea(engine::Rect(1, 0, 1, 1));
    frame->addAttackArea(engine::Rect(2, 0, 1, 1));
    frame->addObjectArea(engine::Rect(1, 1, 1, 1));
    frame->addDamageArea(engine::Rect(3, 1, 1, 1));
    frame->addAttackArea(engine::Rect(2, 1, 1, 1));
    using Areas = std::vector<engine::Rect>;
    EXPECT_EQ(frame->getObjectAreas(), (Areas{{1, 0, 1, 1}, {1, 1, 1, 1}}));
    EXPECT_EQ(frame->getAttackAreas(), (Areas{{2, 0, 1, 1}, {2, 1, 1, 1}}));
    EXPECT_EQ(frame->getDamageAreas(), (Areas{{3, 0, 1, 1}, {3, 1, 1, 1}}));
    EXPECT_EQ(frame->getFirstObjectArea(), engine::Rect(1, 0, 1, 1));
    EXPECT_EQ(frame->getAttackArea(1), engine::Rect(2, 1, 1, 1));
    EXPECT_EQ(frame->getDamageArea(1), engine::Rect(3, 1, 1, 1));
    EXPECT_EQ(frame->getDamageArea(2), engine::Rect()) << "outside the list";
}

TEST_F(SpriteManagerTest, PurgeDropsOnlyDataNobodyElseHolds) {
    writeAnimation("kept.ap", handMade());
    writeAnimation("dropped.ap", handMade());
    STSpriteData* kept = SpriteManager::loadFile("kept.ap", 0);
    SpriteManager::loadFile("dropped.ap", 0);
    // Gives the test a reference of its own on top of the cache's, which is what should protect
    // this entry from the purge.
    kept->retain();
    // Must come before the purge: references still waiting in the pool would count as holders, and
    // "dropped.ap" could survive.
    m_pool.drain();
    SpriteManager::removeUnusedSpriteData();
    EXPECT_EQ(SpriteManager::cachedData("kept.ap"), kept);
    EXPECT_EQ(SpriteManager::cachedData("dropped.ap"), nullptr);
    // Removing by name of the object, unlike the purge, takes the entry out of the cache even
    // while somebody holds the data.
    SpriteManager::removeSpriteData(kept);
    EXPECT_EQ(SpriteManager::cachedData("kept.ap"), nullptr);
    // Balances the retain above. It comes last because the pointer must not be used once this
    // reference is gone.
    kept->release();
}
