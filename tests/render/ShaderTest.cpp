// Programs: built-in programs, uniforms, compile and link failures, builds that wait for a context.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"

using engine::ShaderCache;
using engine::ShaderProgram;
using rtest::rgba;

namespace {

// Checks shader programs by the pixels they produce. The fixture draws a white texture over the
// whole surface with the program under test and reads the centre pixel, so the result is the
// fragment shader's own output, or the clear colour when nothing was drawn. This fragment shader
// scales the texture by two uniforms, which lets a test see whether values set by name arrive.
// Other tests take programs through broken sources, creation without a current context, a rebuild
// in place and sources read from files.
const char* kTintFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_tint;
uniform float u_gain;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * u_tint * u_gain; }
)";

class ShaderTest : public rtest::GLTest {
protected:
    // Makes the texture on the first draw and keeps it for the rest of the test. The new object
    // starts with one reference and the RefPtr adds its own, so release() leaves the RefPtr as the
    // sole owner.
    engine::Texture2D* white() {
        if (!m_white) {
            auto pixels = rtest::solidRGBA(2, 2, 255, 255, 255, 255);
            m_white = engine::RefPtr<engine::Texture2D>(new engine::Texture2D());
            m_white->release();
            m_white->initWithRGBA(pixels.data(), 2, 2, true);
        }
        return m_white.get();
    }
    // Blending is off, so the centre pixel holds exactly what the shader wrote, alpha included,
    // with no mixing with the clear colour. Uniforms must be set before the call, because the
    // frame is drawn and read back inside it.
    std::uint32_t drawWith(ShaderProgram* program, engine::Color4B color = engine::Color4B()) {
        auto& renderer = engine::GLRenderer::getInstance();
        renderer.beginFrame();
        renderer.drawQuad(rtest::makeQuad(0, 0, kWidth, kHeight, color), white(), program,
                          engine::BlendFunc::disabled());
        renderer.endFrame();
        return capture()->pixelAt(kWidth / 2, kHeight / 2);
    }
    engine::RefPtr<engine::Texture2D> m_white;
};

TEST_F(ShaderTest, BuiltInProgramsExistAndDraw) {
    auto& cache = ShaderCache::getInstance();
    for (const char* key : {ShaderCache::kPositionTextureColor, ShaderCache::kPositionTexture,
                            ShaderCache::kPositionUColor}) {
        ShaderProgram* program = cache.programForKey(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_TRUE(program->prepare()) << key;
        EXPECT_FALSE(program->hasFailed()) << key;
    }
    // Texture x vertex colour, and texture alone (the vertex colour is ignored).
    EXPECT_TRUE(rtest::nearColor(drawWith(cache.programForKey(ShaderCache::kPositionTextureColor),
                                          engine::Color4B(255, 128, 0, 255)),
                                 rgba(255, 128, 0, 255)));
    EXPECT_TRUE(rtest::nearColor(drawWith(cache.programForKey(ShaderCache::kPositionTexture),
                                          engine::Color4B(255, 128, 0, 255)),
                                 rgba(255, 255, 255, 255)));
    // An unknown key gives null, with no fallback program, so callers have to check.
    EXPECT_EQ(cache.programForKey("no such program"), nullptr);
}

TEST_F(ShaderTest, UniformsSetByNameReachTheShader) {
    ShaderProgram* program =
        ShaderProgram::createWithSources("tint", engine::shaders::kPositionTextureColorVert, kTintFrag);
    ASSERT_NE(program, nullptr);
    // A program object comes back even when its sources do not build, so the null check above is
    // not enough and usability is asked for separately.
    ASSERT_TRUE(program->isUsable());
    int tint = program->getUniformLocation("u_tint");
    int gain = program->getUniformLocation("u_gain");
    ASSERT_GE(tint, 0);
    ASSERT_GE(gain, 0);
    // A name the program does not have gives -1, as in GL itself.
    EXPECT_EQ(program->getUniformLocation("u_missing"), -1);
    program->setUniformLocationWith4f(tint, 1.0f, 0.5f, 0.25f, 1.0f);
    program->setUniformLocationWith1f(gain, 0.5f);
    // White times tint times gain: red 1 x 0.5 gives 128, green 0.5 x 0.5 gives 64, blue 0.25 x
    // 0.5 gives 32, and alpha is halved to 128 as well.
    EXPECT_TRUE(rtest::nearColor(drawWith(program), rgba(128, 64, 32, 128)));
}

struct BrokenCase {
    // Serves three purposes: the program's name, a text the log must contain, and the suffix of
    // the test name. The last limits it to letters, digits and underscores, and it must be unique
    // among the cases.
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* logText;
};

class ShaderBroken : public ShaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(ShaderBroken, LogsWithItsNameAndDrawsNothing) {
    const BrokenCase& c = GetParam();
    // Capturing starts before the program is made, since with a current context the build runs,
    // and logs, inside createWithSources.
    engine::LogCapture logs;
    ShaderProgram* program = ShaderProgram::createWithSources(c.name, c.vertex, c.fragment);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->hasFailed());
    EXPECT_FALSE(program->use());
    EXPECT_TRUE(logs.contains(c.name));
    EXPECT_TRUE(logs.contains(c.logText));
    auto& renderer = engine::GLRenderer::getInstance();
    // Blue differs from the fixture's black, so the exact match below shows that the frame was
    // cleared and that nothing was drawn over it. The next SetUp puts black back.
    renderer.setClearColor(engine::Color4F(0, 0, 1, 1));
    EXPECT_EQ(drawWith(program), rgba(0, 0, 255, 255));
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 0u);
}

