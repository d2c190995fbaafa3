// The library's extras: the second animation cache (archive choice, apart from the first cache,
// trimmed by the cache purge, archives read through the bounded zip reader), its blend node, the
// masked sprite and the render texture, drawn on a real headless context.
#include <gtest/gtest.h>
#include <zip.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "DRULib/DRURenderTexture.h"
#include "DRULib/MaskedSprite.h"
#include "Manager/DRUBlendSprite.h"
#include "Manager/DRUBlendSpriteNode.h"
#include "Manager/DRUSpriteManager.h"
#include "Manager/FrameNode.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteManager.h"
#include "RenderTestSupport.h"
#include "animation/AnimationWriter.h"
#include "core/ResourceManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace fs = std::filesystem;
using engine::Point;
using rtest::rgba;

namespace {

// A file name leads to an archive in two steps: numberOf reads the number at its start, and
// archiveOf maps that to an archive. For example 3050.ap gives 3050, which gives archive 5. A name
// without a leading number gives 0 and so ends in archive 7.
TEST(DRUSpriteManagerArchive, FileNumbersPickTheirArchive) {
    // The values sit on both sides of each limit, such as 1199 and 1200. Archives 4 and 7 serve
    // more than one range: 4 takes 1600 to 2999 and again from 10000 up, 7 takes what is below
    // 1000 and 4000 to 9999.
    const struct {
        long long number;
        int archive;
    } cases[] = {
        {999, 7},  {1000, 1}, {1199, 1}, {1200, 2}, {1399, 2}, {1400, 3}, {1599, 3},   {1600, 4},
        {2999, 4}, {3000, 5}, {3099, 5}, {3100, 6}, {3999, 6}, {4000, 7}, {9999, 7},   {10000, 4},
        {0, 7},    {-5, 7},   {std::numeric_limits<long long>::max(), 4},
    };
    for (const auto& c : cases) EXPECT_EQ(DRUSpriteManager::archiveOf(c.number), c.archive) << c.number;

    // Digits count only at the start of the name, a minus sign is accepted, and a number too large
    // for long long stops at its maximum instead of wrapping round.
    const struct {
        const char* name;
        long long number;
    } names[] = {
        {"1600_Field.ap", 1600}, {"3050.ap", 3050}, {"Field_1600.ap", 0}, {"", 0},
        {"-12_x.ap", -12},       {"99999999999999999999999_x.ap", std::numeric_limits<long long>::max()},
    };
    for (const auto& n : names) EXPECT_EQ(DRUSpriteManager::numberOf(n.name), n.number) << n.name;

    ResourceManager::setExternalStorageRoot("/sdcard/");
    EXPECT_EQ(DRUSpriteManager::archivePath(4), "/sdcard/Brookvale/Resources/QMD/Sprite/Sprite_4.zip");
    // A count of -1 comes back as 255, while 7 stays 7.
    EXPECT_EQ(DRUSpriteManager::getAreaCount(-1), 255);
    EXPECT_EQ(DRUSpriteManager::getAreaCount(7), 7);
    EXPECT_EQ(DRUSpriteManager::getRGBA444(0), 1);
}

// A folder of pictures, an animation file and the archives, used as the only asset root and as
// external storage.
class SpriteExtrasTest : public rtest::GLTest {
protected:
    // The base class goes first because the tests need its GL context. A failed assertion in here
    // makes the test framework skip the test body, but TearDown still runs.
    void SetUp() override {
        rtest::GLTest::SetUp();
        root = fs::path(rtest::makeTempDir());
        fs::create_directories(root / "Sprite");
        savedRoots = engine::FileUtils::getInstance().getSearchRoots();
        engine::FileUtils::getInstance().setSearchRoots({root.string()});
        // The path of an archive is appended directly to this root, so the root has to end with a
        // slash.
        ResourceManager::setExternalStorageRoot(root.string() + "/");
        // Picture 4200: left half red, right half blue, 16 x 8.
        std::vector<std::uint8_t> px(16 * 8 * 4);
        // Pixels are stored row by row, so i % 16 is the column: columns 0 to 7 become red and 8
        // to 15 blue. Two colours let a test tell position and mirroring from the picture alone.
        for (int i = 0; i < 16 * 8; ++i) {
            const bool left = i % 16 < 8;
            px[static_cast<size_t>(i * 4)] = left ? 255 : 0;
            px[static_cast<size_t>(i * 4 + 2)] = left ? 0 : 255;
            px[static_cast<size_t>(i * 4 + 3)] = 255;
        }
        rtest::writeFile((root / "Sprite" / "4200.png").string(), rtest::encodePng(px, 16, 8));
        ASSERT_TRUE(animwriter::writeFile((root / "Sprite" / "extra.ap").string(), file()));
    }
    // Caches, pool and textures are emptied before the base class runs its own TearDown, because
    // releasing a texture needs the GL context. The pixel format, search roots and storage root
    // are settings of the process and are put back for later tests.
    void TearDown() override {
        DRUSpriteManager::AllDeleteData();
        SpriteManager::AllDeleteData();
        m_pool->drain();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        engine::FileUtils::getInstance().setSearchRoots(savedRoots);
        ResourceManager::setExternalStorageRoot("/sdcard/");
        fs::remove_all(root);
        rtest::GLTest::TearDown();
    }
    // Animation 0: two frames, the picture at the centre, then 20 points higher. Animation 1: one
    // frame whose part is mirrored and additive.
    static animwriter::AnimationFile file() {
        animwriter::AnimationFile f;
        f.images = {4200};
        f.modules.push_back(animwriter::Module{animwriter::Rect16{0, 0, 16, 8}, 0});
        animwriter::Frame low, high, flagged;
        low.parts.push_back(animwriter::centredPart(0, 16, 8));
        animwriter::Part up = animwriter::centredPart(0, 16, 8);
        // In the file y grows downwards, so taking 20 away raises the part.
        up.y = static_cast<std::int16_t>(up.y - 20);
        high.parts.push_back(up);
        animwriter::Part both = animwriter::centredPart(0, 16, 8);
        both.mirror = true;
        both.additive = true;
        flagged.parts.push_back(both);
        f.frames = {low, high, flagged};
        animwriter::Animation walk;
        // The first entry keeps its default frame index and shows the low frame; the second is
        // pointed at the high one.
        walk.entries.resize(2);
        walk.entries[1].frameIndex = 1;
        animwriter::Animation flags;
        flags.entries.resize(1);
        flags.entries[0].frameIndex = 2;
        f.animations = {walk, flags};
        return f;
    }
    // Writes an archive on external storage with one entry.
    void writeArchive(int archive, const std::string& entry, const std::vector<std::uint8_t>& bytes) {
        // The path comes from the class under test, so the archive lands where the loader will
        // look, under the current external storage root.
        const fs::path path = DRUSpriteManager::archivePath(archive);
        fs::create_directories(path.parent_path());
        int error = 0;
        // ZIP_TRUNCATE starts from an empty archive even if the file is already there.
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        // The last argument 0 leaves the bytes with the caller and libzip does not copy them. They
        // are read when the archive is closed, so the vector must live until zip_close returns.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(zip, entry.c_str(), source, 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    // The nodes are drawn in the order given, within one renderer frame and without a scene. With
    // the identity transform a node's own position is its place on the screen.
    engine::Image* drawAll(std::initializer_list<engine::Node*> nodes) {
        engine::GLRenderer& renderer = engine::GLRenderer::getInstance();
        renderer.beginFrame();
        for (engine::Node* node : nodes) node->visit(renderer, engine::AffineTransform::identity());
        renderer.endFrame();
        return capture();
    }
    // A tolerance of 8 in a channel allows for small rounding in the picture read back.
    static bool allBlack(engine::Image* shot) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!rtest::nearColor(shot->pixelAt(x, y), rgba(0, 0, 0, 255), 8)) return false;
        return true;
    }

