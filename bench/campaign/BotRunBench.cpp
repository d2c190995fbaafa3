// The campaign bot on the real host program, headless, at the fixed step (drawing every frame
// unless QM_BENCH_DRAW_EVERY says otherwise):
//   BM_BotCampaign: from an empty data folder until the bot's goal or its end: wall time, frames
//     per second, stages won and lost, the stage reached;
//   BM_BotResident: a 200,000-frame bot run with the resident size sampled every 1,000 frames:
//     the size when the bot has won the first continent's last stage, the most it reaches after
//     that and at the end (a flat run grows by little more than the allocator's rounding).
// QM_BENCH_HOST names another build's host (an optimised one for figures); QM_BENCH_BOT_FRAMES
// caps BM_BotCampaign's frames (default 3,000,000) and sets BM_BotResident's (default 200,000);
// QM_BENCH_DRAW_EVERY=N draws only every Nth frame (the host's --draw-every): the whole campaign
// then takes minutes, not hours of software drawing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

#ifdef QM_HOST_PROGRAM
std::string hostProgram() {
    const char* other = std::getenv("QM_BENCH_HOST");
    return other && *other ? other : QM_HOST_PROGRAM;
}

long framesFromEnvironment(long fallback) {
    const char* text = std::getenv("QM_BENCH_BOT_FRAMES");
    const long frames = text ? std::atol(text) : 0;
    return frames > 0 ? frames : fallback;
}

// What one host run printed.
struct BotRun {
    int status = -1;
    double seconds = 0.0;
    long frames = 0;
    std::map<long, long> residentAt; // frame -> kB
    long endKb = 0;
    long firstContinentAt = -1; // frame of the note that the first continent's last stage is won
    int won = 0, lost = 0, reached = -1;
    std::string lastLines; // the run's last lines, for a failure
    std::vector<std::string> screens; // the bot's frames by screen: its header, a row per screen, "all"
};

long drawEvery() {
    const char* text = std::getenv("QM_BENCH_DRAW_EVERY");
    const long every = text ? std::atol(text) : 0;
    return every > 1 ? every : 1;
}

BotRun runBot(long frames, long residentEvery) {
    BotRun run;
    const fs::path dir = fs::temp_directory_path() / ("bench-bot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string command =
        "env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=0:quarantine_size_mb=0 '" + hostProgram() +
        "' --headless --fixed-dt --bot 1 --frames " + std::to_string(frames) +
        (residentEvery > 0 ? " --resident-every " + std::to_string(residentEvery) : std::string()) +
        (drawEvery() > 1 ? " --draw-every " + std::to_string(drawEvery()) : std::string()) +
        " --seed 1 --clock '2026-01-01 09:00:00' --data '" + (dir / "data").string() + "' --bot-report '" +
        (dir / "report.txt").string() + "' --log /dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        long frame = 0, kb = 0;
        int won = 0, lost = 0, reached = 0;
        if (std::sscanf(line, "quillmarch: frame %ld resident %ld kB", &frame, &kb) == 2) run.residentAt[frame] = kb;
        if (std::sscanf(line, "quillmarch: end resident %ld kB", &kb) == 1) run.endKb = kb;
        if (std::sscanf(line, "quillmarch: bot: frame %ld:", &frame) == 1) {
            run.frames = std::max(run.frames, frame);
            if (run.firstContinentAt < 0 && std::string(line).find(": stage 4 won") != std::string::npos) run.firstContinentAt = frame;
        }
        if (std::sscanf(line, "quillmarch: bot: %d stages won, %d lost; reached stage %d", &won, &lost, &reached) == 3) {
            run.won = won;
            run.lost = lost;
            run.reached = reached;
        }
        static const char kScreens[] = "quillmarch: bot: frames ";
        if (std::strncmp(line, kScreens, sizeof kScreens - 1) == 0) run.screens.emplace_back(line + sizeof kScreens - 1);
        run.lastLines += line;
        if (run.lastLines.size() > 4000) run.lastLines.erase(0, run.lastLines.size() - 4000);
    }
    run.status = ::pclose(pipe);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!run.residentAt.empty()) run.frames = std::max(run.frames, run.residentAt.rbegin()->first + 1);
    fs::remove_all(dir);
    return run;
}

