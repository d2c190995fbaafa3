// Scripted runs of the real host program: headless frames with a screenshot, a script that quits,
// and the clear failures when something it needs is missing.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

struct HostRun {
    int exitCode = -1;
    std::string output; // standard output and error together
};

class HostRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("host-run-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The shell command that runs the host with `environment` (words for env(1): -u NAME,
    // NAME=value) and the arguments, its output going to output.txt.
    std::string command(const std::string& arguments, const std::string& environment) const {
        // The host loads the sanitized game library with dlopen; LeakSanitizer's tracking of
        // dynamically loaded thread-local storage breaks on that, so it is not intercepted here.
        return "exec env " + environment +
               " ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
               " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0"
               " '" QM_HOST_PROGRAM "' " + arguments + " > '" + (dir / "output.txt").string() + "' 2>&1";
    }

    std::string output() const {
        std::ifstream in(dir / "output.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    HostRun run(const std::string& arguments, const std::string& environment = "") {
        HostRun result;
        const int status = std::system(command(arguments, environment).c_str());
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.output = output();
        return result;
    }

    static bool pngSize(const fs::path& file, png_uint_32& width, png_uint_32& height) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
        width = image.width;
        height = image.height;
        png_image_free(&image);
        return true;
    }

    fs::path dir;
};

TEST_F(HostRunTest, HeadlessFixedStepRunWritesTheScreenshotAndExitsZero) {
    const fs::path shot = dir / "shot.png";
    const fs::path log = dir / "run.log";
    const fs::path data = dir / "data" / "nested";
    const HostRun result = run("--headless --frames 120 --fixed-dt --data '" + data.string() + "' --screenshot 119:'" +
                           shot.string() + "' --log '" + log.string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    png_uint_32 width = 0, height = 0;
    ASSERT_TRUE(pngSize(shot, width, height));
    EXPECT_EQ(width, 1136u);
    EXPECT_EQ(height, 640u);
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_NE(result.output.find("frame 119 written"), std::string::npos) << result.output;
    // The game's own log went to the file, not to the terminal.
    std::ifstream in(log);
    const std::string logText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("nativeSetPaths: assets"), std::string::npos) << logText;
    EXPECT_EQ(result.output.find("nativeSetPaths"), std::string::npos);
}

TEST_F(HostRunTest, ScriptedQuitEndsTheRunEarly) {
    std::ofstream(dir / "script.txt") << "# press, drag, background and back, then stop\n"
                                         "2 tap 568 320\n"
                                         "4 drag 100 100 400 300 3\n"
                                         "10 pause\n"
                                         "12 resume\n"
                                         "14 back\n"
                                         "20 quit\n";
    const HostRun result = run("--headless --fixed-dt --frames 1000 --data '" + (dir / "data").string() + "' --script '" +
                           (dir / "script.txt").string() + "' --screenshot 19:'" + (dir / "a.png").string() +
                           "' --screenshot 30:'" + (dir / "b.png").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(fs::exists(dir / "a.png"));
    EXPECT_FALSE(fs::exists(dir / "b.png"));
}

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(HostRunTest, SameSeedClockAndScriptGiveTheSameScreenshotsInAnyTimeZone) {
    // Touch-to-start is reached, touched, and a Java answer changed halfway; the back key's callback
    // comes from a Java thread.
    std::ofstream(dir / "script.txt") << "150 tap 568 320\n"
                                         "200 set purchaseDelayMs 0\n"
                                         "230 back\n";
    auto runOnce = [&](const std::string& name, const std::string& zone) {
        const std::string arguments = "--headless --fixed-dt --frames 300 --seed 42 --clock '2026-05-04 23:59:50'"
                                      " --java purchase=fail --data '" + (dir / name).string() + "' --script '" +
                                      (dir / "script.txt").string() + "' --screenshot 120:'" +
                                      (dir / (name + "-120.png")).string() + "' --screenshot 299:'" +
                                      (dir / (name + "-299.png")).string() + "'";
        const HostRun result = run(arguments, "TZ=" + zone);
        EXPECT_EQ(result.exitCode, 0) << result.output;
    };
    runOnce("first", "UTC");
    runOnce("second", "Pacific/Kiritimati");
    for (const char* frame : {"-120.png", "-299.png"}) {
        SCOPED_TRACE(frame);
        const std::string a = fileBytes(dir / (std::string("first") + frame));
        const std::string b = fileBytes(dir / (std::string("second") + frame));
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << "the two runs' screenshots differ";
    }
}

// A screenshot as RGB rows, top row first.
struct Shot {
    int width = 0, height = 0;
    std::vector<png_byte> rgb;
    const png_byte* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    bool light(int x, int y) const { return at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200; }
    // Light pixels in [x0, x1) x [y0, y1).
    int lightIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += light(x, y) ? 1 : 0;
        return n;
    }
    // Whether every row of the box is one colour (a flat fill or a top-to-bottom gradient).
    bool rowsPlain(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0 + 1; x < x1; ++x)
                if (std::memcmp(at(x, y), at(x0, y), 3) != 0) return false;
        return true;
    }
};

