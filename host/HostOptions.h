// The desktop host's command line: where the assets and the data live, how frames are paced, what
// is scripted and captured.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct Screenshot {
    long frame = 0;   // taken right after this frame (counting from 0) is drawn
    std::string file; // a .png path
};

struct HostOptions {
    std::string assets;          // the asset folder (default: the sample pack built with the project)
    std::string data;            // the writable folder (default: $XDG_DATA_HOME/quillmarch)
    bool headless = false;       // no window even when a display exists
    long frames = -1;            // stop after this many frames (-1: run until asked to quit)
    bool fixedDt = false;        // every frame advances 1/60 s, as fast as the machine goes
    std::string script;          // timed input to replay
    std::vector<Screenshot> screenshots;
    std::string log;             // the engine and Java logs go to this file instead of the terminal
    bool hasSeed = false;        // --seed given: every random draw of the game comes from `seed`
    std::uint64_t seed = 0;
    bool hasClock = false;       // --clock given: the game's clock starts at `clock` (seconds since
    long long clock = 0;         // 1970, the given time read as UTC) and advances with the frames
    std::vector<std::pair<std::string, std::string>> java; // --java KEY=VALUE, in command-line order
    long residentEvery = 0;      // > 0: print the resident size every this many frames (and at the end)
    std::string census;          // --census FILE: with each resident size, the live textures by owner
    long drawEvery = 1;          // --draw-every N: only every Nth frame (and each --screenshot frame) is drawn
    bool bot = false;            // --bot SEED: the campaign bot plays
    std::uint64_t botSeed = 0;   // its own randomness
    int botUntil = -1;           // --bot-until STAGE: stop once that stage is won (-1: the campaign)
    std::string botReport;       // --bot-report FILE: the summary table
    std::vector<std::string> botErrands; // --bot-errands LIST: the side trips made (empty: all)
    std::string botShots;        // --bot-shots DIR: pictures of the screens and results the bot saw and of the errands' moments
    int javaStorm = 0;           // > 0: this many Java threads call the Java-side exports at random
    bool help = false;
};

// Parses argv. On a bad command line returns false with `error` set; the message names the option.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// The writable folder used when --data is not given: $XDG_DATA_HOME/quillmarch, or
// $HOME/.local/share/quillmarch, or ./quillmarch-data when neither is set.
std::string defaultDataFolder();

const char* hostUsage();

// What the run could not do, found before it starts: a screenshot of a frame past --frames, or into
// a folder that does not exist, or onto a folder. False with `error` naming the screenshot.
bool checkRunPlan(const HostOptions& options, std::string& error);

// The first line a headless run prints: that it runs with no end when --frames is not given, how to
// stop it and what gives pictures; "" when the run has an end.
std::string headlessNotice(const HostOptions& options, bool noDisplay);

// Whether KEY may be set on the Java stand-in (--java KEY=VALUE, the script's `set`) to VALUE; on
// false `error` says why ("unknown key ..." or what the key takes).
bool checkJavaSetting(const std::string& key, const std::string& value, std::string& error);

// "YYYY-MM-DD HH:MM:SS" (a real date, 1970 to 9999) as seconds since 1970, the time read as UTC.
bool parseClock(const std::string& text, long long& seconds);

// "ll" or "ll_CC" from a POSIX locale name ("de_DE.UTF-8@euro" -> "de_DE"); "" for "C", "POSIX" or
// a name that is not of that form.
std::string localeLanguage(const std::string& locale);

} // namespace host