    fs::path root;
    std::vector<std::string> savedRoots;
};

} // namespace

TEST_F(SpriteExtrasTest, TheSecondCacheIsApartAndTheCachePurgeTrimsIt) {
    STSpriteData* second = DRUSpriteManager::loadFile("extra.ap", false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getAniCount(), 2);
    // The same pointer shows that the second call was answered from the cache and not by reading
    // the file again.
    EXPECT_EQ(DRUSpriteManager::loadFile("extra.ap", false), second) << "cached";
    EXPECT_EQ(SpriteManager::cachedData("extra.ap"), nullptr) << "the first cache knows nothing of it";
    STSpriteData* first = SpriteManager::loadFile("extra.ap", SpriteManager::kHueNone);
    EXPECT_NE(first, second);
    EXPECT_EQ(DRUSpriteManager::cachedData("extra.ap"), second);

    // The second reader's parts: blend sprites, flags read as it reads them, pictures at 16 bits.
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGB565);
    // The parts and their picture are made in this call, not in loadFile, so the default pixel
    // format set just above is the one in force when the texture is created.
    FrameNode* flagged = second->getFrameNode(1, 0, STSpriteData::kKeepAvatar);
    ASSERT_NE(flagged, nullptr);
    ASSERT_EQ(flagged->getChildren().size(), 1u);
    auto* part = dynamic_cast<DRUBlendSprite*>(flagged->getChildren().front());
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->isFlipX());
    EXPECT_EQ(part->getBlendFunc(), engine::BlendFunc::additive());
    ASSERT_NE(part->getTexture(), nullptr);
    // The reader switches the default format to RGBA4444 for its own pictures and then restores
    // it. RGB565 was chosen as a third value, so a reset to RGBA8888 could not pass for a restore.
    EXPECT_EQ(part->getTexture()->getPixelFormat(), engine::PixelFormat::RGBA4444);
    EXPECT_EQ(engine::Texture2D::getDefaultAlphaPixelFormat(), engine::PixelFormat::RGB565) << "the prior format is back";
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);

    // The purge after a scene change keeps what a node holds and drops what only the cache holds;
    // the first cache is not trimmed there.
    {
        // The node is made from the cached data and holds on to it, so the purge finds a user
        // besides the cache.
        engine::RefPtr<DRUBlendSpriteNode> holder(DRUBlendSpriteNode::spriteWithFile("extra.ap", false));
        ResourceManager::getInstance()->safeMemory();
        EXPECT_EQ(DRUSpriteManager::cachedData("extra.ap"), second);
    }
    // The holder is gone, but the pool may still keep objects alive. Draining it first leaves the
    // cache as the last owner, which is the state in which the purge drops the entry.
    m_pool->drain();
    ResourceManager::getInstance()->safeMemory();
    EXPECT_EQ(DRUSpriteManager::cachedData("extra.ap"), nullptr);
    EXPECT_EQ(SpriteManager::cachedData("extra.ap"), first);
}