Shot readShot(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Shot shot;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return shot;
    image.format = PNG_FORMAT_RGB;
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) return Shot{};
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    return shot;
}

TEST_F(HostRunTest, TouchToStartAndTheExitQuestionShowTheirOwnTextsUnobstructed) {
    std::ofstream(dir / "script.txt") << "290 back\n";
    const HostRun result = run("--headless --fixed-dt --frames 330 --seed 1 --clock '2026-01-01 09:00:00'"
                               " --java language=en --java country=US --data '" + (dir / "data").string() +
                               "' --script '" + (dir / "script.txt").string() + "' --screenshot 280:'" +
                               (dir / "start.png").string() + "' --screenshot 329:'" + (dir / "exit.png").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Shot start = readShot(dir / "start.png");
    const Shot exit = readShot(dir / "exit.png");
    ASSERT_EQ(start.width, 1136);
    ASSERT_EQ(exit.width, 1136);

    // Touch-to-start: the background is a plain gradient across the middle of the screen, and the
    // prompt at the bottom carries light letters in its middle, not over its whole width.
    EXPECT_TRUE(start.rowsPlain(60, 120, 1076, 480)) << "nothing is written across the screen";
    EXPECT_GT(start.lightIn(470, 520, 666, 560), 150) << "the prompt says something";
    EXPECT_EQ(start.lightIn(362, 514, 440, 566), 0) << "the prompt's words stay in its middle";

    // The exit question: the panel above the question is plain, the question is written, and each
    // button holds one short word in its middle.
    EXPECT_TRUE(exit.rowsPlain(300, 262, 840, 296)) << "nothing lies over the pop-up";
    EXPECT_GT(exit.lightIn(248, 300, 830, 340), 500) << "the question is written";
    EXPECT_GT(exit.lightIn(398, 385, 458, 420), 40) << "Yes";
    EXPECT_EQ(exit.lightIn(345, 372, 390, 432), 0) << "the Yes button's edges are free";
    EXPECT_GT(exit.lightIn(684, 385, 730, 420), 40) << "No";
    EXPECT_EQ(exit.lightIn(626, 372, 676, 432), 0) << "the No button's edges are free";
}

TEST_F(HostRunTest, OpenSwitchesToAScreenOfTheLibrarysTableAndRefusesOtherNames) {
    // From touch-to-start to the area selection: the switch runs on the game thread through the
    // scene change's own steps, once.
    std::ofstream(dir / "open.txt") << "200 open exploselect\n";
    const fs::path log = dir / "open.log";
    const HostRun opened = run("--headless --fixed-dt --frames 300 --seed 1 --clock '2026-01-01 09:00:00' --data '" +
                               (dir / "data").string() + "' --script '" + (dir / "open.txt").string() + "' --log '" +
                               log.string() + "'");
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    const std::string text = fileBytes(log);
    const size_t open = text.find("HostScreens: open exploselect");
    ASSERT_NE(open, std::string::npos) << text;
    for (const char* step : {"SceneChange 271", "SceneChange 276", "SceneChange 278"}) {
        EXPECT_NE(text.find(step, open), std::string::npos) << step;
    }
    EXPECT_EQ(text.find("SceneChange 271", text.find("SceneChange 271") + 1), std::string::npos) << "one switch";

    // A name the library lacks is refused before the first frame, naming the line and the screens.
    std::ofstream(dir / "bad.txt") << "# one good name, one bad\n"
                                      "10 open exploselect\n"
                                      "20 open nowhere\n";
    const HostRun refused = run("--headless --fixed-dt --frames 30 --data '" + (dir / "data").string() + "' --script '" +
                                (dir / "bad.txt").string() + "' --screenshot 29:'" + (dir / "never.png").string() + "'");
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("line 3: no screen \"nowhere\" to open (screens: exploselect"), std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find("line 2:"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(dir / "never.png"));
}

TEST_F(HostRunTest, WithoutADisplayItRunsHeadlessAndSaysSo) {
    const HostRun result = run("--frames 3 --fixed-dt --data '" + (dir / "data").string() + "'", "-u DISPLAY");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("no display, running headless"), std::string::npos) << result.output;

    // With no end, the first line says so, how to stop it and what gives pictures.
    std::ofstream(dir / "quit.txt") << "5 quit\n";
    for (const char* how : {"--headless", ""}) {
        SCOPED_TRACE(how);
        const HostRun endless = run(std::string(how) + " --fixed-dt --data '" + (dir / "data").string() + "' --script '" +
                                        (dir / "quit.txt").string() + "'",
                                    "-u DISPLAY");
        EXPECT_EQ(endless.exitCode, 0) << endless.output;
        const std::string first = endless.output.substr(0, endless.output.find('\n'));
        EXPECT_NE(first.find("running headless with no end"), std::string::npos) << endless.output;
        EXPECT_NE(first.find("Ctrl+C"), std::string::npos) << first;
        EXPECT_NE(first.find("--screenshot"), std::string::npos) << first;
    }
}

