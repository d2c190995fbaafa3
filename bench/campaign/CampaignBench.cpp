// The whole sample campaign's battles, drawn headless at a fixed 1/60 s step and fought to their
// ends by the stage simulator's player: frames per second of the battle screen per continent,
// beside the bare engine drawing the same scenes (the director held, so no game update and no
// action runs), and the share of the frame spent in the game's own code; the campaign's wall time.
//
// QM_BENCH_STAGES="FROM-TO" fights a part of the campaign (the whole 248 stages by default).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SampleDataSheet.h"
#include "StageFight.h"
#include "StagePlayer.h"
#include "core/DefaultData.h"
#include "core/SQLite3Manager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int continentOf(int stage) {
    int c = 0;
    while (c + 1 < datasheet::kContinentCount && stage >= datasheet::kStagesPerContinent[c]) stage -= datasheet::kStagesPerContinent[c++];
    return c;
}

// Frames of one screen: the game's frames and the bare engine's on the same scenes.
struct ScreenTimes {
    long frames = 0;
    double seconds = 0.0;
    long bareFrames = 0;
    double bareSeconds = 0.0;
    int stages = 0;
    int won = 0;
};

void BM_CampaignBattlesDrawn(benchmark::State& state) {
    engine::LogCapture quiet;
    int from = 0, to = DefaultData::kStageCount - 1;
    if (const char* range = std::getenv("QM_BENCH_STAGES")) std::sscanf(range, "%d-%d", &from, &to);
    if (from < 0 || to >= DefaultData::kStageCount || from > to) {
        state.SkipWithError("QM_BENCH_STAGES is FROM-TO within 0-247");
        return;
    }
    std::unique_ptr<engine::GLContext> context = engine::GLContext::createHeadless(1136, 640);
    if (!context || !context->makeCurrent()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    char folderName[] = "/tmp/bench_campaign.XXXXXX";
    if (!mkdtemp(folderName)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::AutoreleasePool pool;
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(1136, 640));
    if (!stagesim::prepare(QM_SAMPLE_ASSETS_DIR, folderName)) {
        state.SkipWithError("the progress database could not be opened");
        return;
    }
    engine::GLRenderer::getInstance().attachToDirector();

    std::vector<ScreenTimes> battle(datasheet::kContinentCount);
    double wall = 0.0;
    long frames = 0;
    for (auto _ : state) {
        const Clock::time_point campaign = Clock::now();
        stagesim::StagePlayer player;
        for (int stage = from; stage <= to; ++stage) {
            ScreenTimes& screen = battle[static_cast<std::size_t>(continentOf(stage))];
            stagesim::FightOptions options;
            long frame = 0;
            // Every frame drawn and retired (as a swap of buffers would); every eighth frame the
            // bare engine draws the same scene once more with the director held.
            options.step = [&](float dt) {
                Clock::time_point start = Clock::now();
                director->stepFrame(dt);
                glFinish();
                screen.seconds += since(start);
                ++screen.frames;
                if (frame++ % 8 == 0) {
                    director->pause();
                    start = Clock::now();
                    director->stepFrame(dt);
                    glFinish();
                    screen.bareSeconds += since(start);
                    ++screen.bareFrames;
                    director->resume();
                }
            };
            engine::sys::setRandomSource(engine::sys::SeededRandom(1000003ull + static_cast<unsigned>(stage) * 31u + 1u));
            const stagesim::Outcome outcome = stagesim::fight(stage, options, player);
            ++screen.stages;
            screen.won += outcome.state == 0 ? 1 : 0;
            frames += outcome.frames;
        }
        wall += since(campaign);
    }
    engine::sys::setRandomSource({});
    director->setRenderer(nullptr);
    SQLite3Manager::getInstance()->closeDatabase();
    std::remove((std::string(folderName) + "/QMV.Vexlo").c_str());
    rmdir(folderName);

    const double runs = static_cast<double>(state.iterations());
    state.counters["wall_s"] = wall / runs;
    state.counters["frames"] = static_cast<double>(frames) / runs;
    state.counters["fps"] = wall > 0.0 ? static_cast<double>(frames) / wall : 0.0;
    std::printf("\nbattle screen by continent (drawn, 1136 x 640, fixed 1/60 s step, speed index 2)\n");
    std::printf("continent stages won   frames   game_fps  game_ms   bare_fps  bare_ms  game_code_share\n");
    for (std::size_t c = 0; c < battle.size(); ++c) {
        const ScreenTimes& s = battle[c];
        if (s.frames == 0) continue;
        const double gameMs = 1000.0 * s.seconds / static_cast<double>(s.frames);
        const double bareMs = s.bareFrames ? 1000.0 * s.bareSeconds / static_cast<double>(s.bareFrames) : 0.0;
        const double share = gameMs > 0.0 ? (gameMs - bareMs) / gameMs : 0.0;
        std::printf("%9zu %6d %3d %8ld %10.0f %8.3f %10.0f %8.3f %10.1f%%\n", c, s.stages, s.won, s.frames, 1000.0 / gameMs, gameMs,
                    bareMs > 0.0 ? 1000.0 / bareMs : 0.0, bareMs, 100.0 * share);
        state.counters["c" + std::to_string(c) + "_game_share"] = share;
    }
}
BENCHMARK(BM_CampaignBattlesDrawn)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
