// The desktop host `quillmarch`: plays the device for the game library. It opens an X11 window with
// an EGL surface (or draws headless), starts a JVM with the stand-in Java side, loads the library
// into it and calls the engine's renderer entries frame by frame, with mouse, keys and focus, or a
// script, as the input.
#include <GLES2/gl2.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "HostOptions.h"
#include "HostScript.h"
#include "HostWindow.h"
#include "JavaSide.h"
#include "bot/BotRun.h"
#include "engine/render/GLContext.h"
#include "images/ImageWriter.h"

namespace fs = std::filesystem;

// The window, never closed before the process ends. Not in the anonymous namespace: a global that
// only this file writes could be optimised away, and the leak checker would lose sight of it.
host::HostWindow* g_hostWindow = nullptr;

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr const char* kCjkFallbackFace = "Fonts/NotoSansCJK-Regular.ttc#0";

// The terminal, kept aside when --log sends the game's output to a file.
FILE* g_terminal = stderr;

int fail(const std::string& message, int code = 1) {
    std::fprintf(g_terminal, "quillmarch: %s\n", message.c_str());
    return code;
}

std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The resident set in kilobytes (Linux: /proc/self/statm), 0 when it cannot be read.
long residentKb() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The largest resident set of the run so far in kilobytes (VmHWM), 0 when it cannot be read.
long peakResidentKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    }
    std::fclose(status);
    return kb;
}

bool writeScreenshot(const std::string& file, int width, int height, std::string& error) {
    imagewriter::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        error = "reading the frame back failed";
        return false;
    }
    // GL rows run bottom to top, PNG rows top to bottom.
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(image.rgba.begin() + y * stride, image.rgba.begin() + (y + 1) * stride,
                         image.rgba.begin() + (height - 1 - y) * stride);
    }
    // The screen is opaque whatever alpha the frame was drawn with.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return imagewriter::writePng(file, image, &error);
}

// The Java storm of a run: started and stopped by the host, and always stopped before the run ends,
// so no Java thread calls into the library while the process takes it down.
class StormControl {
public:
    StormControl(host::JavaSide& java, std::uint64_t seed) : m_java(java), m_seed(seed) {}
    StormControl(const StormControl&) = delete;
    StormControl& operator=(const StormControl&) = delete;
    ~StormControl() { stop(); }

    // `threads` threads from now on (0 stops); each start draws from the next seed.
    bool run(int threads) {
        stop();
        if (threads <= 0) return true;
        m_running = m_java.startStorm(threads, m_seed + m_starts++);
        return m_running;
    }
    void stop() {
        if (!m_running) return;
        m_running = false;
        const std::string summary = m_java.stopStorm();
        std::fprintf(g_terminal, "quillmarch: storm: %s\n", summary.empty() ? "no calls" : summary.c_str());
    }
    bool running() const { return m_running; }

private:
    host::JavaSide& m_java;
    std::uint64_t m_seed;  // the run's seed: storm i draws from seed + i
    int m_starts = 0;      // storms started so far
    bool m_running = false;
};

} // namespace

