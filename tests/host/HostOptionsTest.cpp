// The desktop host's command line and input scripts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "HostOptions.h"
#include "HostScript.h"

namespace {

using host::HostOptions;
using host::ScriptEvent;
using Kind = ScriptEvent::Kind;

// Puts the program name in front, as argv[0] would be, which is why the vector is taken by value.
// The options are filled in and not reset first, so tests pass a fresh HostOptions for each
// command line.
bool parse(std::vector<const char*> args, HostOptions& options, std::string& error) {
    args.insert(args.begin(), "quillmarch");
    return host::parseHostOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// --screenshot may be repeated and the entries keep their order. The part before the colon is the
// frame, counted from 0, so 119 is the last frame of a 120-frame run.
TEST(HostOptions, EveryOptionIsRead) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--assets", "/a", "--data", "/d", "--headless", "--frames", "120", "--fixed-dt", "--script",
                       "s.txt", "--screenshot", "119:shot.png", "--screenshot", "0:first.png", "--log", "run.log", "--draw-every", "30"},
                      options, error))
        << error;
    EXPECT_EQ(options.assets, "/a");
    EXPECT_EQ(options.data, "/d");
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 120);
    EXPECT_TRUE(options.fixedDt);
    EXPECT_EQ(options.script, "s.txt");
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[0].frame, 119);
    EXPECT_EQ(options.screenshots[0].file, "shot.png");
    EXPECT_EQ(options.screenshots[1].frame, 0);
    EXPECT_EQ(options.log, "run.log");
    EXPECT_EQ(options.drawEvery, 30);

    // An empty command line is valid. Its frame count of -1 means a run with no end, and a
    // draw-every of 1 draws each frame.
    HostOptions defaults;
    ASSERT_TRUE(parse({}, defaults, error));
    EXPECT_FALSE(defaults.headless);
    EXPECT_EQ(defaults.frames, -1);
    EXPECT_EQ(defaults.drawEvery, 1);
    EXPECT_TRUE(defaults.assets.empty());
}

// Numbers are refused and not clamped: a negative count, a word and a number too long for the type
// get the same message. Some rows fail on a combination, such as --census without
// --resident-every, where each option would be fine with the right partner. On the command line a
// storm needs 1 to 64 threads; the 0 that stops a storm belongs to scripts.
TEST(HostOptions, BadCommandLinesAreRefusedWithTheOptionNamed) {
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", "-3"}, "--frames needs a whole number"},
        {{"--frames", "99999999999999999999999"}, "--frames needs a whole number"},
        {{"--screenshot", "shot.png"}, "--screenshot needs FRAME:FILE.png"},
        {{"--screenshot", "x:shot.png"}, "--screenshot needs FRAME:FILE.png"},
        {{"--screenshot", "3:"}, "--screenshot needs FRAME:FILE.png"},
        {{"--screenshot", "3:shot.jpg"}, "does not end in .png"},
        {{"--assets", ""}, "--assets needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--java-storm"}, "--java-storm needs a value"},
        {{"--java-storm", "0"}, "--java-storm needs a number of Java threads from 1 to 64"},
        {{"--java-storm", "65"}, "--java-storm needs a number of Java threads from 1 to 64"},
        {{"--java-storm", "four"}, "--java-storm needs a number of Java threads"},
        {{"--draw-every", "0"}, "--draw-every needs a whole number of frames from 1"},
        {{"--draw-every", "-2"}, "--draw-every needs a whole number of frames from 1"},
        {{"--draw-every"}, "--draw-every needs a value"},
        {{"--bot", "1", "--bot-shots", ".", "--draw-every", "4"}, "cannot be used with --draw-every"},
        {{"--census", "census.txt"}, "--census needs --resident-every N"},
        {{"--resident-every", "100", "--census"}, "--census needs a value"},
    };
    for (const auto& [args, message] : cases) {
        // Options and error are new for each row, so a message left by an earlier row cannot
        // satisfy the search.
        HostOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// The seed is the largest 64-bit value, 2^64 - 1, and must arrive whole. A --java setting is split
// at its first equals sign, so receipt=a=b c gives the key receipt and the value a=b c. An empty
// value is allowed, and the settings keep the order of the command line.
TEST(HostOptions, ReplayOptionsAreReadInOrder) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--seed", "18446744073709551615", "--clock", "2026-03-01 07:08:09", "--java", "purchase=fail",
                       "--java", "receipt=a=b c", "--java", "pendingPurchases=", "--java-storm", "4", "--java",
                       "stormExports=BackBtn,AdsEnd", "--java", "stormPauseMicros=0"},
                      options, error))
        << error;
    // Presence has its own flags, because no value of the seed or the clock can stand for "not
    // given": 0 is a valid seed, and it is also the clock at the start of 1970.
    EXPECT_TRUE(options.hasSeed);
    EXPECT_EQ(options.seed, 18446744073709551615ull);
    EXPECT_TRUE(options.hasClock);
    EXPECT_EQ(options.clock, 1772348889); // date -u -d '2026-03-01 07:08:09' +%s
    const std::vector<std::pair<std::string, std::string>> java = {
        {"purchase", "fail"}, {"receipt", "a=b c"}, {"pendingPurchases", ""}, {"stormExports", "BackBtn,AdsEnd"},
        {"stormPauseMicros", "0"}};
    EXPECT_EQ(options.java, java);
    EXPECT_EQ(options.javaStorm, 4);

    HostOptions defaults;
    ASSERT_TRUE(parse({}, defaults, error));
    EXPECT_FALSE(defaults.hasSeed);
    EXPECT_FALSE(defaults.hasClock);
    EXPECT_EQ(defaults.javaStorm, 0);
}

