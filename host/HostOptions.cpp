// Command-line parsing of the desktop host.
#include "HostOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

bool parseCount(const char* text, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0) return false;
    out = value;
    return true;
}

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

} // namespace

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
           "  --help                    this text\n";
}

bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
        } else if (arg == "--screenshot") {
            if (!value(text)) return false;
            const size_t colon = text.find(':');
            Screenshot shot;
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
    return true;
}

std::string localeLanguage(const std::string& locale) {
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    auto letters = [](const std::string& text, bool upper) {
        return !text.empty() && text.size() <= 3 && std::all_of(text.begin(), text.end(), [upper](unsigned char c) {
            return upper ? (c >= 'A' && c <= 'Z') : (c >= 'a' && c <= 'z');
        });
    };
    const size_t bar = name.find('_');
    if (bar == std::string::npos) return letters(name, false) ? name : std::string();
    return letters(name.substr(0, bar), false) && letters(name.substr(bar + 1), true) ? name : std::string();
}

std::string defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/quillmarch";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/quillmarch";
    return "quillmarch-data";
}

} // namespace host
