// Shared pieces of the battle-field tests: a headless GL fixture, a renderer stand-in for logic
// draws, and small picture files in a temporary asset folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Renderer.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"

namespace bftest {

// A renderer that draws nothing: the director's seam for nodes whose draw also changes state.
class NullRenderer : public engine::Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
};

// A temporary asset folder that the file utilities search, for the life of the fixture.
class AssetFolder {
public:
    AssetFolder();
    ~AssetFolder();
    // Writes a w x h PNG of one straight (not premultiplied) colour under the folder.
    void writeSolidPng(const std::string& relative, int w, int h, std::uint32_t rgba) const;
    std::string root() const { return m_folder.root(); }

private:
    qmtest::TempFolder m_folder; // removed with the fixture
};

// A headless context of kWidth x kHeight pixels, current for the whole test, with a design size
// equal to the surface (one point a pixel).
class GLFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;
    void SetUp() override;
    void TearDown() override;
    // The whole surface as drawn; pixelAt(x, y) counts y from the top.
    engine::Image* capture();

    std::unique_ptr<engine::AutoreleasePool> m_pool;
    std::unique_ptr<engine::GLContext> m_context;
    std::unique_ptr<AssetFolder> m_assets;
};

// A running scene with a root node at the origin, the sample pack's assets and data, an empty battle
// registry and the engine's time scale at 1; `step` runs one director frame.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void step(float dt);

    std::unique_ptr<engine::AutoreleasePool> m_pool;
    engine::Scene* m_scene = nullptr; // held by the director while it runs
    engine::Node* m_root = nullptr;   // child of m_scene
};

bool endsWith(const std::string& text, const std::string& tail);

// Makes the sample asset pack the file utilities' only search root and loads its data sheet once
// per process (balancing tables and stage data of the whole campaign).
void useSamplePack();

// Writes the picture to $QM_SHOT_DIR/<name>.png when that variable is set, so a person can look at
// what a test saw.
void keepShot(const engine::Image* image, const std::string& name);

inline std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
    return (r << 24) | (g << 16) | (b << 8) | a;
}

} // namespace bftest