// Each case breaks one stage and pairs it with the built-in source for the other, so the expected
// text names the stage at fault. In the link case both shaders compile and the mismatch appears
// when they are joined.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderBroken,
    ::testing::Values(BrokenCase{"badVertex", "void main() { gl_Position = nonsense; }",
                                 engine::shaders::kPositionTextureColorFrag, "vertex shader failed to compile"},
                      BrokenCase{"badFragment", engine::shaders::kPositionTextureColorVert,
                                 "void main() { gl_FragColor = 1; ", "fragment shader failed to compile"},
                      // The fragment reads a varying the vertex shader never writes.
                      BrokenCase{"badLink", engine::shaders::kPositionTextureColorVert,
                                 "varying vec3 v_notThere; void main() { gl_FragColor = vec4(v_notThere, 1.0); }",
                                 "failed to link"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShaderTest, ProgramMadeWithoutContextIsBuiltAtFirstUse) {
    // The context is no longer current but m_context still owns it, so it can be made current
    // again further down.
    engine::GLContext::clearCurrent();
    ShaderProgram* program =
        ShaderProgram::createWithSources("later", engine::shaders::kPositionTextureColorVert, kTintFrag);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->isUsable());
    // Without a context the lookup reports -1 and does not fail for good: the same question is
    // answered after makeCurrent, when asking for the location is what triggers the build.
    EXPECT_EQ(program->getUniformLocation("u_tint"), -1);
    ASSERT_TRUE(m_context->makeCurrent());
    int tint = program->getUniformLocation("u_tint");
    EXPECT_GE(tint, 0);
    program->setUniformLocationWith4f(tint, 0, 1, 0, 1);
    program->setUniformLocationWith1f(program->getUniformLocation("u_gain"), 1.0f);
    EXPECT_TRUE(rtest::nearColor(drawWith(program), rgba(0, 255, 0, 255)));
}

TEST_F(ShaderTest, ResetAndRebuildInPlaceKeepsTheObject) {
    ShaderProgram* program =
        ShaderProgram::createWithSources("swap", engine::shaders::kPositionTextureColorVert, kTintFrag);
    ASSERT_NE(program, nullptr);
    program->reset();
    EXPECT_FALSE(program->isUsable());
    ASSERT_TRUE(program->initWithSources(engine::shaders::kPositionTextureColorVert,
                                         engine::shaders::kPositionTextureColorFrag));
    // GL applies attribute bindings at link time, so the bindings must come before link(); made
    // later, they would have no effect until another link.
    program->bindAttribLocation(ShaderProgram::kAttribNamePosition, ShaderProgram::kAttribPosition);
    program->bindAttribLocation(ShaderProgram::kAttribNameColor, ShaderProgram::kAttribColor);
    program->bindAttribLocation(ShaderProgram::kAttribNameTexCoord, ShaderProgram::kAttribTexCoords);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    // The new sources have no u_tint, so a location remembered from the first build would show up
    // here.
    EXPECT_EQ(program->getUniformLocation("u_tint"), -1);
    EXPECT_TRUE(rtest::nearColor(drawWith(program, engine::Color4B(10, 20, 30, 255)), rgba(10, 20, 30, 255)));
}

TEST_F(ShaderTest, FilesAreReadForProgramTexts) {
    std::string dir = rtest::makeTempDir();
    std::string vert(engine::shaders::kPositionTextureColorVert), frag(engine::shaders::kPositionTextureColorFrag);
    rtest::writeFile(dir + "/a.vert", std::vector<std::uint8_t>(vert.begin(), vert.end()));
    rtest::writeFile(dir + "/a.frag", std::vector<std::uint8_t>(frag.begin(), frag.end()));
    engine::RefPtr<ShaderProgram> program(new ShaderProgram());
    program->release();
    ASSERT_TRUE(program->initWithFiles(dir + "/a.vert", dir + "/a.frag"));
    program->bindAttribLocation("a_position", 0);
    program->bindAttribLocation("a_color", 1);
    program->bindAttribLocation("a_texCoord", 2);
    EXPECT_TRUE(program->link());
    // The capture begins after the good build, so the file name it finds must come from the failed
    // read.
    engine::LogCapture logs;
    EXPECT_FALSE(program->initWithFiles(dir + "/missing.vert", dir + "/a.frag"));
    EXPECT_TRUE(logs.contains("missing.vert"));
}

} // namespace
