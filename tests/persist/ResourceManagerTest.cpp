// Interface sprites and textures on a headless GL context, and the purge after a scene change.
#include <gtest/gtest.h>

#include <memory>

#include "images/ImageWriter.h"
#include "core/ResourceManager.h"
#include "TempFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLContext.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {

// Checks on a headless GL context that textures are shared through one cache and that the purge
// drops only what nothing else holds. SetUp writes three small images into a fresh folder, makes
// that folder the only search root and empties both caches; the cases then count cache entries and
// compare texture pointers. Caches and search roots are process-wide, so TearDown empties the
// former and restores the latter.
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = engine::GLContext::createHeadless(16, 16);
        ASSERT_TRUE(context && context->makeCurrent());
        savedRoots = engine::FileUtils::getInstance().getSearchRoots();
        engine::FileUtils::getInstance().setSearchRoots({folder.root()});
        for (const char* name : {"Source/held.png", "Source/loose.png", "Source/frame.png"}) {
            imagewriter::Image image;
            image.width = image.height = 4;
            image.rgba.assign(4 * 4 * 4, 200);
            folder.makeFolder("Source");
            ASSERT_TRUE(imagewriter::writePng(folder.path(name), image));
        }
        // Entries left by an earlier case in the same process would upset the exact counts the
        // cases expect.
        engine::TextureCache::getInstance().removeAllTextures();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    }
    void TearDown() override {
        // Order matters: the pool and both caches let go of their objects while the GL context
        // still exists, since deleting a GL texture needs it.
        pool.reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchRoots(savedRoots);
        context.reset();
    }

    qmtest::TempFolder folder;
    std::unique_ptr<engine::GLContext> context;
    std::unique_ptr<engine::AutoreleasePool> pool = std::make_unique<engine::AutoreleasePool>();
    std::vector<std::string> savedRoots;
    ResourceManager* resources = ResourceManager::getInstance();
};

TEST_F(ResourceManagerTest, TexturesComeFromTheSharedCache) {
    engine::Texture2D* first = resources->createTexture2D("Source/loose.png");
    ASSERT_NE(first, nullptr);
    // The same pointer and a count of one show that the second request made no second copy.
    EXPECT_EQ(resources->createTexture2D("Source/loose.png"), first);
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureCount(), 1u);
    EXPECT_EQ(resources->createTexture2D("Source/missing.png"), nullptr);
    engine::Sprite* blank = resources->createSpr("Source/missing.png");
    ASSERT_NE(blank, nullptr); // callers place it without a test
    EXPECT_EQ(blank->getTexture(), nullptr);
}

TEST_F(ResourceManagerTest, PurgeKeepsWhatTheNewSceneHolds) {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // The new scene's sprite, and a frame one of its sprites shows.
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    engine::Sprite* held = resources->createSpr("Source/held.png");
    ASSERT_NE(held, nullptr);
    // The scene now owns the sprite; without this the pool reset would free it and leave held
    // dangling.
    scene->addChild(held);
    engine::Texture2D* frameTexture = resources->createTexture2D("Source/frame.png");
    // This reference outside the frame cache is what the 2x2 frame below lacks. Both frames share
    // one texture, so dropping the unused one must leave the texture in place.
    engine::RefPtr<engine::SpriteFrame> frame(
        engine::SpriteFrame::createWithTexture(frameTexture, engine::Rect(0, 0, 4, 4)));
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame.get(), "frame");
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::createWithTexture(frameTexture, engine::Rect(0, 0, 2, 2)), "unused frame");
    // A texture left over from the scene before.
    ASSERT_NE(resources->createTexture2D("Source/loose.png"), nullptr);
    pool.reset(); // the end of the frame: only real holders keep their objects
    pool = std::make_unique<engine::AutoreleasePool>();
    // Draining the pool evicts nothing, because the cache has its own references; the fall from 3
    // to 2 is therefore the work of safeMemory.
    ASSERT_EQ(cache.getTextureCount(), 3u);

    resources->safeMemory();
    EXPECT_EQ(cache.getTextureCount(), 2u);
    EXPECT_EQ(resources->createTexture2D("Source/held.png"), held->getTexture());
    EXPECT_EQ(resources->createTexture2D("Source/frame.png"), frameTexture);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance().getFrameCount(), 1u);
    EXPECT_EQ(cache.getTextureCount(), 2u); // asking again loaded nothing new
}

} // namespace
