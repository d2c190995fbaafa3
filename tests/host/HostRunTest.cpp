// Scripted runs of the real host program: headless frames with a screenshot, a script that quits,
// and the clear failures when something it needs is missing.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "HostRun.h"
#include "VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using qmtest::HostResult;
using qmtest::Screenshot;

// Drives the host from outside: a test writes script files and chooses output paths under one
// folder, starts the program with a quoted argument string, then judges it by exit code, printed
// text and the files it leaves. Arguments and environment go through run, which hands them to the
// shared runner member. The window test goes its own way: it forks the command itself, because it
// has to send X events while the program is still running, and then reaps the child. Scripts must
// be written and closed before the launch, and files are read back after the program has ended or
// once they are seen to exist.
class HostRunTest : public ::testing::Test {
protected:
    // The environment text is handed on as it stands; callers pass either NAME=value or "-u NAME",
    // the forms the env utility takes.
    HostResult run(const std::string& arguments, const std::string& environment = "") {
        return host.runArguments(arguments, environment);
    }

    qmtest::HostRunner host;
    // Initialised from host, so it must stay declared after it: members are built in declaration
    // order.
    const fs::path dir = host.folder().root();
};

TEST_F(HostRunTest, HeadlessFixedStepRunWritesTheScreenshotAndExitsZero) {
    const fs::path shot = dir / "shot.png";
    const fs::path log = dir / "run.log";
    // Neither level is made by the test, so finding the directory afterwards shows that the host
    // creates missing parents too.
    const fs::path data = dir / "data" / "nested";
    // Frames count from 0, so 119 is the last of 120 frames and the latest one that can be
    // pictured.
    const HostResult result = run("--headless --frames 120 --fixed-dt --data '" + data.string() + "' --screenshot 119:'" +
                           shot.string() + "' --log '" + log.string() + "'");
    // Stops here on failure, since the picture and log checks below mean nothing after a failed
    // run.
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Screenshot picture(shot.string());
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.width(), 1136);
    EXPECT_EQ(picture.height(), 640);
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_NE(result.output.find("frame 119 written"), std::string::npos) << result.output;
    // The game's own log went to the file, not to the terminal.
    std::ifstream in(log);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string logText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("nativeSetPaths: assets"), std::string::npos) << logText;
    EXPECT_EQ(result.output.find("nativeSetPaths"), std::string::npos);
}

