// Command-line parsing of the desktop host.
#include "HostOptions.h"

#include "HostScript.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <system_error>

namespace host {
namespace {

// Accepts a decimal number from 0 that takes up the whole text: "12" gives 12, while "12x", "-3",
// "" and null are refused. out is written only on success, so a caller's default survives a bad
// value.
bool parseCount(const char* text, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol reports overflow through errno and leaves it alone on success, so an old error left
    // there would make a good number look bad.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // Text without a number leaves end at its start, so the test for the closing zero byte refuses
    // it as well as trailing characters.
    if (errno != 0 || *end != '\0' || value < 0) return false;
    out = value;
    return true;
}

// Reads the full unsigned 64-bit range. The digits are checked beforehand because strtoull takes a
// minus sign and wraps the result: "-1" would come back as 18446744073709551615.
bool parseUnsigned64(const std::string& text, std::uint64_t& out) {
    // Twenty digits is the length of the largest value, 18446744073709551615. A larger number of
    // the same length, such as 18446744073709551616, passes here and is caught by errno after the
    // conversion.
    if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), [](unsigned char c) {
            return c >= '0' && c <= '9';
        })) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

// Both limits are inclusive. A minus sign is read as part of the number, so "-5" against a low of
// 0 fails on its value, not on its form.
bool isWholeNumber(const std::string& text, long long low, long long high) {
    // At most 12 characters, sign and leading zeros included, so the strtoll below cannot overflow
    // and needs no errno check.
    if (text.empty() || text.size() > 12) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    // A minus sign alone has no digits; without this test the loop would pass it and it would
    // count as 0.
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

// What the stand-in's scripted keys take.
enum class Takes { Text, Number, Delay, Purchase, Video };

// One setting that --java accepts: the exact, case-sensitive key, and the kind of value that picks
// its check in checkJavaSetting.
struct JavaKey {
    const char* name;
    Takes takes;
};

// Both the lookup and the list of keys in the "unknown Java setting" message come from this table,
// so a new row reaches both. The help text of hostUsage names the keys separately and has to be
// extended by hand.
constexpr JavaKey kJavaKeys[] = {
    {"storeNum", Takes::Number},         {"version", Takes::Text},          {"language", Takes::Text},
    {"country", Takes::Text},            {"purchase", Takes::Purchase},     {"pendingPurchases", Takes::Text},
    {"video", Takes::Video},             {"receipt", Takes::Text},          {"signature", Takes::Text},
    {"customerGold", Takes::Number},     {"purchaseDelayMs", Takes::Delay}, {"adDelayMs", Takes::Delay},
    {"videoDelayMs", Takes::Delay},      {"cloudDelayMs", Takes::Delay},    {"downloadSteps", Takes::Text},
    {"downloadDelayMs", Takes::Delay},   {"stormExports", Takes::Text},     {"stormPauseMicros", Takes::Number},
};

// The largest delay accepted, itself included. The error message takes its number from here, but
// hostUsage spells out 600000.
constexpr long long kMaxDelayMs = 600000; // ten minutes

// The comparison is case-sensitive, so "a.PNG" does not end in ".png".
bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The length is tested first: for a text shorter than the suffix the unsigned subtraction
    // would wrap to a huge position, and compare would throw.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

} // namespace

