// Where a bot run's frames go, screen by screen: how many frames each screen showed, how long the
// main thread spent on a drawn frame (the game's step, its drawing and the flush that hands the
// frame to the driver) and on a frame stepped without drawing (the game's own code and the
// engine's step alone). With --draw-every both kinds come in one run: the second over the first is
// the share of a drawn frame spent outside drawing. A software driver rasterises a flushed frame on
// threads of its own, so in such a run part of the drawing overlaps the stepped frames after it;
// a run drawing every frame waits for each frame before the next and shows the drawing's whole cost.
#pragma once

#include <map>
#include <string>

namespace bot {

class ScreenTimes {
public:
    struct Screen {
        long frames = 0;
        long drawn = 0;
        double drawnSeconds = 0.0;
        double steppedSeconds = 0.0;
    };

    // One frame of `screen` ("" before the first view is taken as "(none)"), drawn or not, and
    // its wall time. Odd times (negative, not finite) count the frame and no time.
    void add(const std::string& screen, bool drawn, double seconds);
    const std::map<std::string, Screen>& screens() const { return m_screens; }

    // A header and one row per screen, then the whole run:
    // "screen frames drawn drawn_ms drawn_fps stepped_ms step_share", a "-" where a figure
    // has no frames to come from.
    std::string table() const;

private:
    std::map<std::string, Screen> m_screens;
};

} // namespace bot
