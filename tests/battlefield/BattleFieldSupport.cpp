// Headless GL fixture and asset folder of the battle-field tests.
#include "BattleFieldSupport.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "battle/IngameLogicMgr.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/TextureCache.h"

namespace bftest {

// Gives the tests their surroundings: one fixture opens a headless GL context with a temporary
// asset folder for drawing, the other runs an empty scene on the sample pack. Both work on
// process-wide singletons such as the director, the file search roots and the texture cache. Setup
// therefore puts them into a known state, and teardown undoes what a later test could trip over.
AssetFolder::AssetFolder() { engine::FileUtils::getInstance().setSearchRoots({m_folder.root()}); }

AssetFolder::~AssetFolder() {
    // Cached textures are dropped while their GL context still exists, and so that a later test
    // writing the same file name does not get the old picture.
    engine::TextureCache::getInstance().removeAllTextures();
    engine::FileUtils::getInstance().setSearchRoots({});
}

void AssetFolder::writeSolidPng(const std::string& relative, int w, int h, std::uint32_t colour) const {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Red is in the highest byte and alpha in the lowest: 0x0000FFFF becomes the bytes 0, 0,
        // 255, 255, opaque blue.
        pixels[i] = static_cast<std::uint8_t>(colour >> 24);
        pixels[i + 1] = static_cast<std::uint8_t>(colour >> 16);
        pixels[i + 2] = static_cast<std::uint8_t>(colour >> 8);
        pixels[i + 3] = static_cast<std::uint8_t>(colour);
    }
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), w, h, false));
    std::vector<std::uint8_t> png = image.encodePng();
    m_folder.writeFile(relative, std::string(png.begin(), png.end()));
}

void GLFixture::SetUp() {
    m_pool = std::make_unique<engine::AutoreleasePool>();
    m_context = engine::GLContext::createHeadless(kWidth, kHeight);
    ASSERT_TRUE(m_context) << "no headless EGL context";
    ASSERT_TRUE(m_context->makeCurrent());
    auto& renderer = engine::GLRenderer::getInstance();
    renderer.setViewSize(kWidth, kHeight);
    renderer.setDesignSize(engine::Size(kWidth, kHeight));
    // A renderer attached to the director by an earlier test takes its design size from there.
    engine::Director::getInstance()->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ExactFit);
    m_assets = std::make_unique<AssetFolder>();
}

void GLFixture::TearDown() {
    // The order matters: the pool releases nodes and images first, then the asset folder empties
    // the texture cache, and only then does the context go.
    m_pool.reset();
    m_assets.reset();
    m_context.reset();
    engine::Director::getInstance()->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
}

engine::Image* GLFixture::capture() { return engine::GLRenderer::getInstance().captureScreen(); }

void SceneFixture::SetUp() {
    m_pool = std::make_unique<engine::AutoreleasePool>();
    useSamplePack();
    // Bases left by an earlier test would otherwise take part in this one.
    IngameLogicMgr::getInstance()->clear();
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
    director->getScheduler()->setTimeScale(1.0f);
    m_scene = engine::Scene::create();
    m_root = engine::Node::create();
    m_scene->addChild(m_root);
    director->runWithScene(m_scene);
    // A step of zero length makes the scene the running one without advancing any time.
    director->stepFrame(0.0f);
}

void SceneFixture::TearDown() {
    engine::Director* director = engine::Director::getInstance();
    director->end();
    // The end requested above is carried out by a frame, so one more is stepped before the bases
    // and the pool are given up.
    director->stepFrame(0.0f);
    director->getScheduler()->setTimeScale(1.0f);
    IngameLogicMgr::getInstance()->clear();
    m_pool.reset();
}

void SceneFixture::step(float dt) { engine::Director::getInstance()->stepFrame(dt); }

bool endsWith(const std::string& text, const std::string& tail) {
    // The size is tested first because the unsigned subtraction would wrap for a tail longer than
    // the text.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void useSamplePack() {
    // The roots are set on each call, since an AssetFolder clears them when it goes, while the
    // tables are loaded once per process and need the roots in place.
    engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
    static bool loaded = false;
    if (!loaded) {
        DefaultData::getInstance()->initDefaultData();
        loaded = true;
    }
}

void keepShot(const engine::Image* image, const std::string& name) {
    const char* folder = std::getenv("QM_SHOT_DIR");
    // Without the variable, or with an empty one, no picture is written. The folder has to exist,
    // as the stream does not create it.
    if (!folder || !*folder || !image) return;
    std::vector<std::uint8_t> png = image->encodePng();
    std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

} // namespace bftest