TEST_F(SpriteExtrasTest, ArchivesOnExternalStorageAreReadByNumberAndBadOnesGiveNothing) {
    const std::vector<std::uint8_t> bytes = animwriter::encode(file());
    // The number 3050 belongs to archive 5, and inside an archive the entries lie in a folder with
    // the archive's name. Both parts must match for the entry to be found.
    writeArchive(5, "Sprite_5/3050_zip.ap", bytes);
    engine::RefPtr<engine::ByteBuffer> entry(DRUSpriteManager::getCCDataFromZip("3050_zip.ap"));
    // getCCDataFromZip returns a buffer with a reference for the caller, and the RefPtr has taken
    // another. This gives up the first, so the buffer is freed with the RefPtr.
    entry->release();
    EXPECT_EQ(entry->getSize(), bytes.size());
    STSpriteData* zipped = DRUSpriteManager::loadFile("3050_zip.ap", true);
    ASSERT_EQ(zipped->getAniCount(), 2);
    FrameNode* frame = zipped->getFrameNode(0, 0, STSpriteData::kKeepAvatar);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->getChildren().size(), 1u);
    EXPECT_EQ(static_cast<engine::Sprite*>(frame->getChildren().front())->getTexture(), nullptr)
        << "a file from an archive brings no pictures";

    // Missing archive, missing entry, damaged entry: logged, no animations, nothing read past the bytes.
    writeArchive(4, "Sprite_4/1600_cut.ap", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 20));
    // The three names fail at different steps. 1200 leads to archive 2, which was not written;
    // 1601 leads to archive 4, which lacks that entry; 1600_cut is found there but ends after 20
    // bytes.
    for (const char* name : {"1200_none.ap", "1601_other.ap", "1600_cut.ap"}) {
        engine::LogCapture log;
        STSpriteData* data = DRUSpriteManager::loadFile(name, true);
        // A failed load still returns data, with no animations in it, so callers test the
        // animation count and not the pointer.
        EXPECT_EQ(data->getAniCount(), 0) << name;
        EXPECT_TRUE(log.contains("Classes/DRULib/DRUSpriteManager")) << name;
        EXPECT_TRUE(log.contains("line:255")) << name;
    }
    // A picture from an archive, by number.
    std::vector<std::uint8_t> png = rtest::encodePng(rtest::solidRGBA(4, 4, 0, 255, 0, 255), 4, 4);
    // The number 3100 is the first of archive 6, and the entry name is the number followed by
    // .png.
    writeArchive(6, "Sprite_6/3100.png", png);
    engine::Texture2D* picture = DRUSpriteManager::getTexture2DFromZip(3100);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), engine::Size(4, 4));
    // The number 3101 leads to the same archive but has no entry there. Unlike loadFile, a picture
    // lookup reports failure with a null pointer.
    EXPECT_EQ(DRUSpriteManager::getTexture2DFromZip(3101), nullptr);
}