// The whole help is one string literal, owned by the program and not to be freed. The limits in it
// (delays to 600000, stages 0 to 247, 1 to 64 threads) are typed out, so a change to kMaxDelayMs,
// kMaxStormThreads or the checks in parseHostOptions must be repeated here.
const char* hostUsage() {
    return "usage: quillmarch [options]\n"
           "  --assets DIR              asset folder (default: the sample pack built with the project)\n"
           "  --data DIR                writable folder (default: $XDG_DATA_HOME/quillmarch)\n"
           "  --headless                no window, even when a display exists\n"
           "  --frames N                quit after N frames\n"
           "  --fixed-dt                every frame advances 1/60 s, unpaced\n"
           "  --script FILE             replay timed taps, drags, back key, pause and resume\n"
           "  --screenshot FRAME:FILE   write frame FRAME (from 0) as a PNG; repeatable\n"
           "  --log FILE                write the game's and Java's log to FILE\n"
           "  --seed N                  every random draw of the game comes from seed N (0 to 2^64-1)\n"
           "  --clock \"YYYY-MM-DD HH:MM:SS\"\n"
           "                            the game's clock and local time start there and advance with\n"
           "                            the frames (the same on any day and in any time zone)\n"
           "  --java KEY=VALUE          a scripted answer or delay of the Java side; repeatable. Keys:\n"
           "                            purchase=success|fail, video=reward|cancel, purchaseDelayMs,\n"
           "                            adDelayMs, videoDelayMs, cloudDelayMs, downloadDelayMs (0 to\n"
           "                            600000), storeNum, customerGold (whole numbers),\n"
           "                            pendingPurchases (product ids, comma-separated), downloadSteps\n"
           "                            (progress values then \"next\", comma-separated), receipt,\n"
           "                            signature, version, language, country (text)\n"
           "  --resident-every N        print the process's resident size every N frames, and at the end\n"
           "                            with the run's peak\n"
           "  --census FILE             with each --resident-every size, a line of the live textures by\n"
           "                            owner (cache, pages, animation files, labels, render targets); FILE\n"
           "                            gets every texture's line too, a report a sample\n"
           "  --draw-every N            draw only every Nth frame (and each --screenshot frame); the others\n"
           "                            are stepped without drawing, for long headless runs such as the\n"
           "                            bot's whole campaign (not with --bot-shots). What only drawing does\n"
           "                            (a cut's trail fading) waits for the next drawn frame, so such a run\n"
           "                            is not the fully drawn run of the same options, but repeats exactly\n"
           "  --bot SEED                the campaign bot plays from whatever screen shows, with its own\n"
           "                            randomness from SEED; exit 0 once its goal is won, 3 when stuck or\n"
           "                            a stage cannot be won, 1 when --frames ran out first, 5 when the\n"
           "                            game cannot rely on its database, data sheet or text table\n"
           "  --bot-until STAGE         the bot's goal: STAGE won (0 to 247; default the last stage)\n"
           "  --bot-report FILE         the bot's table of stages played, written at the end\n"
           "  --bot-errands LIST        the bot's side trips, comma-separated, of tribute, options, cloud,\n"
           "                            shop, evolution, exploration (default: all; \"none\": none)\n"
           "  --bot-shots DIR           a PNG of each screen the bot reaches and of each result\n"
           "                            (NNNN-WHAT.png), and of each errand's moment (shop-bought.png, ...)\n"
           "  --java-storm N            N Java threads (1 to 64) call every export the Java side calls on\n"
           "                            its own threads (store results, back key, ad ends, rewards, cloud\n"
           "                            rows and results, download progress, touches) at random, odd\n"
           "                            values included, from the first frame to the last (or from the\n"
           "                            script's first `storm` line, or during each battle of --bot);\n"
           "                            drawn from --seed. --java stormExports=NAME,... calls only\n"
           "                            those, stormPauseMicros=N (5000)\n"
           "                            is each thread's pause between two calls. The run then no longer\n"
           "                            repeats exactly; at its end the calls made are printed\n"
           "  --help                    this text\n"
           "\n"
           "Headless runs (no display, or --headless) draw off screen: give --frames N to end them and\n"
           "--screenshot to see their frames; otherwise they run until Ctrl+C.\n"
           "With --fixed-dt the Java side's delays count in frames too, so two runs with the same\n"
           "--seed, --clock, --java options and script write the same screenshots.\n"
           "\n"
           "Script (--script FILE): one event a line, \"<frame> <command> [arguments]\"; frames count\n"
           "from 0, blank lines and text after \"#\" are skipped, points are window pixels (x to the\n"
           "right, y downwards; the window is 1136x640).\n"
           "  120 tap 568 320                 touch down at frame 120, up at frame 121\n"
           "  200 drag 100 500 700 300 30     down at (100, 500), 30 moves to (700, 300), then up\n"
           "  250 down 1 300 200              one touch event of touch 1 (down, move, up or cancel)\n"
           "  252 move 1 310 200\n"
           "  254 up 1 310 200\n"
           "  256 cancel 2 10 10\n"
           "  300 back                        the back key (reported from a Java thread)\n"
           "  400 pause                       the app goes to the background\n"
           "  460 resume                      and comes back\n"
           "  500 set purchase fail           change one --java setting from this frame on\n"
           "  600 open exploselect            switch to a screen no scene leads to (as a scene change\n"
           "                                  does); the names: exploselect download field\n"
           "  600 call qv.Fernhollow.Quillmarch startCloudRestore user1\n"
           "                                  a static Java method called on a Java thread of its own\n"
           "  700 storm 4                     4 Java threads call the exports at random (storm 0 stops)\n"
           "  900 quit                        stop the host (exit 0)\n";
}

