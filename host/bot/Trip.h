// The common frame of the bot's errands: a numbered stage, the frames spent in it, the notes, and
// the tests every errand makes of the screen.
#pragma once

#include <cmath>
#include <string>
#include <utility>

#include "Errand.h"
#include "Errands.h"
#include "Random.h"

namespace bot {

class Trip : public Errand {
public:
    Trip(std::string name, std::uint64_t seed, ErrandNotes notes)
        : m_name(std::move(name)), m_random(seed), m_notes(std::move(notes)) {}

    std::string name() const override { return m_name; }
    bool finished() const override { return m_finished; }

protected:
    // Starts a trip: stage 0, nothing spent. Called by `due` when it answers true.
    void begin() {
        m_finished = false;
        m_stage = 0;
        m_frames = 0;
    }
    void to(int stage) {
        m_stage = stage;
        m_frames = 0;
        m_pictured = false;
    }
    // Asks for the stage's picture once: true on the frame it is asked for, when the stage should
    // wait a frame so that the picture shows the screen as it was seen.
    bool pictureFirst(const std::string& moment) {
        if (m_pictured) return false;
        m_pictured = true;
        picture(moment);
        return true;
    }
    void finish(const std::string& why) {
        note(why);
        m_finished = true;
    }
    void note(const std::string& line) const {
        if (m_notes.line) m_notes.line(m_name + ": " + line);
    }
    // The frame drawn next is worth a picture, named after the errand and the moment.
    void picture(const std::string& moment) const {
        if (m_notes.picture) m_notes.picture(m_name + "-" + moment);
    }
    // Counts this frame in the stage; true once the stage has taken more than `limit` frames.
    bool overdue(long limit) { return ++m_frames > limit; }

    // Leaves the errand's screen by the back key (noting why, when there is a why) and goes on to
    // `stage`, which waits for a calm map screen through `awaitMap`.
    void leaveTo(Hands& hands, const std::string& why, int stage) {
        if (!why.empty()) note(why);
        hands.back();
        hands.wait(10);
        to(stage);
    }
    // The stage after the back key: the trip ends on a calm map screen; once `limit` frames have
    // passed with `screen` still showing and no pop-up over it, the back key again, else it gives
    // up ("no calm screen after `what`").
    void awaitMap(const Sight& sight, Hands& hands, const std::string& screen, const std::string& what, long limit) {
        if (calmMap(sight)) {
            finish("back on " + sight.screen);
            return;
        }
        if (!overdue(limit)) return;
        if (sight.screen == screen && sight.popups.empty()) {
            hands.back();
            to(m_stage);
            return;
        }
        finish("no calm screen after " + what);
    }

    // Taps a control when the screen offers it, then lets `settle` frames pass.
    static bool tapIf(const Sight& sight, Hands& hands, const std::string& name, int settle = 20) {
        const auto at = sight.tap(name);
        if (!at) return false;
        hands.tap(*at);
        hands.wait(settle);
        return true;
    }
    static int number(const Sight& sight, const std::string& key, int fallback = 0) {
        return static_cast<int>(std::lround(sight.value(key, fallback)));
    }
    // A map screen that takes the player's taps: no pop-up, no fade, the world map's clouds parted.
    static bool calmMap(const Sight& sight) {
        if (!sight.popups.empty() || sight.scene == "TransitionFade") return false;
        if (sight.screen == "SCENE_STATE_WORLDMAP") return number(sight, "worldmapReady") == 1;
        return sight.screen == "SCENE_STATE_CONTINENT";
    }
    // The resources as the screen shows them, for the notes.
    static std::string resources(const Sight& sight) {
        return "broccoli " + std::to_string(number(sight, "broccoli")) + ", dna " + std::to_string(number(sight, "dna")) +
               ", gold " + std::to_string(number(sight, "gold"));
    }

    std::string m_name;     // the errand's name
    Random m_random;        // its own choices, from the bot's seed
    ErrandNotes m_notes;    // where its lines go
    bool m_finished = true; // no trip under way
    int m_stage = 0;        // where in the trip
    long m_frames = 0;      // frames spent in the stage
    bool m_pictured = false; // the stage's picture was asked for
};

} // namespace bot