TEST_F(SpriteExtrasTest, BlendNodeDrawsItsFrameHeldToTheLastAndNothingWithoutOne) {
    DRUBlendSpriteNode* node = DRUBlendSpriteNode::spriteWithFile("extra.ap", false);
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->getFrameDelay(), 0.1f);
    node->setPosition(Point(32, 32));
    node->setScale(2.0f);
    // At scale 2 the 16 x 8 picture covers x 16 to 48 around the node, so x 20 lies in its red
    // half and x 44 in its blue half.
    engine::Image* shot = drawAll({node});
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(20, 32), rgba(255, 0, 0, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(44, 32), rgba(0, 0, 255, 255)));
    // A frame past the end draws the last one (40 points higher on screen: y 32 - 40 < 0 is off,
    // so at scale 1 it is 20 points higher).
    node->setScale(1.0f);
    // Animation 0 has two frames, so 9 is held to frame 1.
    node->m_nFrame = 9;
    shot = drawAll({node});
    // Rows of the captured image count from the top. The high frame is centred 20 rows above row
    // 32, at row 12, and row 32 is black because the low frame is no longer drawn.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(28, 12), rgba(255, 0, 0, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(28, 32), rgba(0, 0, 0, 255)));

    // The blend flag follows the last argument: an amount of 0 turns it off and 0.5 turns it on,
    // with the same colour both times.
    node->setShaderRGBA(255, 51, 0, 0.0f);
    EXPECT_FALSE(node->getBlendFlag());
    node->setShaderRGBA(255, 51, 0, 0.5f);
    EXPECT_TRUE(node->getBlendFlag());

    // A missing file: data without animations, and the node draws nothing.
    engine::LogCapture log;
    DRUBlendSpriteNode* empty = DRUBlendSpriteNode::spriteWithFile("missing.ap", false);
    ASSERT_NE(empty, nullptr);
    empty->setPosition(Point(32, 32));
    // The frame number is set to 3 although there is no animation at all, so holding it to the
    // last frame has no frame to fall back on.
    empty->m_nFrame = 3;
    EXPECT_TRUE(allBlack(drawAll({empty})));
}

TEST_F(SpriteExtrasTest, MaskedSpriteKeepsThePictureWhereTheMaskIsOpaqueAndNeedsItsProgram) {
    std::vector<std::uint8_t> mask(16 * 16 * 4, 0);
    for (int i = 0; i < 16 * 16; ++i) {
        // The left eight columns of the mask are opaque and the right eight stay fully
        // transparent.
        if (i % 16 < 8) mask[static_cast<size_t>(i * 4 + 3)] = 255, mask[static_cast<size_t>(i * 4)] = 255;
    }
    rtest::writeFile((root / "CalendarMask.png").string(), rtest::encodePng(mask, 16, 16));
    rtest::writeFile((root / "green.png").string(), rtest::encodePng(rtest::solidRGBA(16, 16, 0, 255, 0, 255), 16, 16));

    // Without its shader files it draws nothing.
    {
        engine::LogCapture log;
        MaskedSprite* bare = MaskedSprite::spriteWithFile("green.png");
        ASSERT_NE(bare, nullptr);
        EXPECT_TRUE(log.contains("MaskedSprite::spriteWithFile()"));
        EXPECT_TRUE(log.contains("MaskedSprite::initWithFile()"));
        // The sprite itself is still created; it is the missing program that keeps it from
        // drawing.
        EXPECT_EQ(bare->getMaskProgram(), nullptr);
        bare->setPosition(Point(32, 32));
        EXPECT_TRUE(allBlack(drawAll({bare})));
    }

    const std::string vert = "attribute vec4 a_position;\nattribute vec4 a_color;\nattribute vec2 a_texCoord;\n"
                             "uniform mat4 u_MVPMatrix;\nvarying vec4 v_color;\nvarying vec2 v_coord;\n"
                             "void main() { gl_Position = u_MVPMatrix * a_position; v_color = a_color; v_coord = a_texCoord; }\n";
    const std::string frag = "precision mediump float;\nvarying vec4 v_color;\nvarying vec2 v_coord;\n"
                             "uniform sampler2D u_texture;\nuniform sampler2D u_mask;\n"
                             "void main() { gl_FragColor = texture2D(u_texture, v_coord) * v_color * texture2D(u_mask, v_coord).a; }\n";
    // The files must be in the asset root before the next spriteWithFile call, which is where the
    // program is built. The names come from the class, so the test follows them if they change.
    rtest::writeFile((root / MaskedSprite::kVertexFile).string(), std::vector<std::uint8_t>(vert.begin(), vert.end()));
    rtest::writeFile((root / MaskedSprite::kFragmentFile).string(), std::vector<std::uint8_t>(frag.begin(), frag.end()));
    MaskedSprite* masked = MaskedSprite::spriteWithFile("green.png");
    ASSERT_NE(masked, nullptr);
    ASSERT_NE(masked->getMaskTexture(), nullptr);
    masked->setPosition(Point(32, 32));
    // The green picture now covers x 16 to 48. The mask divides it at x 32, so x 24 shows green
    // and x 40 shows the background.
    masked->setScale(2.0f);
    // A plain sprite drawn after it still draws with unit 0's texture.
    engine::Sprite* after = engine::Sprite::create("Sprite/4200.png");
    after->setPosition(Point(32, 56));
    engine::Image* shot = drawAll({masked, after});
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(24, 32), rgba(0, 255, 0, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(40, 32), rgba(0, 0, 0, 255)));
    // Height 56 is row 8 counted from the top, clear of the masked sprite, which ends at row 16.
    // The plain sprite covers x 24 to 40, with red at 28 and blue at 36.
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(28, 8), rgba(255, 0, 0, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(36, 8), rgba(0, 0, 255, 255)));
}