// Reading the options and checking the run are two steps. parse() takes a path into a folder that
// does not exist, and checkRunPlan() then refuses it and names the option, before a long run is
// made whose output could not be written.
TEST(HostOptions, BotOptionsAreRead) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--bot", "42", "--bot-until", "29", "--bot-report", "report.txt"}, options, error)) << error;
    EXPECT_TRUE(options.bot);
    EXPECT_EQ(options.botSeed, 42u);
    EXPECT_EQ(options.botUntil, 29);
    EXPECT_EQ(options.botReport, "report.txt");

    // Seed 0 is a real seed, so whether the bot plays is told by its own flag and not by the
    // number.
    HostOptions plain;
    ASSERT_TRUE(parse({"--bot", "0"}, plain, error)) << error;
    EXPECT_TRUE(plain.bot);
    EXPECT_EQ(plain.botUntil, -1) << "the whole campaign";

    HostOptions nowhere;
    ASSERT_TRUE(parse({"--bot", "1", "--bot-report", "/no/such/folder/report.txt"}, nowhere, error));
    EXPECT_FALSE(host::checkRunPlan(nowhere, error));
    EXPECT_NE(error.find("--bot-report"), std::string::npos) << error;

    // The errands a run makes, and the folder their pictures go to (refused before the run when
    // it does not exist).
    HostOptions errands;
    ASSERT_TRUE(parse({"--bot", "1", "--bot-errands", "shop,exploration", "--bot-shots", "/no/such/folder"}, errands, error))
        << error;
    // The errands are split at the commas and keep their order.
    EXPECT_EQ(errands.botErrands, (std::vector<std::string>{"shop", "exploration"}));
    EXPECT_FALSE(host::checkRunPlan(errands, error));
    EXPECT_NE(error.find("--bot-shots /no/such/folder"), std::string::npos) << error;

    // The census file's folder is checked before the run too.
    HostOptions census;
    ASSERT_TRUE(parse({"--resident-every", "100", "--census", "/no/such/folder/census.txt"}, census, error)) << error;
    EXPECT_EQ(census.census, "/no/such/folder/census.txt");
    EXPECT_FALSE(host::checkRunPlan(census, error));
    EXPECT_NE(error.find("--census /no/such/folder/census.txt: there is no folder"), std::string::npos) << error;
}