// Checks parsed options against the run's length and the file system, which parseHostOptions does
// not touch. It creates nothing and stops at the first problem, leaving the reason in error; error
// is not written when the result is true.
bool checkRunPlan(const HostOptions& options, std::string& error) {
    namespace fs = std::filesystem;
    for (const Screenshot& shot : options.screenshots) {
        const std::string what = "--screenshot " + std::to_string(shot.frame) + ":" + shot.file + ": ";
        // Frames count from 0, so a run of 10 frames ends with frame 9 and a shot of frame 10 is
        // refused. A negative frames value means a run without an end, for which no shot is too
        // late.
        if (options.frames >= 0 && shot.frame >= options.frames) {
            error = what + "the run ends after " + std::to_string(options.frames) + " frames (0 to " +
                    std::to_string(options.frames - 1) + "), so frame " + std::to_string(shot.frame) + " is never drawn";
            return false;
        }
        // With an error code the file system tests return false for a missing or unreadable path
        // instead of throwing, so such a path ends in the message below.
        std::error_code ec;
        const fs::path file(shot.file);
        // A bare name such as "a.png" has an empty parent path, which stands for the current
        // folder.
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        if (!fs::is_directory(folder, ec)) {
            error = what + "there is no folder " + folder.string() + " to write it into";
            return false;
        }
        // The name may already belong to a folder, which could not be opened for writing as a
        // picture.
        if (fs::is_directory(file, ec)) {
            error = what + "that is a folder, not a file";
            return false;
        }
    }
    // An empty name means the option was not given, since parseHostOptions refuses an empty value.
    if (!options.census.empty()) {
        std::error_code ec;
        const fs::path file(options.census);
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        if (!fs::is_directory(folder, ec) || fs::is_directory(file, ec)) {
            error = "--census " + options.census + ": there is no folder " + folder.string() + " to write it into";
            return false;
        }
    }
    // Unlike the other outputs this is itself a folder, and it has to exist before the run.
    if (!options.botShots.empty()) {
        std::error_code ec;
        if (!fs::is_directory(options.botShots, ec)) {
            error = "--bot-shots " + options.botShots + ": there is no such folder";
            return false;
        }
    }
    if (!options.botReport.empty()) {
        std::error_code ec;
        const fs::path file(options.botReport);
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        if (!fs::is_directory(folder, ec) || fs::is_directory(file, ec)) {
            error = "--bot-report " + options.botReport + ": there is no folder " + folder.string() + " to write it into";
            return false;
        }
    }
    return true;
}

// Builds the line to show at the start of a headless run, or an empty string when there is nothing
// to say. With a frame limit, a missing display is still mentioned, but a run that merely asked
// for --headless gets no notice. Without a limit the text explains how to stop the run, whichever
// way it became headless.
std::string headlessNotice(const HostOptions& options, bool noDisplay) {
    const std::string start = noDisplay ? "no display, running headless" : "running headless";
    if (options.frames >= 0) return noDisplay ? start : "";
    return start +
           " with no end (no --frames N): stop it with Ctrl+C; --frames N ends the run after N frames and "
           "--screenshot FRAME:FILE.png writes a frame as a picture (--help for more)";
}