void BM_BotCampaign(benchmark::State& state) {
    for (auto _ : state) {
        const BotRun run = runBot(framesFromEnvironment(3000000), 0);
        if (run.reached < 0) {
            state.SkipWithError(("the bot run gave no summary: " + run.lastLines).c_str());
            return;
        }
        std::printf("\nthe bot's campaign: %d won, %d lost, reached stage %d, %ld frames in %.1f s (exit %d, drawing every %ld)\n",
                    run.won, run.lost, run.reached, run.frames, run.seconds, run.status, drawEvery());
        state.counters["wall_s"] = run.seconds;
        state.counters["frames"] = static_cast<double>(run.frames);
        state.counters["fps"] = run.seconds > 0.0 ? static_cast<double>(run.frames) / run.seconds : 0.0;
        state.counters["won"] = run.won;
        state.counters["lost"] = run.lost;
        state.counters["reached"] = run.reached;
        // Each screen's drawn frame (the game's step, its drawing and the finish) and the share of it
        // a frame stepped without drawing takes: the game's own code beside the drawing.
        std::printf("frames by screen (drawn: stepped and drawn; stepped: no drawing):\n");
        for (const std::string& row : run.screens) {
            std::printf("  %s", row.c_str());
            char name[64];
            long frames = 0, drawn = 0;
            double drawnMs = 0.0, fps = 0.0, steppedMs = 0.0, share = 0.0;
            if (std::sscanf(row.c_str(), "%63s %ld %ld %lf %lf %lf %lf%%", name, &frames, &drawn, &drawnMs, &fps, &steppedMs,
                            &share) != 7) {
                continue;
            }
            std::string key = name;
            if (key.rfind("SCENE_STATE_", 0) == 0) key = key.substr(12);
            state.counters[key + "_drawn_ms"] = drawnMs;
            state.counters[key + "_step_share"] = share / 100.0;
        }
    }
}
BENCHMARK(BM_BotCampaign)->Unit(benchmark::kSecond)->Iterations(1);

void BM_BotResident(benchmark::State& state) {
    for (auto _ : state) {
        const long frames = framesFromEnvironment(200000);
        const BotRun run = runBot(frames, 1000);
        if (run.residentAt.empty()) {
            state.SkipWithError(("the bot run printed no resident sizes: " + run.lastLines).c_str());
            return;
        }
        if (run.firstContinentAt < 0) {
            state.SkipWithError(("the bot did not win the first continent's last stage: " + run.lastLines).c_str());
            return;
        }
        // The first sample after the first continent, and the most after it.
        auto base = run.residentAt.upper_bound(run.firstContinentAt);
        if (base == run.residentAt.end()) {
            state.SkipWithError("no resident sample after the first continent");
            return;
        }
        long peakAfter = base->second;
        std::printf("\nresident size of a %ld-frame bot run (kB), first continent won at frame %ld\n", frames, run.firstContinentAt);
        for (auto it = base; it != run.residentAt.end(); ++it) {
            peakAfter = std::max(peakAfter, it->second);
            if ((it->first + 1) % 20000 == 0) std::printf("  frame %7ld  %8ld kB\n", it->first, it->second);
        }
        rusage children{};
        ::getrusage(RUSAGE_CHILDREN, &children);
        state.counters["first_continent_frame"] = static_cast<double>(run.firstContinentAt);
        state.counters["rss_after_first_continent_MiB"] = base->second / 1024.0;
        state.counters["growth_after_first_continent_MiB"] = (peakAfter - base->second) / 1024.0;
        state.counters["end_rss_MiB"] = run.endKb / 1024.0;
        state.counters["peak_rss_MiB"] = static_cast<double>(children.ru_maxrss) / 1024.0;
        state.counters["fps"] = run.seconds > 0.0 ? static_cast<double>(run.frames) / run.seconds : 0.0;
        state.counters["reached"] = run.reached;
    }
}
BENCHMARK(BM_BotResident)->Unit(benchmark::kSecond)->Iterations(1);
#endif

} // namespace
