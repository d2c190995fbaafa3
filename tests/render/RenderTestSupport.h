// Shared pieces of the rendering tests: a headless context fixture and small picture makers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"

namespace rtest {

// A headless context of the given size, current for the whole test; the renderer draws into it
// with a design size equal to the surface (one point a pixel) unless a test changes it.
class GLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;
    void SetUp() override;
    void TearDown() override;
    // Reads the whole surface; pixel (x, y) with y from the top.
    engine::Image* capture();
    // A context loss: the context goes with every GL object in it, and a new one of the same size
    // is made current. False when the new one cannot be made.
    bool replaceContext();
    std::unique_ptr<engine::GLContext> m_context;
    std::unique_ptr<engine::AutoreleasePool> m_pool;
};

// RGBA pixels of one colour.
std::vector<std::uint8_t> solidRGBA(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                    std::uint8_t a);
// The PNG encoding of RGBA pixels.
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int width, int height);
// A baseline JPEG of RGB pixels (quality 95).
std::vector<std::uint8_t> encodeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height);
// A fresh directory under the system's temporary folder, removed by the caller if it likes.
std::string makeTempDir();
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Pixel helpers: channel values packed as 0xRRGGBBAA, and a tolerant compare.
inline std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
    return (r << 24) | (g << 16) | (b << 8) | a;
}
::testing::AssertionResult nearColor(std::uint32_t actual, std::uint32_t expected, int tolerance = 2);

} // namespace rtest

#include "engine/render/GLRenderer.h"

namespace rtest {
// An axis-aligned quad over (x, y, w, h) in design points with the whole texture on it.
inline engine::Quad makeQuad(float x, float y, float w, float h, engine::Color4B color = engine::Color4B()) {
    engine::Quad q;
    q.tl = {x, y + h, 0, color, 0, 0};
    q.bl = {x, y, 0, color, 0, 1};
    q.tr = {x + w, y + h, 0, color, 1, 0};
    q.br = {x + w, y, 0, color, 1, 1};
    return q;
}
} // namespace rtest

#include "engine/scene/Node.h"

namespace rtest {

// The 16x16 quadrant picture: top-left red, top-right green, bottom-left blue, bottom-right white.
engine::Texture2D* quadrantTexture();
// Draws a node tree with the GL renderer (no director) and reads the surface back.
engine::Image* renderNode(engine::Node* root);
// The pixel under a design point (y up, one point a pixel on the 64x64 surface).
std::uint32_t at(const engine::Image* image, int x, int y);
constexpr std::uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff, kWhite = 0xffffffff,
                        kBlack = 0x000000ff;

} // namespace rtest