TEST_F(HostRunTest, ScriptedQuitEndsTheRunEarly) {
    // The stream is a temporary, destroyed at the end of the statement, so the script is flushed
    // and closed before the host reads it. A script line starts with its frame number, then the
    // command and its values.
    std::ofstream(dir / "script.txt") << "# press, drag, background and back, then stop\n"
                                         "2 tap 568 320\n"
                                         "4 drag 100 100 400 300 3\n"
                                         "10 pause\n"
                                         "12 resume\n"
                                         "14 back\n"
                                         "20 quit\n";
    // The 1000 frames are just a ceiling. The quit at frame 20 falls between the two screenshots,
    // so the one for 19 is written and the one for 30 is not, and the unreached one must not turn
    // the exit code into a failure.
    const HostResult result = run("--headless --fixed-dt --frames 1000 --data '" + (dir / "data").string() + "' --script '" +
                           (dir / "script.txt").string() + "' --screenshot 19:'" + (dir / "a.png").string() +
                           "' --screenshot 30:'" + (dir / "b.png").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(fs::exists(dir / "a.png"));
    EXPECT_FALSE(fs::exists(dir / "b.png"));
}

TEST_F(HostRunTest, SameSeedClockAndScriptGiveTheSameScreenshotsInAnyTimeZone) {
    // Touch-to-start is reached, touched, and a Java answer changed halfway; the back key's callback
    // comes from a Java thread.
    std::ofstream(dir / "script.txt") << "150 tap 568 320\n"
                                         "200 set purchaseDelayMs 0\n"
                                         "230 back\n";
    // The name picks a data folder of its own as well as the picture names, so nothing one run
    // saves can reach the next and make the pictures differ or agree by accident.
    auto runOnce = [&](const std::string& name, const std::string& zone, const std::string& more = "") {
        const std::string arguments = "--headless --fixed-dt --frames 300 --seed 42 --clock '2026-05-04 23:59:50'" + more +
                                      " --java purchase=fail --data '" + (dir / name).string() + "' --script '" +
                                      (dir / "script.txt").string() + "' --screenshot 120:'" +
                                      (dir / (name + "-120.png")).string() + "' --screenshot 299:'" +
                                      (dir / (name + "-299.png")).string() + "'";
        const HostResult result = run(arguments, "TZ=" + zone);
        EXPECT_EQ(result.exitCode, 0) << result.output;
    };
    runOnce("first", "UTC");
    // This zone is fourteen hours ahead of UTC. A clock value converted through the zone would
    // turn 23:59:50 on 4 May into 13:59:50 on 5 May, so the two runs would no longer see the same
    // time.
    runOnce("second", "Pacific/Kiritimati");
    // Frames left undrawn are stepped like drawn ones: the pictured frames (neither a multiple of
    // 7) come out the same.
    runOnce("sparse", "UTC", " --draw-every 7");
    for (const char* frame : {"-120.png", "-299.png"}) {
        SCOPED_TRACE(frame);
        const std::string a = qmtest::readFile((dir / (std::string("first") + frame)).string());
        const std::string b = qmtest::readFile((dir / (std::string("second") + frame)).string());
        const std::string c = qmtest::readFile((dir / (std::string("sparse") + frame)).string());
        // Three empty strings would compare equal, so the first must hold something; the
        // comparisons below then carry that over to the other two.
        ASSERT_FALSE(a.empty());
        // Whole files are compared byte by byte. A plain truth check keeps the binary picture data
        // out of the failure message, which an equality macro would print.
        EXPECT_TRUE(a == b) << "the two runs' screenshots differ";
        EXPECT_TRUE(a == c) << "the run drawing every 7th frame pictures another game";
    }
}

TEST_F(HostRunTest, TouchToStartAndTheExitQuestionShowTheirOwnTextsUnobstructed) {
    std::ofstream(dir / "script.txt") << "290 back\n";
    // The script's back at 290 lies between the pictures: 280 still shows touch-to-start, and 329,
    // the last frame, leaves the pop-up 39 frames to appear. Language and country are fixed
    // because the light counts below depend on the words drawn.
    const HostResult result = run("--headless --fixed-dt --frames 330 --seed 1 --clock '2026-01-01 09:00:00'"
                               " --java language=en --java country=US --data '" + (dir / "data").string() +
                               "' --script '" + (dir / "script.txt").string() + "' --screenshot 280:'" +
                               (dir / "start.png").string() + "' --screenshot 329:'" + (dir / "exit.png").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Screenshot start((dir / "start.png").string());
    const Screenshot exit((dir / "exit.png").string());
    // The rectangles below are pixel positions for a picture 1136 wide, so another width ends the
    // test.
    ASSERT_EQ(start.width(), 1136);
    ASSERT_EQ(exit.width(), 1136);

    // Touch-to-start: the background is a plain gradient across the middle of the screen, and the
    // prompt at the bottom carries light letters in its middle, not over its whole width.
    EXPECT_TRUE(start.rowsPlain(60, 120, 1076, 480)) << "nothing is written across the screen";
    // The strip from 470 to 666 is centred on the screen: its ends add up to 1136, twice the
    // middle column 568.
    EXPECT_GT(start.lightIn(470, 520, 666, 560), 150) << "the prompt says something";
    EXPECT_EQ(start.lightIn(362, 514, 440, 566), 0) << "the prompt's words stay in its middle";

    // The exit question: the panel above the question is plain, the question is written, and each
    // button holds one short word in its middle.
    EXPECT_TRUE(exit.rowsPlain(300, 262, 840, 296)) << "nothing lies over the pop-up";
    EXPECT_GT(exit.lightIn(248, 300, 830, 340), 500) << "the question is written";
    EXPECT_GT(exit.lightIn(398, 385, 458, 420), 40) << "Yes";
    // This strip ends at column 390, just left of the word area that starts at 398, so a text too
    // wide for the button would spill into it. The No button is checked the same way, with 676
    // against 684.
    EXPECT_EQ(exit.lightIn(345, 372, 390, 432), 0) << "the Yes button's edges are free";
    EXPECT_GT(exit.lightIn(684, 385, 730, 420), 40) << "No";
    EXPECT_EQ(exit.lightIn(626, 372, 676, 432), 0) << "the No button's edges are free";
}

TEST_F(HostRunTest, OpenSwitchesToAScreenOfTheLibrarysTableAndRefusesOtherNames) {
    // From touch-to-start to the area selection: the switch runs on the game thread through the
    // scene change's own steps, once.
    std::ofstream(dir / "open.txt") << "200 open exploselect\n";
    const fs::path log = dir / "open.log";
    const HostResult opened = run("--headless --fixed-dt --frames 300 --seed 1 --clock '2026-01-01 09:00:00' --data '" +
                               (dir / "data").string() + "' --script '" + (dir / "open.txt").string() + "' --log '" +
                               log.string() + "'");
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    const std::string text = qmtest::readFile(log.string());
    // The steps are searched for from this position on, so scene changes logged before the command
    // cannot satisfy them. Their presence is checked, not their order among themselves.
    const size_t open = text.find("HostScreens: open exploselect");
    ASSERT_NE(open, std::string::npos) << text;
    for (const char* step : {"SceneChange 271", "SceneChange 276", "SceneChange 278"}) {
        EXPECT_NE(text.find(step, open), std::string::npos) << step;
    }
    // Looks for a second occurrence in the whole log. With no first one, npos + 1 wraps to 0 and
    // this check would pass, so it relies on the loop above to require the line.
    EXPECT_EQ(text.find("SceneChange 271", text.find("SceneChange 271") + 1), std::string::npos) << "one switch";

    // A name the library lacks is refused before the first frame, naming the line and the screens.
    std::ofstream(dir / "bad.txt") << "# one good name, one bad\n"
                                      "10 open exploselect\n"
                                      "20 open nowhere\n";
    const HostResult refused = run("--headless --fixed-dt --frames 30 --data '" + (dir / "data").string() + "' --script '" +
                                (dir / "bad.txt").string() + "' --screenshot 29:'" + (dir / "never.png").string() + "'");
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("line 3: no screen \"nowhere\" to open (screens: exploselect"), std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find("line 2:"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(dir / "never.png"));

    // The help names every screen the library takes.
    const size_t from = refused.output.find("(screens: ");
    ASSERT_NE(from, std::string::npos);
    const size_t to = refused.output.find(')', from);
    // The marker "(screens: " is 10 characters long, so the text starts at from + 10 and runs up
    // to the closing bracket.
    const std::string names = refused.output.substr(from + 10, to - from - 10);
    const HostResult help = run("--help");
    const size_t line = help.output.find("the names: ");
    ASSERT_NE(line, std::string::npos) << help.output;
    // Here the marker has 11 characters. The rest of the help line must equal the refusal's list
    // to the letter, order and separators included.
    EXPECT_EQ(help.output.substr(line + 11, help.output.find('\n', line) - line - 11), names);
}

TEST_F(HostRunTest, WithoutADisplayItRunsHeadlessAndSaysSo) {
    // Removes DISPLAY from the host's environment, so the result doesn't depend on whether the
    // machine running the tests has a screen.
    const HostResult result = run("--frames 3 --fixed-dt --data '" + (dir / "data").string() + "'", "-u DISPLAY");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("no display, running headless"), std::string::npos) << result.output;

    // With no end, the first line says so, how to stop it and what gives pictures.
    std::ofstream(dir / "quit.txt") << "5 quit\n";
    // Both ways into headless running are tried, asked for and fallen back to. The script's quit
    // ends the run at frame 5, yet it doesn't count as an end for the message, which must still
    // appear.
    for (const char* how : {"--headless", ""}) {
        SCOPED_TRACE(how);
        const HostResult endless = run(std::string(how) + " --fixed-dt --data '" + (dir / "data").string() + "' --script '" +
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
    // Looks at direct children of the root window, which is where a top-level window sits as long
    // as no window manager has put it inside a frame.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            // Xlib allocates the name and the caller must free it; windows without a title are
            // passed over.
            if (XFetchName(display, children[i], &name) && name) {
                if (std::string(name) == title) found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
    }
    // Zero means no match, which the polling below takes as "not there yet".
    return found;
}

TEST_F(HostRunTest, WindowTakesTheBackKeyAndClosingItEndsTheRunWithZero) {
    if (!qmtest::VirtualDisplay::isAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    qmtest::VirtualDisplay server("1280x720x24");
    Display* display = server.display();
    ASSERT_NE(display, nullptr) << "Xvfb did not start";
    const std::string shot = (dir / "window.png").string();
    // The child shares the parent's X connection after the fork, so it must not touch the display:
    // it builds the command line and replaces itself.
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        const std::string line = host.command("--data '" + (dir / "data").string() + "' --screenshot 3:'" + shot + "'",
                                         "DISPLAY=" + server.name());
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        // Reached when the shell could not be started. Leaving this way skips the exit handlers,
        // so the child cannot go on running tests or report results of its own.
        _exit(127);
    }
    // Polls up to 600 times with 50 ms between tries, about 30 seconds plus the checks' own time,
    // and returns as soon as the condition holds.
    auto waitFor = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            usleep(50000);
        }
        return false;
    };
    Window window = 0;
    // The screenshot of frame 3 shows that frames are being drawn, not merely that a window
    // exists. A failure here doesn't return, because the child still has to be ended and reaped
    // below.
    EXPECT_TRUE(waitFor([&] { return (window = findWindow(display, "Quillmarch")) != 0 && fs::exists(shot); }))
        << host.output();

    // Escape is the back key: the activity reports it from a Java thread through the export.
    if (window) {
        XKeyEvent key{};
        key.type = KeyPress;
        key.display = display;
        key.window = window;
        key.root = DefaultRootWindow(display);
        // The keycode is looked up on this server, since the number behind a key symbol depends on
        // its keyboard mapping.
        key.keycode = XKeysymToKeycode(display, XK_Escape);
        key.same_screen = True;
        XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
        // Xlib holds requests in a buffer; without the flush the key could stay there while the
        // test waits for the host's answer.
        XFlush(display);
        EXPECT_TRUE(waitFor([&] { return host.output().find("BackBtn") != std::string::npos ||
                                         host.output().find("Push Back Btn") != std::string::npos; }))
            << host.output();

        // Closes the window the way a window manager does, by a WM_DELETE_WINDOW message, so the
        // host can shut down by itself. Destroying the window would not test that.
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        // An empty event mask sends the message to the client that created the window, whatever
        // events it has selected.
        XSendEvent(display, window, False, NoEventMask, &close);
        XFlush(display);
    }
    int status = 0;
    // The call returns 0 while the child runs and its process id once it has ended, which also
    // reaps it and fills in the status.
    const bool ended = waitFor([&] { return waitpid(program, &status, WNOHANG) == program; });
    if (!ended) {
        // A host that hangs is killed and waited for before the assertion below can return, so no
        // child outlives the test.
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
    }
    ASSERT_TRUE(ended) << "the host did not end when its window was closed\n" << host.output();
    // Both parts are needed: a program ended by a signal has no exit code to read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << host.output();
    const Screenshot picture(shot);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.width(), 1136);
    EXPECT_EQ(picture.height(), 640);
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
    // Exit code 1 stands for something needed at start that is absent or won't load, 2 for
    // arguments or scripts that are refused. Among the refused values are a hexadecimal seed, 30
    // February, and frame 10 of a run whose frames are 0 to 9.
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
        // Puts the arguments into any failure message, so the failing row of the table can be told
        // apart.
        SCOPED_TRACE(c.arguments);
        const HostResult result = run(c.arguments, c.environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
    EXPECT_FALSE(fs::exists(dir / "late.png"));
}

} // namespace