// Checks one key and value without storing them. The reason in error carries no option name, so
// the caller puts its own context in front, as parseHostOptions does with "--java KEY=VALUE: ".
bool checkJavaSetting(const std::string& key, const std::string& value, std::string& error) {
    const JavaKey* found = nullptr;
    for (const JavaKey& k : kJavaKeys) {
        if (key == k.name) found = &k;
    }
    if (!found) {
        error = "unknown Java setting \"" + key + "\" (keys:";
        for (const JavaKey& k : kJavaKeys) error += std::string(" ") + k.name;
        error += ")";
        return false;
    }
    // Each kind returns from its own case, so a new kind in Takes needs a case here; otherwise its
    // keys would fall through to the final return and be refused with no reason given.
    switch (found->takes) {
    case Takes::Text:
        // Text may be empty, so "receipt=" is accepted. Only line breaks are refused; the items of
        // comma-separated settings such as pendingPurchases are not checked here.
        if (value.find_first_of("\r\n") == std::string::npos) return true;
        error = key + " takes one line of text";
        return false;
    case Takes::Number:
        // The upper limit of 2000000000 still fits a signed 32-bit integer. An empty value is
        // refused, unlike for text.
        if (isWholeNumber(value, 0, 2000000000)) return true;
        error = key + " takes a whole number from 0, not \"" + value + "\"";
        return false;
    case Takes::Delay:
        if (isWholeNumber(value, 0, kMaxDelayMs)) return true;
        error = key + " takes milliseconds from 0 to " + std::to_string(kMaxDelayMs) + ", not \"" + value + "\"";
        return false;
    case Takes::Purchase:
        if (value == "success" || value == "fail") return true;
        error = key + " takes success or fail, not \"" + value + "\"";
        return false;
    case Takes::Video:
        if (value == "reward" || value == "cancel") return true;
        error = key + " takes reward or cancel, not \"" + value + "\"";
        return false;
    }
    return false;
}

// Gives the seconds from 1970-01-01 00:00:00 to the time as written, with no time zone applied:
// "1970-01-02 00:00:01" gives 86401. seconds is left alone when the text is refused.
bool parseClock(const std::string& text, long long& seconds) {
    // Exactly "YYYY-MM-DD HH:MM:SS".
    static const char kShape[] = "dddd-dd-dd dd:dd:dd";
    // The array's size counts its closing zero byte, so the text must be exactly 19 characters
    // long.
    if (text.size() != sizeof(kShape) - 1) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' in the shape stands for any digit and every other character for itself. Once the
        // loop is through, the positions read below hold nothing but digits, so stoi cannot throw
        // on them.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
    }
    auto number = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // Century years are leap years only when divisible by 400: 2000 is one, 2100 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDays, and the order matters: month 0 or 13 ends the
    // condition before the table is read outside its bounds. The digits allow no negative values,
    // so hours, minutes and seconds need just an upper limit, and a leap second (60) is refused.
    if (year < 1970 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0) || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    // Days from 1970-01-01 to the date (the proleptic Gregorian calendar).
    long long days = 0;
    // Counts the full years before the date. For 1972-03-01 that is 365 + 365 = 730 days.
    for (int y = 1970; y < year; ++y) days += ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 366 : 365;
    // Adds the full months before the date; the leap day counts only once February is past. For
    // 1972-03-01 this adds 31 + 29, giving 790 days.
    for (int m = 1; m < month; ++m) days += kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    // The day itself has not passed yet, so the first of a month adds 0. The 790 days of
    // 1972-03-01 at midnight then make 68256000 seconds.
    days += day - 1;
    // days is a long long, which keeps the whole sum in 64 bits; a year such as 9999 would
    // overflow 32.
    seconds = ((days * 24 + hour) * 60 + minute) * 60 + second;
    return true;
}