// Times are read as UTC and given in seconds since 1970. 2000 is a leap year because 400 divides
// it, and 2100 is not, so 2100-02-29 is refused while the first of March is good. 2147483648 is
// 2^31, one more than a signed 32-bit number holds, which is why the result is a long long.
TEST(HostOptions, ClockTakesRealDatesOnly) {
    const std::vector<std::pair<const char*, long long>> good = {
        {"1970-01-01 00:00:00", 0},          {"2000-02-29 23:59:59", 951868799},
        {"2100-03-01 00:00:00", 4107542400}, {"2038-01-19 03:14:08", 2147483648},
    };
    for (const auto& [text, seconds] : good) {
        // Starting at -1 lets the first row prove that its 0 was really written.
        long long parsed = -1;
        EXPECT_TRUE(host::parseClock(text, parsed)) << text;
        EXPECT_EQ(parsed, seconds) << text;
    }
    // The form is exact as well as the date: a T between date and time, a month of one digit,
    // missing seconds or a trailing space are refused. Times before 1970 are refused too, so a
    // parsed clock is not negative.
    for (const char* text : {"1969-12-31 23:59:59", "2023-02-29 10:00:00", "2100-02-29 10:00:00", "2026-13-01 10:00:00",
                             "2026-04-31 10:00:00", "2026-01-01 24:00:00", "2026-01-01 10:60:00", "2026-01-01 10:00:61",
                             "2026-01-01T10:00:00", "2026-1-01 10:00:00", "2026-01-01 10:00", "2026-01-01 10:00:00 ",
                             "", "now"}) {
        long long parsed = -1;
        EXPECT_FALSE(host::parseClock(text, parsed)) << text;
    }
}

// The refused seed 18446744073709551616 is one above the largest that fits. A minus sign and a
// leading space are refused too, although strtoull would take both. Java keys and answers come
// from fixed lists, so a misspelt key stops the run instead of being ignored. Delays end at 600000
// ms, which makes 600001 the first one refused.
TEST(HostOptions, BadReplayValuesAreRefused) {
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "12x"}, "--seed needs a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--seed", " 5"}, "--seed needs a whole number"},
        {{"--seed"}, "--seed needs a value"},
        {{"--clock", "2026-02-30 00:00:00"}, "--clock needs a date and time"},
        {{"--clock", "yesterday"}, "--clock needs a date and time"},
        {{"--java", "purchase"}, "--java needs KEY=VALUE"},
        {{"--java", "=fail"}, "--java needs KEY=VALUE"},
        {{"--java", "purchse=fail"}, "unknown Java setting \"purchse\""},
        {{"--java", "dataDir=/tmp"}, "unknown Java setting \"dataDir\""},
        {{"--java", "purchase=maybe"}, "purchase takes success or fail"},
        {{"--java", "video=skip"}, "video takes reward or cancel"},
        {{"--java", "adDelayMs=-5"}, "adDelayMs takes milliseconds from 0 to 600000"},
        {{"--java", "videoDelayMs=600001"}, "videoDelayMs takes milliseconds"},
        {{"--java", "cloudDelayMs=1.5"}, "cloudDelayMs takes milliseconds"},
        {{"--java", "storeNum=two"}, "storeNum takes a whole number"},
        {{"--java", "customerGold="}, "customerGold takes a whole number"},
        {{"--bot"}, "--bot needs a value"},
        {{"--bot", "seven"}, "--bot needs a seed"},
        {{"--bot", "1", "--bot-until", "248"}, "--bot-until needs a stage from 0 to 247"},
        {{"--bot", "1", "--bot-until", "-1"}, "--bot-until needs a stage from 0 to 247"},
        {{"--bot-until", "3"}, "--bot-until needs --bot SEED"},
        {{"--bot-report", "r.txt"}, "--bot-report needs --bot SEED"},
        {{"--bot-errands", "shop"}, "--bot-errands needs --bot SEED"},
        {{"--bot-shots", "."}, "--bot-shots needs --bot SEED"},
        {{"--bot", "1", "--bot-errands", "shop,lottery"}, "--bot-errands: no errand \"lottery\""},
        {{"--bot", "1", "--bot-errands", ","}, "--bot-errands: no errand \"\""},
    };
    // Stages run from 0 to 247. The -1 that means the whole campaign inside the options cannot be
    // typed; leaving --bot-until out gives it. A lone comma yields an empty errand name, which is
    // reported as such.
    for (const auto& [args, message] : cases) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// Each row puts one screenshot into a plan and asks for the verdict before a frame is drawn. A run
