// The battle field's share of a frame: the field's update (bases with their views, lines, units)
// on the sample campaign's largest stage, the same frame drawn headless through GL, and the swipe
// trail's per-point and per-frame work.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "battle/BladeTrail.h"
#include "battle/ConnectTestis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "BattleSetup.h"
#include "NearestRival.h"
#include "StepTimer.h"
#include "battle/IngameLayer.h"
#include "battle/IngameLogicMgr.h"
#include "battle/Testis.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/SystemSeam.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs the field's update from the scheduler, as the battle scene does, and times it.
class TimedDriver : public engine::Node {
public:
    explicit TimedDriver(IngameLayer* field) : m_field(field) {}
    void update(float dt) override {
        m_timer.time([&] { m_field->update(dt); });
    }
    void reset() { m_timer.reset(); }
    double averageMs() const { return m_timer.averageMs(); }

private:
    IngameLayer* m_field; // the field driven (a sibling on the scene)
    StepTimer m_timer;    // the field update's share of each frame
};

// The largest stage's field on a running scene, fought on by drags of every base with a free line
// at its nearest base of another camp (standing in for the player and the computer camps).
class FieldBattle {
public:
    FieldBattle() {
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        DefaultData::getInstance()->initDefaultData();
        stage = largestStage();
        // The search read every stage; the set-up keeps the lists of the stage already current.
        DefaultData::getInstance()->readStageData(stage);
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
        GameInfoMgr::getInstance()->setStageInfo(stage);
        GameInfoMgr::getInstance()->setIngameSpd(true, 0);
        engine::Scene* scene = engine::Scene::create();
        field = new IngameLayer();
        field->setBattleTime(&clock);
        field->initIngameLayer();
        scene->addChild(field);
        field->release();
        driver = new TimedDriver(field);
        driver->init();
        scene->addChild(driver);
        driver->release();
        director->runWithScene(scene);
        director->stepFrame(0.0f);
        driver->scheduleUpdate();
    }
    ~FieldBattle() {
        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(nullptr);
        director->end();
        director->stepFrame(0.0f);
        IngameLogicMgr::getInstance()->clear();
        GameInfoMgr::getInstance()->setIngameSpd(false, 0);
        engine::AutoreleasePool::current().drain();
    }
    void turn() {
        const std::vector<Testis*> bases = IngameLogicMgr::getInstance()->getVecTestis();
        for (Testis* from : bases) {
            if (!from->isPossibleAttack()) continue;
            Testis* nearest = nearestRival(from, bases);
            if (!nearest) continue;
            if (from->getTestisType() == TESTIS_TYPE_USER) {
                // The player's drag, through the field's touch handling.
                field->touchBeganEvent(from->getPosition());
                field->touchMoveEvent(from->getPosition(), nearest->getPosition());
                field->touchEndEvent(nearest->getPosition());
            } else {
                IngameLogicMgr::getInstance()->addConnectTestis(from, nearest, field);
            }
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (frameCount++ % 60 == 0) turn();
            engine::Director::getInstance()->stepFrame(kFrame);
        }
    }
    static std::size_t unitsInFlight() {
        std::size_t units = 0;
        for (ConnectTestis* line : IngameLogicMgr::getInstance()->getVecConnectTestis()) {
            units += line->getForwardUnits().size() + line->getBackwardUnits().size();
        }
        return units;
    }

    engine::sys::ScopedRandomSource random{engine::sys::SeededRandom(11)};
    int stage = 0;
    float clock = 0.0f;            // the battle clock the scene would keep
    IngameLayer* field = nullptr;  // on the scene
    TimedDriver* driver = nullptr; // on the scene
    long frameCount = 0;
};

void measure(benchmark::State& state, FieldBattle& battle) {
    battle.driver->reset();
    double units = 0.0, lines = 0.0;
    long frames = 0;
    for (auto _ : state) {
        battle.frames(1);
        units += static_cast<double>(FieldBattle::unitsInFlight());
        lines += static_cast<double>(IngameLogicMgr::getInstance()->getVecConnectTestis().size());
        ++frames;
    }
    const double n = static_cast<double>(std::max(1L, frames));
    state.counters["field_ms"] = battle.driver->averageMs();
    state.counters["units"] = units / n;
    state.counters["lines"] = lines / n;
    state.counters["bases"] = static_cast<double>(IngameLogicMgr::getInstance()->getVecTestis().size());
    state.counters["stage"] = battle.stage;
}