TEST_F(SpriteExtrasTest, RenderTextureLeavesTheBindingsAsFoundAndShowsWhatWasDrawn) {
    GLint framebuffer = -1, renderbuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    // Creating the target needs a framebuffer of its own to be bound for a time. If that binding
    // stayed, later drawing would go into the texture instead of the screen.
    DRURenderTexture* target = DRURenderTexture::create(16, 16, engine::PixelFormat::RGBA8888);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getFormat(), engine::PixelFormat::RGBA8888);
    EXPECT_EQ(target->getContentSize(), engine::Size(16, 16));
    EXPECT_EQ(target->getSprite()->getBlendFunc(), engine::BlendFunc::premultiplied());
    GLint framebufferAfter = -1, renderbufferAfter = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferAfter);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbufferAfter);
    EXPECT_EQ(framebufferAfter, framebuffer);
    EXPECT_EQ(renderbufferAfter, renderbuffer);

    engine::Sprite* red = engine::Sprite::create("Sprite/4200.png");
    red->setPosition(Point(8, 8));
    // beginWithClear and end must enclose the drawing, and the whole sequence runs inside one
    // renderer frame. The clear colour is transparent, so parts of the target without a drawing do
    // not cover the screen.
    engine::GLRenderer::getInstance().beginFrame();
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(red);
    target->end();
    engine::GLRenderer::getInstance().endFrame();
    // The target's lower left corner is placed at (24, 24). The picture, centred at (8, 8) inside
    // it, appears centred at (32, 32), so x 28 is red and x 36 is blue.
    target->setPosition(Point(24, 24));
    engine::Image* shot = drawAll({target});
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(28, 32), rgba(255, 0, 0, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(36, 32), rgba(0, 0, 255, 255)));
    EXPECT_TRUE(rtest::nearColor(shot->pixelAt(4, 4), rgba(0, 0, 0, 255)));
}

TEST_F(SpriteExtrasTest, ResourcePackSpritesComeFromTheirArchiveOnExternalStorage) {
    const std::vector<std::uint8_t> png = rtest::encodePng(rtest::solidRGBA(6, 4, 255, 0, 0, 255), 6, 4);
    {
        int error = 0;
        // A resource pack lies directly in the storage root, and its entries are in a folder with
        // the pack's name. The png vector outlives zip_close, which is when libzip reads it.
        zip_t* zip = zip_open((root / "Source_2.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        ASSERT_GE(zip_file_add(zip, "Source_2/badge.png", zip_source_buffer(zip, png.data(), png.size(), 0), 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    ResourceManager* resources = ResourceManager::getInstance();
    engine::Sprite* badge = resources->createZipFromSpr("badge.png", SPR_STATE_SOURCE_2, false);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(badge->getTexture(), nullptr);
    EXPECT_EQ(badge->getContentSize(), engine::Size(6, 4));
    // Another pack, a missing picture: a sprite that draws nothing. A pack that does not exist: none.
    engine::Sprite* missing = resources->createZipFromSpr("badge.png", SPR_STATE_SOURCE_1, false);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    engine::LogCapture log;
    // The value 3 matches no pack, and this is the case that returns null. It is logged with the
    // number, so a wrong state can be told from a missing picture.
    EXPECT_EQ(resources->createZipFromSpr("badge.png", static_cast<SPR_STATE>(3), false), nullptr);
    EXPECT_TRUE(log.contains("createZipFromSpr: no resource pack 3"));
}