// of 120 frames has the frames 0 to 119, so 119 is accepted and 120 is not. With -1 there is no
// end, and frame 5000 is accepted.
TEST(HostOptions, ScreenshotsTheRunCannotTakeAreRefusedBeforeItStarts) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("host-plan-" + std::to_string(::getpid()));
    // This makes taken.png a folder. Its name passes the check of the ending, so the plan check
    // has to look at what is on the disk.
    fs::create_directories(dir / "shots" / "taken.png");
    const std::string shots = (dir / "shots").string();
    struct Case {
        long frames;
        long frame;
        std::string file;
        const char* error; // "" when the plan holds
    };
    const Case cases[] = {
        {120, 119, shots + "/a.png", ""},
        {-1, 5000, shots + "/a.png", ""},
        {120, 0, "relative.png", ""}, // the working folder
        {120, 120, shots + "/a.png", "the run ends after 120 frames (0 to 119), so frame 120 is never drawn"},
        {0, 0, shots + "/a.png", "the run ends after 0 frames"},
        {120, 3, shots + "/missing/a.png", "there is no folder"},
        {120, 3, shots + "/taken.png", "that is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " at " + std::to_string(c.frame));
        HostOptions options;
        options.frames = c.frames;
        options.screenshots.push_back({c.frame, c.file});
        // A second screenshot follows so that the message has to name the right one. In the row
        // with 0 frames this one cannot be taken either, and the first is still the one named.
        options.screenshots.push_back({0, shots + "/fine.png"});
        std::string error;
        EXPECT_EQ(host::checkRunPlan(options, error), *c.error == '\0') << error;
        // For rows that hold, c.error is empty and find() returns 0, so this line asks nothing of
        // them.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (*c.error) {
            // rfind() with position 0 can match at the start alone, so this tests that the message
            // begins with the option as it was typed.
            EXPECT_EQ(error.rfind("--screenshot " + std::to_string(c.frame) + ":" + c.file, 0), 0u) << error;
        }
    }
    fs::remove_all(dir);
}

