// Frame cost of drawing a battle-like scene through the engine (visit, quads, batching) against a
// reference that sends the same quads to GL as one prepared batch. Both end with glFinish so the
// rasterising is counted, as the player waits for it.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kWidth = 1136, kHeight = 640;
constexpr int kSprites = 2000;

struct World {
    std::unique_ptr<engine::GLContext> context;
    engine::AutoreleasePool pool;
    engine::RefPtr<engine::Node> root;
    std::vector<engine::Sprite*> units; // the sprites that move every frame
    std::vector<engine::RefPtr<engine::Texture2D>> textures;
};

engine::Texture2D* makeTexture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A soft disc: transparent corners like the game's round art.
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            std::uint8_t a = dx * dx + dy * dy < 0.25f ? 255 : 0;
            std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    auto* texture = new engine::Texture2D();
    texture->initWithRGBA(pixels.data(), w, h, false);
    return texture;
}

// A battle's shape: a few dozen bases, long runs of units per line (one texture a camp), line
// pieces, and effects on top. Sprites of one texture follow each other in drawing order, as the
// battle field's layers keep them.
World& world() {
    static World* w = [] {
        engine::setLogSink([](std::string_view) {});
        auto* world = new World();
        world->context = engine::GLContext::createHeadless(kWidth, kHeight);
        if (!world->context || !world->context->makeCurrent()) return world;
        auto& renderer = engine::GLRenderer::getInstance();
        renderer.setViewSize(kWidth, kHeight);
        renderer.setDesignSize(engine::Size(kWidth, kHeight));
        world->root = engine::RefPtr<engine::Node>(engine::Node::create());
        struct Kind {
            int w, h, count;
            std::uint8_t r, g, b;
        } kinds[] = {{96, 96, 40, 200, 200, 255}, {24, 8, 360, 90, 200, 90}, {16, 16, 800, 255, 80, 80},
                     {16, 16, 700, 80, 80, 255},  {48, 48, 100, 255, 255, 120}};
        int placed = 0;
        for (const Kind& kind : kinds) {
            engine::RefPtr<engine::Texture2D> texture(makeTexture(kind.w, kind.h, kind.r, kind.g, kind.b));
            texture->release();
            world->textures.push_back(texture);
            engine::Node* layer = engine::Node::create();
            world->root->addChild(layer);
            for (int i = 0; i < kind.count; ++i, ++placed) {
                engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
                sprite->setPosition(engine::Point(float((placed * 37) % kWidth), float((placed * 53) % kHeight)));
                sprite->setRotation(float(placed % 360));
                layer->addChild(sprite);
                if (kind.w == 16) world->units.push_back(sprite);
            }
        }
        world->pool.drain();
        return world;
    }();
    return *w;
}

void BM_EngineFrame2000Sprites(benchmark::State& state) {
    World& w = world();
    if (!w.root) {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto& renderer = engine::GLRenderer::getInstance();
    int frame = 0;
    for (auto _ : state) {
        // Units move every frame, as in battle: their transforms are recomputed.
        ++frame;
        for (size_t i = 0; i < w.units.size(); ++i) {
            engine::Point p = w.units[i]->getPosition();
            w.units[i]->setPosition(engine::Point(p.x + ((i + frame) % 3 == 0 ? 1.0f : -0.5f), p.y));
        }
        renderer.beginFrame();
        w.root->visit(renderer, engine::AffineTransform::identity());
        renderer.endFrame();
        glFinish();
    }
    state.counters["draw_calls"] = renderer.getLastFrameDrawCalls();
    state.counters["sprites"] = kSprites;
}
// llvmpipe rasterises on its own threads: the wall clock is the frame's cost.
BENCHMARK(BM_EngineFrame2000Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same quads, already in world space, from one texture, uploaded and drawn with one call.
void BM_OneBatchReference2000Quads(benchmark::State& state) {
    World& w = world();
    if (!w.root) {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto& renderer = engine::GLRenderer::getInstance();
    // Collect the scene's quads once, as the engine would produce them.
    std::vector<engine::Quad> quads;
    for (engine::Node* layer : w.root->getChildren())
        for (engine::Node* child : layer->getChildren()) {
            auto* sprite = static_cast<engine::Sprite*>(child);
            quads.push_back(sprite->transformedQuad(sprite->getNodeToWorldTransform()));
        }
    std::vector<GLushort> indices;
    // 2,000 quads need 8,000 vertices: 16-bit indices are enough.
    for (size_t i = 0; i < quads.size(); ++i) {
        GLushort b = static_cast<GLushort>(i * 4);
        indices.insert(indices.end(), {b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 1), GLushort(b + 3),
                                       GLushort(b + 2)});
    }
    engine::ShaderProgram* program =
        engine::ShaderCache::getInstance().programForKey(engine::ShaderCache::kPositionTextureColor);
    engine::Texture2D* texture = w.textures[2].get();
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    for (auto _ : state) {
        renderer.beginFrame();
        program->use();
        program->setUniformsForBuiltins(engine::Mat4::identity());
        texture->bind();
        engine::gl::blendFunc(engine::BlendFunc::premultiplied());
        engine::gl::enableVertexAttribs(engine::kVertexAttribFlagPosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(engine::Quad)), quads.data(), GL_STREAM_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::QuadVertex), nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::QuadVertex),
                              reinterpret_cast<const void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(engine::QuadVertex), reinterpret_cast<const void*>(16));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        renderer.addDrawCalls(1);
        renderer.endFrame();
        glFinish();
    }
    glDeleteBuffers(2, buffers);
    state.counters["draw_calls"] = renderer.getLastFrameDrawCalls();
    state.counters["sprites"] = double(quads.size());
}
BENCHMARK(BM_OneBatchReference2000Quads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
