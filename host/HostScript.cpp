// Parsing of the host's input scripts into touch, key and lifecycle events by frame.
#include "HostScript.h"

#include "HostOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace host {
namespace {

// Turns script text into a flat list of timed events, one line at a time, and offers a whole-word
// lookup in a space-separated list. Each line passes the same stages: cut the comment, check the
// frame number, let the command's branch fill a small per-line list, then refuse leftover words.
// Only a line that passes them all is copied to the result, so a bad one leaves no half gesture
// behind. A final sort merges gestures that span several frames with the events of other lines.
constexpr long kMaxFrame = 100000000; // about 19 days at 60 frames a second
constexpr int kMaxDragFrames = 100000;

// Fails on a missing or malformed number as well as on one that is not finite, so no NaN or
// infinity is read into an event's coordinates.
bool readFloat(std::istringstream& in, float& out) {
    return static_cast<bool>(in >> out) && std::isfinite(out);
}

} // namespace

std::vector<ScriptEvent> parseHostScript(std::string_view text, std::vector<std::string>& errors) {
    using Kind = ScriptEvent::Kind;
    std::vector<ScriptEvent> events;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // script.
        ++number;
        const size_t hash = line.find('#');
        // The cut comes before the command is known, so a `set` value cannot hold a '#': "5 set k
        // a#b" gives the value "a".
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string command;
        std::string first;
        if (!(in >> first)) continue; // a blank or comment line
        auto fail = [&](const std::string& why) { errors.push_back("line " + std::to_string(number) + ": " + why); };
        const size_t digitsFrom = first[0] == '-' || first[0] == '+' ? 1 : 0;
        // A lone sign has no digits and is refused. Testing every character also turns away "12x",
        // which strtol would read as 12.
        if (digitsFrom == first.size() ||
            !std::all_of(first.begin() + static_cast<long>(digitsFrom), first.end(),
                         [](unsigned char c) { return c >= '0' && c <= '9'; })) {
            fail("expected a frame number first");
            continue;
        }
        // A frame of any length is read as a number, so a large one is named as out of range.
        const size_t significant = first.find_first_not_of('0', digitsFrom);
        // Leading zeros do not count: 0000000012 is still 12. Nine digits fit even a 32-bit long,
        // so strtol cannot overflow; anything longer becomes kMaxFrame + 1 and fails a range check
        // below.
        const bool huge = significant != std::string::npos && first.size() - significant > 9;
        const long frame = huge ? kMaxFrame + 1 : std::strtol(first.c_str(), nullptr, 10);
        // "-0" passes as frame 0.
        if (first[0] == '-' && frame != 0) {
            fail("frame out of range (frames count from 0)");
            continue;
        }
        if (frame > kMaxFrame) {
            fail("frame out of range (at most " + std::to_string(kMaxFrame) + ")");
            continue;
        }
        if (!(in >> command)) {
            fail("expected a command after the frame");
            continue;
        }
        std::vector<ScriptEvent> made;
        ScriptEvent event;
        event.frame = frame;
        if (command == "tap") {
            if (!readFloat(in, event.x) || !readFloat(in, event.y)) {
                fail("tap needs X Y");
                continue;
            }
            event.kind = Kind::Down;
            made.push_back(event);
            event.kind = Kind::Up;
            // The limit holds for the written frame only: the up of a tap at kMaxFrame lands one
            // frame past it.
            event.frame = frame + 1;
            made.push_back(event);
        } else if (command == "drag") {
            float x1, y1, x2, y2;
            int steps = 0;
            if (!readFloat(in, x1) || !readFloat(in, y1) || !readFloat(in, x2) || !readFloat(in, y2) || !(in >> steps) ||
                steps < 1 || steps > kMaxDragFrames) {
                fail("drag needs X1 Y1 X2 Y2 N with N from 1 to " + std::to_string(kMaxDragFrames));
                continue;
            }
            // The braces follow the field order of ScriptEvent, so reordering its fields would
            // change what is set here. `line` is left out and filled in below.
            made.push_back(ScriptEvent{frame, Kind::Down, 0, x1, y1, {}, {}, {}});
            for (int k = 1; k <= steps; ++k) {
                // t runs from 1/N to 1: "10 drag 0 0 100 0 4" goes down at frame 10, moves to x =
                // 25, 50, 75 and 100 at frames 11 to 14, and goes up at frame 15.
                const float t = static_cast<float>(k) / steps;
                made.push_back(ScriptEvent{frame + k, Kind::Move, 0, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, {}, {}, {}});
            }
            made.push_back(ScriptEvent{frame + steps + 1, Kind::Up, 0, x2, y2, {}, {}, {}});
        } else if (command == "down" || command == "move" || command == "up" || command == "cancel") {
            if (!(in >> event.id) || event.id < 0 || !readFloat(in, event.x) || !readFloat(in, event.y)) {
                fail(command + " needs ID X Y");
                continue;
            }
            event.kind = command == "down" ? Kind::Down
                         : command == "move" ? Kind::Move
                         : command == "up"   ? Kind::Up
                                             : Kind::Cancel;
            made.push_back(event);
        } else if (command == "back" || command == "pause" || command == "resume" || command == "quit") {
            event.kind = command == "back"    ? Kind::Back
                         : command == "pause" ? Kind::Pause
                         : command == "resume" ? Kind::Resume
                                               : Kind::Quit;
            made.push_back(event);
        } else if (command == "set") {
            std::string rest;
            if (!(in >> event.key)) {
                fail("set needs KEY VALUE");
                continue;
            }
            std::getline(in, rest);
            const size_t first = rest.find_first_not_of(" \t");
            // Spaces inside the value stay; the '\r' of a CRLF script is trimmed with the trailing
            // blanks.
            const size_t last = rest.find_last_not_of(" \t\r");
            event.value = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
            std::string why;
            // An empty value reaches this check too, which decides whether the key accepts it.
            if (!checkJavaSetting(event.key, event.value, why)) {
                fail(why);
                continue;
            }
            event.kind = Kind::Set;
            made.push_back(event);
        } else if (command == "open") {
            if (!(in >> event.value)) {
                fail("open needs NAME");
                continue;
            }
            event.kind = Kind::Open;
            made.push_back(event);
        } else if (command == "storm") {
            if (!(in >> event.id) || event.id < 0 || event.id > kMaxStormThreads) {
                fail("storm needs a number of Java threads from 0 (stop) to " + std::to_string(kMaxStormThreads));
                continue;
            }
            event.kind = Kind::Storm;
            made.push_back(event);
        } else if (command == "call") {
            if (!(in >> event.key >> event.value)) {
                fail("call needs CLASS METHOD [ARGS]");
                continue;
            }
            // Slashes in the class name are accepted and turned into dots; the method name is kept
            // as written.
            for (char& c : event.key) {
                if (c == '/') c = '.';
            }
            std::string word;
            while (in >> word) event.args.push_back(word);
            event.kind = Kind::Call;
            made.push_back(event);
        } else {
            fail("unknown command " + command);
            continue;
        }
        std::string extra;
        // A drag with N written as 3.5 reads 3 and leaves ".5", which is refused here. `set` and
        // `call` have already consumed the whole line.
        if (in >> extra) {
            fail("unexpected \"" + extra + "\" after " + command);
            continue;
        }
        for (ScriptEvent& e : made) e.line = number;
        events.insert(events.end(), made.begin(), made.end());
    }
    // The sort must be stable: equal frames keep file order, so a down is not swapped with a move
    // written after it for the same frame.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return events;
}

// Compares whole words: "ab" is not found in "abc abd". Only the space separates, so a tab counts
// as part of a word.
bool wordListHas(std::string_view list, std::string_view word) {
    // Doubled or trailing spaces yield empty pieces below, which an empty word would otherwise
    // match.
    if (word.empty()) return false;
    size_t at = 0;
    // `at` may equal the size after a trailing space, where substr is still valid; after the last
    // word it is size + 1 and the loop ends.
    while (at <= list.size()) {
        size_t end = list.find(' ', at);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(at, end - at) == word) return true;
        at = end + 1;
    }
    return false;
}

} // namespace host