// The second argument of headlessNotice says that headless was forced by a missing display. A run
// with no end gets the long notice with the ways to end it. A bounded run that asked for headless
// gets none, and a bounded one that was forced gets the short form.
TEST(HostOptions, HeadlessRunsWithoutAnEndSaySoAndHelpShowsEveryScriptCommand) {
    HostOptions endless;
    const std::string notice = host::headlessNotice(endless, false);
    for (const char* part : {"running headless with no end", "Ctrl+C", "--frames N", "--screenshot FRAME:FILE.png"}) {
        EXPECT_NE(notice.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(host::headlessNotice(endless, true).rfind("no display, running headless with no end", 0), 0u);
    HostOptions bounded;
    bounded.frames = 10;
    EXPECT_EQ(host::headlessNotice(bounded, false), "");
    EXPECT_EQ(host::headlessNotice(bounded, true), "no display, running headless");

    // Every script command with an example line that the script reader takes.
    const std::string usage = host::hostUsage();
    for (const char* example : {"120 tap 568 320", "200 drag 100 500 700 300 30", "250 down 1 300 200", "252 move 1 310 200",
                                "254 up 1 310 200", "256 cancel 2 10 10", "300 back", "400 pause", "460 resume",
                                "500 set purchase fail", "600 open exploselect", "700 storm 4", "900 quit"}) {
        // Each example must stand in the help text and also pass the script reader, so the help
        // cannot show a command in a form the reader refuses.
        EXPECT_NE(usage.find(example), std::string::npos) << example;
        std::vector<std::string> errors;
        EXPECT_FALSE(host::parseHostScript(example, errors).empty()) << example;
        EXPECT_TRUE(errors.empty()) << example;
    }
    for (const char* option : {"--seed N", "--clock", "--java KEY=VALUE", "--script FILE", "--screenshot FRAME:FILE",
                               "--java-storm N", "--census FILE"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

// An absolute XDG_DATA_HOME wins. A relative or unset one falls back to .local/share under HOME.
// The checks are EXPECTs, so a failed one does not end the test before the two variables are put
// back.
TEST(HostOptions, DataFolderFollowsTheXdgRules) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied, because setenv may change or free the text that getenv points to.
    // From here on the pointers just tell whether a variable was set.
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    setenv("XDG_DATA_HOME", "/x/share", 1);
    EXPECT_EQ(host::defaultDataFolder(), "/x/share/quillmarch");
    setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored, as the XDG rules say
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(host::defaultDataFolder(), "/home/p/.local/share/quillmarch");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(host::defaultDataFolder(), "/home/p/.local/share/quillmarch");
    // A variable that was unset is removed again and not left empty, since the two are different
    // states.
    xdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

// The text is cut at the dot or the at sign, and what is left must be a lower-case language, alone
// or with an upper-case country. C and POSIX name no language and give an empty string, as does
// en_us with its lower-case country.
TEST(HostOptions, LocaleGivesTheDeviceLanguageAndCountry) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de_DE"}, {"zh_CN.GB18030", "zh_CN"}, {"pt_BR@saber", "pt_BR"}, {"fr", "fr"},
        {"C", ""},  {"POSIX", ""}, {"C.UTF-8", ""}, {"", ""}, {"en_us", ""}, {"../x_Y", ""},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(host::localeLanguage(locale), language) << locale;
}

// Gestures are spread over frames. A tap is a Down on its frame and an Up on the next. The drag at
// 30 over 2 frames goes Down at x 100, moves to 200 at 31 and to 300 at 32, and lifts at 33.
// Events are sorted by frame, so the tap at 10 comes first although it is written later, while
// lines of the same frame, as at 70, keep the order of the script.
TEST(HostScript, CommandsBecomeEventsInFrameOrder) {
    std::vector<std::string> errors;
    const auto events = host::parseHostScript(
        "# the title, then a drag\n"
        "30 drag 100 200 300 200 2   # three frames of moving\n"
        "10 tap 568 320\n"
        "50 back\n"
        "60 pause\n"
        "61 resume\n"
        "70 down 2 5 6\n"
        "70 move 2 7 8\n"
        "71 cancel 2 7 8\n"
        "75 set receipt {\"orderId\": 7}  \n"
        "78 open exploselect\n"
        "80 quit\n",
        errors);
    EXPECT_TRUE(errors.empty());
    // Events without a point carry 0, 0.
    struct Want {
        long frame;
        Kind kind;
        float x, y;
    };
    const Want want[] = {
        {10, Kind::Down, 568, 320}, {11, Kind::Up, 568, 320},    {30, Kind::Down, 100, 200}, {31, Kind::Move, 200, 200},
        {32, Kind::Move, 300, 200}, {33, Kind::Up, 300, 200},    {50, Kind::Back, 0, 0},     {60, Kind::Pause, 0, 0},
        {61, Kind::Resume, 0, 0},   {70, Kind::Down, 5, 6},      {70, Kind::Move, 7, 8},     {71, Kind::Cancel, 7, 8},
        {75, Kind::Set, 0, 0},      {78, Kind::Open, 0, 0},      {80, Kind::Quit, 0, 0},
    };
    // Fatal, because the loop below indexes want by the number of events.
    ASSERT_EQ(events.size(), std::size(want));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].frame, want[i].frame);
        EXPECT_EQ(events[i].kind, want[i].kind);
        EXPECT_FLOAT_EQ(events[i].x, want[i].x);
        EXPECT_FLOAT_EQ(events[i].y, want[i].y);
    }
    // Event 9 is the Down at frame 70, and its id is the pointer number given first on the line.
    EXPECT_EQ(events[9].id, 2);
    // The value is the rest of the line, inner spaces kept.
    EXPECT_EQ(events[12].key, "receipt");
    EXPECT_EQ(events[12].value, "{\"orderId\": 7}");
    // A screen's name is a single word; the event knows its script line for the host's refusal.
    EXPECT_EQ(events[13].value, "exploselect");
    // Line numbers count from 1 and include the comment line at the top.
    EXPECT_EQ(events[13].line, 11);
}

// A bad line adds one error and no event, and reading goes on after it. Frame 100000000 is the
// last one allowed, so 100000001 is refused. The three good lines at the end give four events,
// since a tap makes two.
TEST(HostScript, BadLinesAreNamedAndLeftOut) {
    std::vector<std::string> errors;
    const auto events = host::parseHostScript(
        "tap 1 2\n"               // 1: no frame
        "5\n"                     // 2: no command
        "5 jump 1 2\n"            // 3: unknown
        "5 tap 1\n"               // 4: missing y
        "5 drag 0 0 1 1 0\n"      // 5: no frames
        "5 down -1 0 0\n"         // 6: negative id
        "-5 back\n"               // 7: negative frame
        "5 back now\n"            // 8: extra word
        "5 tap nan 3\n"           // 9: not a finite point
        "5 set\n"                 // 10: no key
        "5 set purchase maybe\n"  // 11: not a purchase answer
        "5 set colour red\n"      // 12: no such key
        "99999999999999999999999 tap 1 2\n" // 13: past the last frame, however long
        "100000001 back\n"        // 14: past the last frame
        "10tap 1 2\n"             // 15: no frame number
        "5 open\n"                // 16: no name
        "5 open a b\n"            // 17: one name only
        "6 tap 1 2\n"
        "100000000 back\n"
        "7 set video cancel\n",
        errors);
    ASSERT_EQ(errors.size(), 17u);
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].rfind("line " + std::to_string(i + 1) + ":", 0), 0u) << errors[i];
    }
    EXPECT_EQ(events.size(), 4u);
    EXPECT_NE(errors[12].find("frame out of range"), std::string::npos) << errors[12];
    EXPECT_NE(errors[13].find("frame out of range"), std::string::npos) << errors[13];
    EXPECT_NE(errors[6].find("frame out of range"), std::string::npos) << errors[6];
    EXPECT_NE(errors[10].find("purchase takes success or fail"), std::string::npos) << errors[10];
    EXPECT_NE(errors[11].find("unknown Java setting"), std::string::npos) << errors[11];
    EXPECT_NE(errors[15].find("open needs NAME"), std::string::npos) << errors[15];
}

