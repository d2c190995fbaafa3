// The desktop host's long unpaced runs: 10,000 headless --fixed-dt frames of the touch-to-start
// screen and of a battle field, with frames per second, peak and final resident size and the growth
// after frame 2,000; beside a bare EGL program that clears and flushes the same surface as often
// (Mesa's own share of the time and memory).
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/render/GLContext.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFrames = 10000;

double residentMiB() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0.0;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

#ifdef QM_HOST_PROGRAM
// The host program: QM_BENCH_HOST names another build's (an optimised one for figures).
std::string hostProgram() {
    const char* other = std::getenv("QM_BENCH_HOST");
    return other && *other ? other : QM_HOST_PROGRAM;
}

// Runs the host for kFrames frames with `script` (may be empty) and reports its figures.
void runHost(benchmark::State& state, const std::string& script) {
    const fs::path dir = fs::temp_directory_path() / ("bench-host-" + std::to_string(::getpid()));
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string scriptOption;
        if (!script.empty()) {
            std::FILE* out = std::fopen((dir / "script.txt").c_str(), "w");
            if (out) {
                std::fputs(script.c_str(), out);
                std::fclose(out);
            }
            scriptOption = " --script '" + (dir / "script.txt").string() + "'";
        }
        const std::string command =
            "env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=0:quarantine_size_mb=0 '" +
            hostProgram() + "' --headless --fixed-dt --frames " + std::to_string(kFrames) +
            " --resident-every 1000 --seed 1 --clock '2026-01-01 12:00:00' --data '" + (dir / "data").string() +
            "' --log /dev/null" + scriptOption + " 2>&1";
        const auto start = std::chrono::steady_clock::now();
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("the host did not start");
            return;
        }
        std::map<long, double> residentAt; // frame -> MiB
        double finalMiB = 0.0, peakMiB = 0.0;
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            long frame = 0, kb = 0, peakKb = 0;
            if (std::sscanf(line, "quillmarch: frame %ld resident %ld kB", &frame, &kb) == 2) residentAt[frame] = kb / 1024.0;
            // The host's own peak: the children's maximum of getrusage would be the largest of every
            // run this program started, not this run's.
            const int read = std::sscanf(line, "quillmarch: end resident %ld kB, peak %ld kB", &kb, &peakKb);
            if (read >= 1) finalMiB = kb / 1024.0;
            if (read == 2) peakMiB = peakKb / 1024.0;
        }
        const int status = ::pclose(pipe);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0 || residentAt.count(1999) == 0) {
            state.SkipWithError("the host run failed");
            return;
        }
        double peakAfter = 0.0;
        for (const auto& [frame, mib] : residentAt) {
            if (frame > 1999) peakAfter = std::max(peakAfter, mib);
        }
        if (peakMiB == 0.0) {
            // An older host without its peak in the last line.
            rusage children{};
            ::getrusage(RUSAGE_CHILDREN, &children);
            peakMiB = static_cast<double>(children.ru_maxrss) / 1024.0;
        }
        state.counters["fps"] = kFrames / seconds;
        state.counters["peak_rss_MiB"] = peakMiB;
        state.counters["final_rss_MiB"] = finalMiB;
        state.counters["growth_after_2000_MiB"] = peakAfter - residentAt[1999];
    }
    fs::remove_all(dir);
}

void BM_HostTouchToStart(benchmark::State& state) {
    runHost(state, "");
}
BENCHMARK(BM_HostTouchToStart)->Unit(benchmark::kSecond)->Iterations(1);

// A fresh data folder: the tap on touch-to-start leads into the first battle field.
void BM_HostBattleField(benchmark::State& state) {
    runHost(state, "320 tap 568 320\n");
}
BENCHMARK(BM_HostBattleField)->Unit(benchmark::kSecond)->Iterations(1);
#endif

// Mesa alone: the host's surface cleared and flushed as often, in this process.
void BM_BareEglClearAndFlush(benchmark::State& state) {
    std::unique_ptr<engine::GLContext> gl = engine::GLContext::createHeadless(1136, 640);
    if (!gl || !gl->makeCurrent()) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    const double before = residentMiB();
    double peak = before, at2000 = before, peakAfter = before;
    for (auto _ : state) {
        for (long frame = 0; frame < kFrames; ++frame) {
            glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            gl->swapBuffers(); // a flush, as the host does where a window would swap
            if ((frame + 1) % 1000 == 0) {
                const double now = residentMiB();
                peak = std::max(peak, now);
                if (frame == 1999) at2000 = now;
                if (frame > 1999) peakAfter = std::max(peakAfter, now);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MiB"] = peak;
    state.counters["growth_after_2000_MiB"] = peakAfter - at2000;
}
BENCHMARK(BM_BareEglClearAndFlush)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
