// Scripted input for the desktop host: what happens at which frame.
//
// One event a line: "<frame> <command> [arguments]"; blank lines and "#" comments are skipped.
// Points are window pixels (x to the right, y downwards, as the device reports touches).
//   <f> tap X Y                 touch down at frame f, up at frame f + 1
//   <f> drag X1 Y1 X2 Y2 N      down at (X1, Y1), N moves to (X2, Y2) over the next N frames, then up
//   <f> down|move|up|cancel ID X Y   one touch event of touch ID
//   <f> back                    the back key (reported by a Java thread, as on the device)
//   <f> pause | resume          the app goes to the background | comes back
//   <f> set KEY VALUE           change one of the Java side's scripted answers or delays (the keys of
//                               --java); VALUE is the rest of the line
//   <f> open NAME               switch to a screen no scene state leads to (the library's table of
//                               them; the host refuses a name the library does not have)
//   <f> call CLASS METHOD ARGS  call a static Java method (CLASS dotted, e.g. qv.Fernhollow.Quillmarch) on a
//                               Java thread of its own, with the words after METHOD as its arguments
//   <f> storm N                 N Java threads call the library's Java-side exports at random from
//                               here on (0 stops them; see --java-storm)
//   <f> quit                    stop the host (exit 0)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The most Java threads a storm (--java-storm, the script's `storm`) may start.
constexpr int kMaxStormThreads = 64;

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Cancel, Back, Pause, Resume, Quit, Set, Call, Open, Storm };
    long frame = 0;
    Kind kind = Kind::Down;
    int id = 0;     // touch id (touch events); Storm: the number of threads
    float x = 0.0f; // window pixels (touch events)
    float y = 0.0f;
    std::string key;   // Set: the Java setting and its new value; Call: the class and the method
    std::string value; // Set: the new value; Call: the method; Open: the screen's name
    std::vector<std::string> args; // Call: the method's arguments as text
    int line = 0;      // the script line it came from
};

// The events in frame order (events of one frame keep their order in the file). Each bad line
// adds "line N: why" to `errors` and is left out.
std::vector<ScriptEvent> parseHostScript(std::string_view text, std::vector<std::string>& errors);

// True when `word` is one of the space-separated words of `list`.
bool wordListHas(std::string_view list, std::string_view word);

} // namespace host