// A script may say 0 to stop a storm, so its range is 0 to 64. The count travels in the event's id
// field.
TEST(HostScript, StormLinesTakeANumberOfJavaThreads) {
    std::vector<std::string> errors;
    const auto events = host::parseHostScript("10 storm 4\n20 storm 0\n30 storm 64\n"
                                              "40 storm\n41 storm -1\n42 storm 65\n43 storm many\n44 storm 2 3\n",
                                              errors);
    ASSERT_EQ(events.size(), 3u);
    const int threads[] = {4, 0, 64};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, Kind::Storm);
        EXPECT_EQ(events[i].id, threads[i]);
    }
    ASSERT_EQ(errors.size(), 5u);
    // The first four bad lines share the message about the range, whether the number is missing,
    // negative, too large or a word. The fifth has a good number, and what is refused is the extra
    // word after it.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(errors[i].find("storm needs a number of Java threads from 0 (stop) to 64"), std::string::npos)
            << errors[i];
    }
    EXPECT_NE(errors[4].find("unexpected \"3\" after storm"), std::string::npos) << errors[4];
}

// Words are separated by spaces, and a run of spaces counts as one gap. A prefix such as explo
// does not match, nor does a word with a space attached, and the empty word is in no list.
TEST(HostScript, WordListsMatchWholeWordsOnly) {
    const struct {
        const char* list;
        const char* word;
        bool has;
    } cases[] = {
        {"exploselect download field", "exploselect", true}, {"exploselect download field", "field", true},
        {"exploselect download field", "download", true},    {"exploselect download field", "explo", false},
        {"exploselect download field", "field ", false},     {"exploselect", "", false},
        {"", "exploselect", false},                          {"a  b", "b", true},
    };
    for (const auto& c : cases) EXPECT_EQ(host::wordListHas(c.list, c.word), c.has) << c.list << " / " << c.word;
}

} // namespace