// Reads the arguments left to right straight into options, then checks the combinations once all
// are known. On false, error holds the reason and options may already be partly filled, so it
// should not be used. A repeated option replaces its earlier value, except --java and
// --screenshot, which add to their lists. --help merely sets a flag: a bad argument after it still
// fails the parse.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. Whatever stands there is taken, even text that begins with "--"; a
        // missing or empty argument is refused.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--assets") {
            if (!value(options.assets)) return false;
        } else if (arg == "--data") {
            if (!value(options.data)) return false;
        } else if (arg == "--script") {
            if (!value(options.script)) return false;
        } else if (arg == "--log") {
            if (!value(options.log)) return false;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--fixed-dt") {
            options.fixedDt = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--frames") {
            if (!value(text)) return false;
            if (!parseCount(text.c_str(), options.frames)) {
                error = "--frames needs a whole number of frames, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--resident-every") {
            if (!value(text)) return false;
            // 0 is refused because it means "not given" in the --census check after the loop.
            if (!parseCount(text.c_str(), options.residentEvery) || options.residentEvery == 0) {
                error = "--resident-every needs a whole number of frames from 1, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--census") {
            if (!value(options.census)) return false;
        } else if (arg == "--draw-every") {
            if (!value(text)) return false;
            if (!parseCount(text.c_str(), options.drawEvery) || options.drawEvery == 0) {
                error = "--draw-every needs a whole number of frames from 1, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--java-storm") {
            if (!value(text)) return false;
            // The count is read into a long and checked against the limits before it is narrowed
            // to int.
            long threads = 0;
            if (!parseCount(text.c_str(), threads) || threads < 1 || threads > kMaxStormThreads) {
                error = "--java-storm needs a number of Java threads from 1 to " + std::to_string(kMaxStormThreads) +
                        ", not \"" + text + "\"";
                return false;
            }
            options.javaStorm = static_cast<int>(threads);
        } else if (arg == "--seed") {
            if (!value(text)) return false;
            if (!parseUnsigned64(text, options.seed)) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
                return false;
            }
            // A flag of its own is needed because 0 is a valid seed and so cannot mean "none
            // given".
            options.hasSeed = true;
        } else if (arg == "--clock") {
            if (!value(text)) return false;
            if (!parseClock(text, options.clock)) {
                error = "--clock needs a date and time \"YYYY-MM-DD HH:MM:SS\" (from 1970), not \"" + text + "\"";
                return false;
            }
            // As with the seed, 0 is a valid clock, the very start of 1970.
            options.hasClock = true;
        } else if (arg == "--bot") {
            if (!value(text)) return false;
            if (!parseUnsigned64(text, options.botSeed)) {
                error = "--bot needs a seed, a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
                return false;
            }
            options.bot = true;
        } else if (arg == "--bot-until") {
            if (!value(text)) return false;
            long stage = 0;
            // parseCount already refuses negative numbers, so the lower limit needs no test. A
            // negative botUntil is thus left to mean that the option was not given.
            if (!parseCount(text.c_str(), stage) || stage > 247) {
                error = "--bot-until needs a stage from 0 to 247, not \"" + text + "\"";
                return false;
            }
            options.botUntil = static_cast<int>(stage);
        } else if (arg == "--bot-report") {
            if (!value(options.botReport)) return false;
        } else if (arg == "--bot-errands") {
            if (!value(text)) return false;
            // The names are repeated in the error message below and in hostUsage, so a new errand
            // has to be added in all three places.
            static const char* const known[] = {"tribute", "options", "cloud", "shop", "evolution", "exploration", "none"};
            // Clearing makes a second --bot-errands replace the first instead of adding to it.
            options.botErrands.clear();
            std::stringstream list(text);
            // Names are matched exactly, blanks included. "shop,,cloud" yields an empty name in
            // the middle and is refused, while the trailing comma of "shop," yields no further
            // name and is accepted.
            for (std::string name; std::getline(list, name, ',');) {
                if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return name == k; }) == std::end(known)) {
                    error = "--bot-errands: no errand \"" + name + "\" (errands: tribute, options, cloud, shop, evolution, exploration, none)";
                    return false;
                }
                options.botErrands.push_back(name);
            }
            if (options.botErrands.empty()) {
                error = "--bot-errands needs a list of errands";
                return false;
            }
        } else if (arg == "--bot-shots") {
            if (!value(options.botShots)) return false;
        } else if (arg == "--java") {
            if (!value(text)) return false;
            // The first equals sign separates key and value, so "receipt=a=b" sets receipt to
            // "a=b".
            const size_t equals = text.find('=');
            if (equals == std::string::npos || equals == 0) {
                error = "--java needs KEY=VALUE, not \"" + text + "\"";
                return false;
            }
            const std::string key = text.substr(0, equals), setting = text.substr(equals + 1);
            std::string why;
            if (!checkJavaSetting(key, setting, why)) {
                error = "--java " + text + ": " + why;
                return false;
            }
            // Settings stay in command-line order and a repeated key is kept as a further entry.
            options.java.emplace_back(key, setting);
        } else if (arg == "--screenshot") {
            if (!value(text)) return false;
            const size_t colon = text.find(':');
            Screenshot shot;
            // The missing colon is tested first, since the position npos would make substr hand
            // over the whole text as the frame. The last test refuses an empty file name, as in
            // "5:". Colons after the first belong to the name.
            if (colon == std::string::npos || !parseCount(text.substr(0, colon).c_str(), shot.frame) ||
                colon + 1 >= text.size()) {
                error = "--screenshot needs FRAME:FILE.png, not \"" + text + "\"";
                return false;
            }
            shot.file = text.substr(colon + 1);
            if (!endsWith(shot.file, ".png")) {
                error = "--screenshot writes PNG files: \"" + shot.file + "\" does not end in .png";
                return false;
            }
            options.screenshots.push_back(shot);
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // The combinations are checked after the loop so that the options may come in any order.
    if (!options.census.empty() && options.residentEvery == 0) {
        error = "--census needs --resident-every N (it is written with each resident size)";
        return false;
    }
    // A non-empty list means --bot-errands was given. When both options lack --bot, the message
    // names --bot-shots.
    if (!options.bot && (!options.botShots.empty() || !options.botErrands.empty())) {
        error = std::string(options.botShots.empty() ? "--bot-errands" : "--bot-shots") + " needs --bot SEED";
        return false;
    }
    // A drawEvery of 1 skips no frame, so it goes together with --bot-shots.
    if (options.drawEvery > 1 && !options.botShots.empty()) {
        error = "--bot-shots pictures frames the bot chooses as it goes: it cannot be used with --draw-every";
        return false;
    }
    if (!options.bot && (options.botUntil >= 0 || !options.botReport.empty())) {
        error = std::string(options.botUntil >= 0 ? "--bot-until" : "--bot-report") + " needs --bot SEED";
        return false;
    }
    return true;
}

