// Headless context fixture and picture encoders for the rendering tests.
#include "RenderTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

#include "engine/render/GLRenderer.h"

namespace rtest {

// Gives the rendering tests a 64x64 headless GL context and the helpers that feed pixels into it
// and check what comes out. SetUp makes the context current and then resets view size, design size
// and clear colour, because the renderer is a singleton that outlives a test. Colours travel as
// 0xRRGGBBAA words, are unpacked to R, G, B, A bytes for textures and picture files, and are read
// back from a captured image. renderNode draws one frame before it captures, and at() turns the
// y-up design point into an image row.
void GLTest::SetUp() {
    m_pool = std::make_unique<engine::AutoreleasePool>();
    m_context = engine::GLContext::createHeadless(kWidth, kHeight);
    ASSERT_TRUE(m_context) << "no headless EGL context";
    ASSERT_TRUE(m_context->makeCurrent());
    auto& renderer = engine::GLRenderer::getInstance();
    renderer.setViewSize(kWidth, kHeight);
    renderer.setDesignSize(engine::Size(kWidth, kHeight));
    renderer.setClearColor(engine::Color4F(0, 0, 0, 1));
}

void GLTest::TearDown() {
    // The pool is emptied first so that objects whose last reference it holds, textures among
    // them, are destroyed while the context still exists.
    m_pool.reset();
    m_context.reset();
}

engine::Image* GLTest::capture() { return engine::GLRenderer::getInstance().captureScreen(); }

bool GLTest::replaceContext() {
    m_context.reset();
    m_context = engine::GLContext::createHeadless(kWidth, kHeight);
    return m_context && m_context->makeCurrent();
}

std::vector<std::uint8_t> solidRGBA(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                    std::uint8_t a) {
    std::vector<std::uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        out[i] = r;
        out[i + 1] = g;
        out[i + 2] = b;
        out[i + 3] = a;
    }
    return out;
}

std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int width, int height) {
    engine::Image image;
    // Pixels that the image refuses give an empty vector, so the caller sees no bytes instead of
    // an exception.
    if (!image.initWithRawData(rgba.data(), width, height, false)) return {};
    return image.encodePng();
}

std::vector<std::uint8_t> encodeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so there is no failure
    // return here.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer and size 0, libjpeg allocates the output with malloc and may
    // move it as it grows. Both variables are final once jpeg_finish_compress has run.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so they come after it, and they load their own
    // quantisation tables, so the quality call has to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which drives the loop. For a width of 64,
        // row 2 starts at byte 2 x 64 x 3 = 384.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::string makeTempDir() {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qm-render-XXXXXX";
    char* dir = mkdtemp(pattern);
    return dir ? std::string(dir) : std::string("/tmp");
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

::testing::AssertionResult nearColor(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    // Walks red, green, blue, alpha and stops at the first channel that is too far off. With
    // tolerance 2, 0x80 against 0x7e passes and 0x80 against 0x7d fails.
    for (int shift = 24; shift >= 0; shift -= 8) {
        int a = static_cast<int>((actual >> shift) & 0xff);
        int e = static_cast<int>((expected >> shift) & 0xff);
        if (std::abs(a - e) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel 0x%08x, expected 0x%08x (±%d)", actual, expected, tolerance);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace rtest

#include "engine/render/Texture2D.h"

namespace rtest {

engine::Texture2D* quadrantTexture() {
    std::vector<std::uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &pixels[(static_cast<size_t>(y) * 16 + x) * 4];
            bool right = x >= 8, bottom = y >= 8;
            std::uint32_t c = !bottom ? (right ? kGreen : kRed) : (right ? kWhite : kBlue);
            p[0] = c >> 24;
            p[1] = (c >> 16) & 0xff;
            p[2] = (c >> 8) & 0xff;
            p[3] = c & 0xff;
        }
    auto* texture = new engine::Texture2D();
    texture->initWithRGBA(pixels.data(), 16, 16, false);
    // Nearest sampling keeps quadrant edges exact under scale and rotation.
    texture->setAliasTexParameters();
    // The caller gets a texture it does not own, so an autorelease pool must exist, and a texture
    // needed past its drain must be retained.
    texture->autorelease();
    return texture;
}

engine::Image* renderNode(engine::Node* root) {
    auto& renderer = engine::GLRenderer::getInstance();
    renderer.beginFrame();
    root->visit(renderer, engine::AffineTransform::identity());
    renderer.endFrame();
    return renderer.captureScreen();
}

// On a 64-row image design y = 38 reads row 64 - 1 - 38 = 25.
std::uint32_t at(const engine::Image* image, int x, int y) { return image->pixelAt(x, image->getHeight() - 1 - y); }

} // namespace rtest