int main(int argc, char** argv) {
    // Memory: blocks of 128 kB and more (decoded pictures, texture storage) go back to the system
    // when freed instead of lingering in the heap after a scene's load.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quillmarch: %s\n%s", error.c_str(), host::hostUsage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", host::hostUsage());
        return 0;
    }
    if (!host::checkRunPlan(options, error)) {
        std::fprintf(stderr, "quillmarch: %s\n", error.c_str());
        return 2;
    }
    if (options.headless && options.frames < 0) {
        std::fprintf(stderr, "quillmarch: %s\n", host::headlessNotice(options, false).c_str());
    }

    const std::string assets = options.assets.empty() ? fromEnvironment("QM_ASSETS", QM_SAMPLE_ASSETS_DIR) : options.assets;
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) {
        return fail("no asset folder at " + assets + " (build the sample_assets target, or pass --assets DIR)");
    }
    const std::string data = options.data.empty() ? host::defaultDataFolder() : options.data;
    fs::create_directories(data, ec);
    if (!fs::is_directory(data, ec)) return fail("cannot create the data folder " + data);

    std::vector<host::ScriptEvent> script;
    if (!options.script.empty()) {
        std::ifstream in(options.script, std::ios::binary);
        if (!in) return fail("cannot read the script " + options.script, 2);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> errors;
        script = host::parseHostScript(text, errors);
        for (const std::string& e : errors) std::fprintf(stderr, "quillmarch: %s: %s\n", options.script.c_str(), e.c_str());
        if (!errors.empty()) return 2;
    }

    if (!options.log.empty()) {
        // The game's log (standard error) and the stand-in's record (standard output) go to the file.
        const int terminal = dup(STDERR_FILENO);
        g_terminal = terminal >= 0 ? fdopen(terminal, "w") : stderr;
        // Line by line, as standard error was: a run stopped by a signal keeps every line written.
        if (g_terminal != stderr) setvbuf(g_terminal, nullptr, _IOLBF, 0);
        if (!std::freopen(options.log.c_str(), "w", stderr)) return fail("cannot write the log " + options.log);
        dup2(fileno(stderr), STDOUT_FILENO);
        setvbuf(stderr, nullptr, _IOLBF, 0);
    }

    // The window lives as long as the process: EGL keeps using its display connection until exit.
    host::HostWindow* window = nullptr;
    if (!options.headless) {
        window = host::HostWindow::open(kWidth, kHeight, "Quillmarch");
        g_hostWindow = window;
        if (!window) std::fprintf(g_terminal, "quillmarch: %s\n", host::headlessNotice(options, true).c_str());
    }
    std::unique_ptr<engine::GLContext> gl = window ? engine::GLContext::createForX11Window(window->display(), window->window())
                                                   : engine::GLContext::createHeadless(kWidth, kHeight);
    if (!gl || !gl->makeCurrent()) return fail("no OpenGL ES 2.0 context could be made (is Mesa's EGL installed?)");
    if (window) gl->setSwapInterval(options.fixedDt ? 0 : 1);

    host::JavaSide java;
    if (!java.start(fromEnvironment("QM_STANDIN_JAR", QM_STANDIN_JAR), error)) return fail(error);
    java.setStandIn("dataDir", data);
    // The device language follows the desktop's locale ("de_DE.UTF-8" -> "de", "DE").
    const std::string locale = host::localeLanguage(fromEnvironment("LC_ALL", std::getenv("LANG") ? std::getenv("LANG") : ""));
    if (!locale.empty()) {
        java.setStandIn("language", locale.substr(0, locale.find('_')));
        if (locale.find('_') != std::string::npos) java.setStandIn("country", locale.substr(locale.find('_') + 1));
    }
    // The command line's scripted answers come after the locale's, so they win.
    for (const auto& [key, value] : options.java) java.setStandIn(key, value);
    // A fixed-step run counts the stand-in's delays in frames, so its callbacks land at the same frame
    // in every run.
    if (options.fixedDt) java.useFrameClock(true);
    java.setEcho(true);
    if (!java.loadLibrary(fromEnvironment("QM_GAME_LIBRARY", QM_GAME_LIBRARY), error)) return fail(error);
    // The pack's Latin font has no Chinese, Japanese or Korean glyphs: those come from its CJK
    // collection (face 0 covers every script the game's texts use).
    if (!java.setPaths(assets, data) || !java.setFallbackFonts({kCjkFallbackFace}) || (options.fixedDt && !java.setFixedFrameTime(kFrameSeconds)) ||
        (options.hasSeed && !java.setRandomSeed(options.seed)) || (options.hasClock && !java.setClock(options.clock)) ||
        !java.surfaceCreated(gl->width(), gl->height())) {
        return fail("the game library did not start: " + java.lastError());
    }
    // The screens a script opens are the library's: a name it lacks is refused before the first frame.
    if (std::any_of(script.begin(), script.end(), [](const host::ScriptEvent& e) { return e.kind == host::ScriptEvent::Kind::Open; })) {
        std::string names;
        if (!java.screenNames(names)) return fail("the game library lists no screens to open: " + java.lastError(), 2);
        bool refused = false;
        for (const host::ScriptEvent& e : script) {
            if (e.kind != host::ScriptEvent::Kind::Open || host::wordListHas(names, e.value)) continue;
            std::fprintf(g_terminal, "quillmarch: %s: line %d: no screen \"%s\" to open (screens: %s)\n",
                         options.script.c_str(), e.line, e.value.c_str(), names.c_str());
            refused = true;
        }
        if (refused) return 2;
    }

    // With --java-storm alone the storm blows from the first frame to the last; the script's `storm`
    // lines start and stop it where they stand; with --bot it blows during the bot's battles.
    StormControl storm(java, options.hasSeed ? options.seed : 1);
    const bool scriptedStorm = std::any_of(script.begin(), script.end(), [](const host::ScriptEvent& e) {
        return e.kind == host::ScriptEvent::Kind::Storm;
    });
    const int stormThreads = options.javaStorm;
    const bool stormInBattles = options.bot && stormThreads > 0 && !scriptedStorm;
    if (stormThreads > 0 && !scriptedStorm && !stormInBattles && !storm.run(stormThreads)) {
        return fail("the Java storm did not start (stormExports names no export?): " + java.lastError(), 2);
    }

    bool quit = false;
    bool background = false;
    host::WindowEvents events;
    events.touchBegin = [&](float x, float y) { java.touchBegin(0, x, y); };
    events.touchMove = [&](float x, float y) { java.touchMove(0, x, y); };
    events.touchEnd = [&](float x, float y) { java.touchEnd(0, x, y); };
    events.backKey = [&] { java.backKey(); };
    events.focusLost = [&] {
        if (!background) java.pause();
        background = true;
    };
    events.focusGained = [&] {
        if (background) java.resume();
        background = false;
    };
    events.closed = [&] { quit = true; };

    // The campaign bot plays through the same touch entries as the window and the script.
    std::unique_ptr<bot::BotRun> player;
    if (options.bot) {
        bot::BotOptions botOptions;
        botOptions.seed = options.botSeed;
        botOptions.untilStage = options.botUntil;
        botOptions.reportFile = options.botReport;
        botOptions.shotFolder = options.botShots;
        botOptions.errands = options.botErrands;
        player = std::make_unique<bot::BotRun>(java, botOptions, g_terminal);
    }

    size_t nextEvent = 0;
    bool drawing = true; // every frame is drawn unless --draw-every says otherwise
    bool warnedUnsettled = false;
    int exitCode = 0;
    auto nextFrameAt = std::chrono::steady_clock::now();
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (window) window->pollEvents(events);
        for (; nextEvent < script.size() && script[nextEvent].frame <= frame; ++nextEvent) {
            const host::ScriptEvent& e = script[nextEvent];
            using Kind = host::ScriptEvent::Kind;
            switch (e.kind) {
            case Kind::Down: java.touchBegin(e.id, e.x, e.y); break;
            case Kind::Move: java.touchMove(e.id, e.x, e.y); break;
            case Kind::Up: java.touchEnd(e.id, e.x, e.y); break;
            case Kind::Cancel: java.touchCancel(e.id, e.x, e.y); break;
            case Kind::Back: java.backKey(); break;
            case Kind::Pause: events.focusLost(); break;
            case Kind::Resume: events.focusGained(); break;
            case Kind::Quit: quit = true; break;
            case Kind::Set: java.setStandIn(e.key, e.value); break;
            case Kind::Open:
                if (!java.openScreen(e.value)) return fail("open " + e.value + " failed: " + java.lastError());
                break;
            case Kind::Storm:
                if (!storm.run(e.id)) std::fprintf(g_terminal, "quillmarch: frame %ld: the Java storm did not start\n", frame);
                break;
            case Kind::Call:
                if (!java.callJavaLater(e.key, e.value, e.args)) {
                    std::fprintf(g_terminal, "quillmarch: frame %ld: no static %s.%s takes %zu arguments\n", frame,
                                 e.key.c_str(), e.value.c_str(), e.args.size());
                }
                break;
            }
        }
        if (quit) break;
        if (player && !player->beforeFrame(frame)) break;
        if (stormInBattles && player->inBattle() != storm.running() && !storm.run(player->inBattle() ? stormThreads : 0)) {
            return fail("the Java storm did not start (stormExports names no export?): " + java.lastError(), 2);
        }
        if (options.fixedDt && !java.settleFrameClock() && !warnedUnsettled) {
            std::fprintf(g_terminal, "quillmarch: a Java callback due at frame %ld has not finished; going on\n", frame);
            warnedUnsettled = true;
        }
        // With --draw-every only some frames are drawn; the rest are stepped the same way.
        const bool draw = options.drawEvery <= 1 || frame % options.drawEvery == 0 ||
                          std::any_of(options.screenshots.begin(), options.screenshots.end(),
                                      [frame](const host::Screenshot& shot) { return shot.frame == frame; });
        if (draw != drawing) {
            if (!java.setDrawing(draw)) return fail("drawing could not be switched: " + java.lastError());
            drawing = draw;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        if (!java.drawFrame()) return fail("a frame failed: " + java.lastError());
        double frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
        for (const host::Screenshot& shot : options.screenshots) {
            if (shot.frame != frame) continue;
            // A picture that cannot be written is reported; the run and its data go on.
            if (!writeScreenshot(shot.file, gl->width(), gl->height(), error)) {
                std::fprintf(g_terminal, "quillmarch: frame %ld not written: %s\n", frame, error.c_str());
                exitCode = 1;
                continue;
            }
            std::fprintf(g_terminal, "quillmarch: frame %ld written to %s\n", frame, shot.file.c_str());
        }
        // The bot's errands picture their moments (a folder given by --bot-shots).
        if (player) {
            for (const std::string& name : player->takePictures()) {
                if (options.botShots.empty()) continue;
                const std::string file = options.botShots + "/" + name + ".png";
                if (!writeScreenshot(file, gl->width(), gl->height(), error)) {
                    std::fprintf(g_terminal, "quillmarch: frame %ld not written: %s\n", frame, error.c_str());
                    exitCode = 1;
                    continue;
                }
                std::fprintf(g_terminal, "quillmarch: frame %ld written to %s\n", frame, file.c_str());
            }
            // ... and the bot pictures each screen it reaches and each result.
            const std::string file = player->shotFile();
            if (!file.empty() && !writeScreenshot(file, gl->width(), gl->height(), error)) {
                std::fprintf(g_terminal, "quillmarch: bot: %s not written: %s\n", file.c_str(), error.c_str());
            }
        }
        // A window shows the frame; a headless surface finishes it, so no frame is left queued.
        if (drawing) {
            const auto swapStart = std::chrono::steady_clock::now();
            gl->swapBuffers();
            frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - swapStart).count();
        }
        if (player) player->afterFrame(drawing, frameSeconds);
        if (options.residentEvery > 0 && (frame + 1) % options.residentEvery == 0) {
            std::fprintf(g_terminal, "quillmarch: frame %ld resident %ld kB\n", frame, residentKb());
        }
        if (options.fixedDt) java.advanceFrameClock((frame + 1) * 1000000LL / 60 - frame * 1000000LL / 60);
        // The exit question's yes-answer asks the activity to finish.
        if (java.quitRequested()) break;
        if (!options.fixedDt) {
            nextFrameAt += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(kFrameSeconds));
            std::this_thread::sleep_until(nextFrameAt);
        }
    }
    if (player) exitCode = std::max(exitCode, player->finish(options.frames >= 0));
    storm.stop();
    if (options.residentEvery > 0)
        std::fprintf(g_terminal, "quillmarch: end resident %ld kB, peak %ld kB\n", residentKb(), peakResidentKb());
    std::fflush(stdout);
    std::fflush(stderr);
    return exitCode;
}
