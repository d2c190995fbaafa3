// The bot run's frames by screen.
#include "ScreenTimes.h"

#include <cmath>
#include <cstdio>

namespace bot {

void ScreenTimes::add(const std::string& screen, bool drawn, double seconds) {
    Screen& s = m_screens[screen.empty() ? "(none)" : screen];
    // Counted before the time is checked, so a frame with a rejected time still enters the divisor
    // of the averages in row().
    ++s.frames;
    if (drawn) ++s.drawn;
    if (!std::isfinite(seconds) || seconds < 0.0) return;
    (drawn ? s.drawnSeconds : s.steppedSeconds) += seconds;
}

namespace {

std::string row(const std::string& name, const ScreenTimes::Screen& s) {
    const long stepped = s.frames - s.drawn;
    // Each figure stays "-" unless its frames exist, which also keeps the divisions below off
    // zero.
    char drawnMs[32] = "-", fps[32] = "-", steppedMs[32] = "-", share[32] = "-";
    if (s.drawn > 0) {
        const double ms = 1000.0 * s.drawnSeconds / static_cast<double>(s.drawn);
        std::snprintf(drawnMs, sizeof drawnMs, "%.3f", ms);
        if (ms > 0.0) std::snprintf(fps, sizeof fps, "%.1f", 1000.0 / ms);
        if (stepped > 0 && ms > 0.0) {
            const double step = 1000.0 * s.steppedSeconds / static_cast<double>(stepped);
            // The mean stepped frame as a percentage of the mean drawn one: 5 ms against 20 ms
            // gives 25.0%, beside 50.0 frames a second.
            std::snprintf(share, sizeof share, "%.1f%%", 100.0 * step / ms);
        }
    }
    if (stepped > 0) std::snprintf(steppedMs, sizeof steppedMs, "%.3f", 1000.0 * s.steppedSeconds / static_cast<double>(stepped));
    char line[256];
    // The widths match the header in table(). A name over 28 characters is not cut but pushes its
    // row's columns right.
    std::snprintf(line, sizeof line, "%-28s %9ld %8ld %9s %9s %10s %10s\n", name.c_str(), s.frames, s.drawn, drawnMs, fps,
                  steppedMs, share);
    return line;
}

} // namespace

std::string ScreenTimes::table() const {
    char header[256];
    std::snprintf(header, sizeof header, "%-28s %9s %8s %9s %9s %10s %10s\n", "screen", "frames", "drawn", "drawn_ms",
                  "drawn_fps", "stepped_ms", "step_share");
    std::string text = header;
    // Sums frames and seconds rather than averaging the rows, so busy screens weigh more: one
    // drawn frame of 10 ms and three of 20 ms give 17.500, not 15.
    Screen all;
    for (const auto& [name, s] : m_screens) {
        text += row(name, s);
        all.frames += s.frames;
        all.drawn += s.drawn;
        all.drawnSeconds += s.drawnSeconds;
        all.steppedSeconds += s.steppedSeconds;
    }
    text += row("all", all);
    return text;
}

} // namespace bot
