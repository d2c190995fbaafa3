// The long kill schedule as a benchmark: one pass of QM_KILLS (default 60) kills of the host on one
// data folder, played by the campaign bot from an empty folder across the whole campaign (each run
// aimed at a stage's moment or at a random time plays a stretch of stages first) until its last
// stage is won, with the driver's figures as counters (kills, moments hit by kind, kills that fell
// inside a write or between a win and its result, restarts, loads checked, faults, the reached stage
// at the end) and the whole report printed. A fault found is reported as the benchmark's error.
// QM_BENCH_HOST runs another host program (an optimised build's) than the one built beside the
// benchmark; QM_KILL_CAMPAIGN (248) is the reached stage that ends the campaign (0: the kills alone,
// as they come); QM_KILL_DRAW_EVERY (30) is the host's --draw-every.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "KillRestart.h"

namespace {

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

void BM_KillSchedule(benchmark::State& state) {
    for (auto _ : state) {
        char pattern[] = "/tmp/qm-kills-XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (!folder) {
            state.SkipWithError("no temporary folder");
            return;
        }
        killrun::Options options;
        options.hostProgram = std::getenv("QM_BENCH_HOST") ? std::getenv("QM_BENCH_HOST") : QM_HOST_PROGRAM;
        options.environment = {"ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1",
                               std::string("LSAN_OPTIONS=suppressions=") + QM_LSAN_SUPPRESSIONS +
                                   ":print_suppressions=0"};
        options.folder = folder;
        options.seed = static_cast<std::uint64_t>(fromEnvironment("QM_KILL_SEED", 11));
        options.kills = fromEnvironment("QM_KILLS", 60);
        // Every moment is aimed at until it was hit QM_KILL_QUOTA (4) times; a random kill falls
        // anywhere in the first minute of a run (start-up, the maps, errands, battles).
        options.quota = fromEnvironment("QM_KILL_QUOTA", 4);
        options.errandsByAim = true;
        options.campaignEnd = fromEnvironment("QM_KILL_CAMPAIGN", 248);
        options.randomPercent = 25;
        // Spanning the campaign, a random kill falls within 6 s of the end of its run's stretch (a
        // stage or two: the start-up, a map, a battle or a result).
        options.randomMaxMs = options.campaignEnd > 0 ? 6000 : 60000;
        options.momentTimeoutMs = 120000;
        const std::string drawEvery = std::to_string(fromEnvironment("QM_KILL_DRAW_EVERY", 30));
        options.player = [drawEvery](int index, const killrun::Progress&) {
            return std::vector<std::string>{"--headless", "--fixed-dt", "--draw-every", drawEvery, "--seed",
                                            std::to_string(7 + index), "--bot", std::to_string(3 + index)};
        };
        const auto began = std::chrono::steady_clock::now();
        options.progressLine = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
        const killrun::Report report = killrun::run(options);
        std::fprintf(stderr, "%s", report.summary().c_str());
        state.counters["kills"] = report.kills;
        state.counters["restarts"] = report.restarts;
        state.counters["loads_checked"] = report.loadsChecked;
        state.counters["random_kills"] = report.randomKills;
        state.counters["moments_missed"] = report.timeouts;
        int hit = 0;
        for (const auto& [name, n] : report.momentsHit) hit += n;
        state.counters["moments_hit"] = hit;
        state.counters["inside_writes"] = report.insideWrites;
        state.counters["wins_unsaved"] = report.winsUnsaved;
        state.counters["ended_on_their_own"] = report.endedOnTheirOwn;
        state.counters["wall_minutes"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / 60.0;
        for (const auto& [name, n] : report.momentsHit) {
            std::string key = "hit_" + name;
            for (char& c : key) c = c == ' ' || c == '-' ? '_' : c;
            state.counters[key] = n;
        }
        state.counters["reached_stage"] = report.last.stage;
        state.counters["stopped_from_outside"] = report.stoppedFromOutside;
        state.counters["faults"] = static_cast<double>(report.faults.size());
        if (!report.faults.empty()) state.SkipWithError(report.faults.front().c_str());
        if (!std::getenv("QM_KEEP_KILL_FOLDER")) std::filesystem::remove_all(folder);
    }
}
BENCHMARK(BM_KillSchedule)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