// Finds the host's top-level window by its title.
Window findWindow(Display* display, const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                if (std::string(name) == title) found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
    }
    return found;
}

TEST_F(HostRunTest, WindowTakesTheBackKeyAndClosingItEndsTheRunWithZero) {
    if (!qmtest::VirtualDisplay::isAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    qmtest::VirtualDisplay server("1280x720x24");
    Display* display = server.display();
    ASSERT_NE(display, nullptr) << "Xvfb did not start";
    const std::string shot = (dir / "window.png").string();
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        const std::string line = command("--data '" + (dir / "data").string() + "' --screenshot 3:'" + shot + "'",
                                         "DISPLAY=" + server.name());
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto waitFor = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            usleep(50000);
        }
        return false;
    };
    Window window = 0;
    EXPECT_TRUE(waitFor([&] { return (window = findWindow(display, "Quillmarch")) != 0 && fs::exists(shot); }))
        << output();

    // Escape is the back key: the activity reports it from a Java thread through the export.
    if (window) {
        XKeyEvent key{};
        key.type = KeyPress;
        key.display = display;
        key.window = window;
        key.root = DefaultRootWindow(display);
        key.keycode = XKeysymToKeycode(display, XK_Escape);
        key.same_screen = True;
        XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
        XFlush(display);
        EXPECT_TRUE(waitFor([&] { return output().find("BackBtn") != std::string::npos ||
                                         output().find("Push Back Btn") != std::string::npos; }))
            << output();

        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        XSendEvent(display, window, False, NoEventMask, &close);
        XFlush(display);
    }
    int status = 0;
    const bool ended = waitFor([&] { return waitpid(host, &status, WNOHANG) == host; });
    if (!ended) {
        kill(host, SIGKILL);
        waitpid(host, &status, 0);
    }
    ASSERT_TRUE(ended) << "the host did not end when its window was closed\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output();
    png_uint_32 width = 0, height = 0;
    ASSERT_TRUE(pngSize(shot, width, height));
    EXPECT_EQ(width, 1136u);
    EXPECT_EQ(height, 640u);
}

TEST_F(HostRunTest, WhatItCannotStartWithoutIsNamed) {
    std::ofstream(dir / "bad-script.txt") << "5 fly 1 2\n";
    const std::string data = " --data '" + (dir / "data").string() + "'";
    struct Case {
        std::string arguments;
        std::string environment;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"--assets '" + (dir / "nothing").string() + "'" + data, "", 1, "no asset folder at"},
        {"--frames 1 --headless" + data, "QM_JVM_LIBRARY=/no/libjvm.so", 1, "no Java VM found"},
        {"--frames 1 --headless" + data, "QM_GAME_LIBRARY=/no/libquillmarch.so", 1, "the game library did not load"},
        {"--frobnicate", "", 2, "unknown option --frobnicate"},
        {"--script '" + (dir / "missing.txt").string() + "'" + data, "", 2, "cannot read the script"},
        {"--script '" + (dir / "bad-script.txt").string() + "'" + data, "", 2, "line 1: unknown command fly"},
        {"--seed 0x10" + data, "", 2, "--seed needs a whole number"},
        {"--clock '2026-02-30 12:00:00'" + data, "", 2, "--clock needs a date and time"},
        {"--java colour=red" + data, "", 2, "unknown Java setting \"colour\""},
        {"--frames 10 --screenshot 10:'" + (dir / "late.png").string() + "'" + data, "", 2, "is never drawn"},
        {"--frames 10 --screenshot 1:'" + (dir / "no" / "such.png").string() + "'" + data, "", 2, "there is no folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const HostRun result = run(c.arguments, c.environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
    EXPECT_FALSE(fs::exists(dir / "late.png"));
}

} // namespace