// Reduces a locale name to its language and optional country: "en_US.UTF-8" gives "en_US" and "de"
// gives "de". Names of another form, such as "C" or "C.UTF-8", give an empty string.
std::string localeLanguage(const std::string& locale) {
    // Cuts off the encoding and the modifier. Without either, find_first_of returns npos and
    // substr keeps the whole name.
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    // One to three ASCII letters of a single case. Comparing the characters directly keeps the
    // result independent of the C locale in force.
    auto letters = [](const std::string& text, bool upper) {
        return !text.empty() && text.size() <= 3 && std::all_of(text.begin(), text.end(), [upper](unsigned char c) {
            return upper ? (c >= 'A' && c <= 'Z') : (c >= 'a' && c <= 'z');
        });
    };
    const size_t bar = name.find('_');
    if (bar == std::string::npos) return letters(name, false) ? name : std::string();
    // Both parts must fit, so "en_", "_US" and "es_419" give an empty string.
    return letters(name.substr(0, bar), false) && letters(name.substr(bar + 1), true) ? name : std::string();
}

// Only builds the path; the folder is not created here. The last resort is a relative path, so it
// depends on the folder the program is started from.
std::string defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over in favour of HOME, as the XDG convention asks for
    // absolute paths.
    if (xdg && *xdg == '/') return std::string(xdg) + "/quillmarch";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/quillmarch";
    return "quillmarch-data";
}

} // namespace host
