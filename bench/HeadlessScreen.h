// What the screen benchmarks share: the 1136 x 640 design on a headless EGL surface, the end of a
// scene that leaves the director clean for the next benchmark, a bare driver node put beside the
// screen's own nodes, and the timed loop of drawn frames with its draw-call counter.
#pragma once

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/Node.h"

namespace benchscreen {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameMs = 1000.0 / 60.0;

// The game's design size on a window of the same size.
inline void useDesignSize() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
    director->setFrameSize(engine::Size(1136.0f, 640.0f));
}

// A current headless context with the renderer attached; null (the benchmark skipped) without EGL.
inline std::unique_ptr<engine::GLContext> headless(benchmark::State& state) {
    std::unique_ptr<engine::GLContext> context = engine::GLContext::createHeadless(1136, 640);
    if (!context || !context->makeCurrent()) {
        state.SkipWithError("no headless EGL context");
        return nullptr;
    }
    engine::GLRenderer::getInstance().attachToDirector();
    return context;
}

// Ends the running scene and drains the pool, with no renderer left in the director.
inline void endScene() {
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(nullptr);
    director->end();
    director->stepFrame(0.0f);
    engine::AutoreleasePool::current().drain();
}

// A driver node of the benchmark's own, initialised and held by `parent` alone.
template <class Driver, class... Args>
Driver* addDriver(engine::Node* parent, Args&&... args) {
    auto* driver = new Driver(std::forward<Args>(args)...);
    driver->init();
    parent->addChild(driver);
    driver->release();
    return driver;
}

// The timed loop: one drawn frame an iteration, waited for; then the last frame's draw calls.
inline void timeDrawnFrames(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->stepFrame(kFrame);
        glFinish();
    }
    state.counters["draw_calls"] = engine::GLRenderer::getInstance().getLastFrameDrawCalls();
}

} // namespace benchscreen