// The whole frame without drawing: the field's update (field_ms) within the director's step.
void BM_FieldFrameLargestStage(benchmark::State& state) {
    engine::LogCapture quiet;
    FieldBattle battle;
    battle.frames(600);
    measure(state, battle);
}
BENCHMARK(BM_FieldFrameLargestStage)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The same frame drawn into a headless 1136 x 640 surface (Mesa's software rasteriser here).
void BM_FieldFrameLargestStageDrawn(benchmark::State& state) {
    engine::LogCapture quiet;
    std::unique_ptr<engine::GLContext> context = engine::GLContext::createHeadless(1136, 640);
    if (!context || !context->makeCurrent()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    engine::Director::getInstance()->setFrameSize(engine::Size(1136, 640));
    {
        FieldBattle battle;
        battle.frames(600);
        engine::GLRenderer::getInstance().attachToDirector();
        double calls = 0.0, units = 0.0, byTexture = 0.0, byProgram = 0.0, byBlend = 0.0, byOther = 0.0;
        long frames = 0;
        battle.driver->reset();
        for (auto _ : state) {
            battle.frames(1);
            // Retire the frame, as a swap of buffers would: frames left queued pile up in the driver.
            glFinish();
            const engine::GLRenderer& renderer = engine::GLRenderer::getInstance();
            calls += renderer.getLastFrameDrawCalls();
            byTexture += renderer.getLastFrameBreaks().texture;
            byProgram += renderer.getLastFrameBreaks().program;
            byBlend += renderer.getLastFrameBreaks().blend;
            byOther += renderer.getLastFrameBreaks().other;
            units += static_cast<double>(FieldBattle::unitsInFlight());
            ++frames;
        }
        const double n = static_cast<double>(std::max(1L, frames));
        state.counters["draw_calls"] = calls / n;
        // Why the batches broke: a change of texture, else of program, else of blend, else another cause.
        state.counters["break_texture"] = byTexture / n;
        state.counters["break_program"] = byProgram / n;
        state.counters["break_blend"] = byBlend / n;
        state.counters["break_other"] = byOther / n;
        state.counters["units"] = units / static_cast<double>(std::max(1L, frames));
        state.counters["field_ms"] = battle.driver->averageMs();
    }
    context.reset();
}
BENCHMARK(BM_FieldFrameLargestStageDrawn)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The reference for the drawn frame: the quads one frame of the same field queued, replayed as a
// single batch of one texture, program and blend (what perfect batching would leave of the draw),
// with the same glFinish. Arg 1 (the fair one): through the sprite batch program the frame draws
// with, each quad with the shade it was queued with, so the vertices, their format and the
// shaders' work are the frame's, sampling a 256 x 256 picture. Arg 2: the same, sampling the
// texture (a page) most of the frame's quads were queued with. Arg 0: through the plain textured
// program with 24-byte vertices (lighter vertex work than the frame's). Arg 3 is no one-batch
// reference but the frame's own draw alone: the same quads with their own textures, so the
// batches break where the frame's did, without the field's update and the scene's visit.
void BM_FieldFrameQuadsInOneBatch(benchmark::State& state) {
    engine::LogCapture quiet;
    std::unique_ptr<engine::GLContext> context = engine::GLContext::createHeadless(1136, 640);
    if (!context || !context->makeCurrent()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    engine::Director::getInstance()->setFrameSize(engine::Size(1136, 640));
    engine::GLRenderer::QuadRecording recorded;
    engine::RefPtr<engine::Texture2D> mostUsed;
    std::vector<engine::RefPtr<engine::Texture2D>> held;
    {
        FieldBattle battle;
        battle.frames(600);
        engine::GLRenderer& renderer = engine::GLRenderer::getInstance();
        renderer.attachToDirector();
        renderer.setQuadRecorder(&recorded);
        battle.frames(1);
        renderer.setQuadRecorder(nullptr);
        glFinish();
        // The textures the quads drew from, held past the battle, and the one most quads drew from.
        std::map<engine::Texture2D*, int> uses;
        for (engine::Texture2D* t : recorded.textures) ++uses[t];
        for (const auto& [t, n] : uses) {
            held.emplace_back(t);
            if (!mostUsed || n > uses[mostUsed.get()]) mostUsed = t;
        }
    }
    std::vector<std::uint8_t> rgba(256 * 256 * 4, 180);
    engine::RefPtr<engine::Texture2D> texture(new engine::Texture2D());
    texture->release();
    texture->initWithRGBA(rgba.data(), 256, 256, true);
    engine::ShaderProgram* program =
        engine::ShaderCache::getInstance().programForKey(engine::ShaderCache::kPositionTextureColor);
    engine::GLRenderer& renderer = engine::GLRenderer::getInstance();
    const bool sameProgram = state.range(0) != 0;
    engine::Texture2D* sampled = state.range(0) == 2 && mostUsed ? mostUsed.get() : texture.get();
    if (state.range(0) == 3) sampled = nullptr;
    for (auto _ : state) {
        renderer.beginFrame();
        if (sameProgram) {
            renderer.drawRecordedQuads(recorded, sampled);
        } else {
            renderer.drawQuads(recorded.quads.data(), recorded.quads.size(), texture.get(), program,
                               engine::BlendFunc::premultiplied());
        }
        renderer.endFrame();
        glFinish();
    }
    state.SetLabel(!sameProgram            ? "plain program, 24-byte vertices"
                   : state.range(0) == 3 ? "the frame's quads with their own textures (its batches, no update or visit)"
                   : state.range(0) == 2 ? "sprite batch program, recorded shades, the frame's most used texture"
                                         : "sprite batch program, recorded shades");
    state.counters["quads"] = static_cast<double>(recorded.quads.size());
    state.counters["draw_calls"] = renderer.getLastFrameDrawCalls();
    texture = nullptr;
    mostUsed = nullptr;
    held.clear();
    context.reset();
}
BENCHMARK(BM_FieldFrameQuadsInOneBatch)->Arg(1)->Arg(2)->Arg(0)->Arg(3)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// A renderer that draws nothing, for the trail's own work per frame.
class NullRenderer : public engine::Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
};

// One swipe point a frame: the push (strip rebuilt) and the frame's draw step, at the field's 15
// points; the trail allocates nothing once made.
void BM_BladeTrailPointAndFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::AutoreleasePool pool;
    engine::RefPtr<BladeTrail> trail(BladeTrail::bladeWithMaximumPoint(IngameLayer::kTrailPoints));
    trail->setAutoDim(true);
    NullRenderer renderer;
    float x = 0.0f;
    for (auto _ : state) {
        trail->push(engine::Point(x, 320.0f + 40.0f * std::sin(x * 0.01f)));
        trail->visit(renderer, engine::AffineTransform::identity());
        x = x > 1136.0f ? 0.0f : x + 25.0f;
        benchmark::DoNotOptimize(trail->getVertices());
    }
    state.counters["points"] = static_cast<double>(trail->getPoints().size());
}
BENCHMARK(BM_BladeTrailPointAndFrame);

} // namespace
