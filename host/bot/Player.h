// The bot's campaign player: from whatever screen it sees, what a player does next. The title
// (wait), touch-to-start (tap), battles (the planner), the result (Done, or Retry after a loss),
// the continent and its stage pop-up (Start the next stage), the world map (the next continent),
// and the errands' side trips from calm screens. Reactive: every decision comes from the frame's
// sight and the saved game it shows, so a bot started on a used data folder goes on from there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BattlePlanner.h"
#include "Errand.h"
#include "Hands.h"
#include "Random.h"
#include "Report.h"
#include "Sight.h"

namespace bot {

class Player {
public:
    struct Options {
        std::uint64_t seed = 0;   // the bot's own randomness
        int untilStage = -1;      // stop once this stage is won (-1: the whole campaign)
        long stuckFrames = 36000; // no progress for this many frames: stuck
        int triesPerStage = 5;    // a stage lost this many times in a row: failed
    };
    enum class Status { Playing, Reached, Stuck, Failed };

    explicit Player(const Options& options);

    void addErrand(std::unique_ptr<Errand> errand);
    // One frame: look at `sight`, queue gestures on `hands` (only when they are free).
    Status frame(const Sight& sight, Hands& hands);

    // Why the run ended (Stuck, Failed, Reached), as one line.
    const std::string& why() const { return m_why; }
    const Report& report() const { return m_report; }
    const Progress& progress() const { return m_progress; }
    BattlePlanner& planner() { return m_planner; }
    // What the player did worth a log line since the last call ("stage 3 won in ...").
    std::vector<std::string> takeNotes();
    // A picture worth keeping of this frame ("IngameScene" a while after a screen came in,
    // "stage-3-won" on a result), or "" for none; taken once.
    std::string takeShot();

private:
    void note(const std::string& line);
    void progressed();
    void touchToStart(const Sight& sight, Hands& hands);
    bool runErrands(const Sight& sight, Hands& hands);
    bool calm(const Sight& sight) const;
    void battle(const Sight& sight, Hands& hands);
    void result(const Sight& sight, Hands& hands);
    void play(const std::vector<BattleMove>& moves, Hands& hands);
    void continent(const Sight& sight, Hands& hands);
    void worldMap(const Sight& sight, Hands& hands);
    // Taps a control, and waits `frames` before the next gesture.
    void tapAndWait(const Sight& sight, const std::string& name, Hands& hands, int frames);

    Options m_options;
    Random m_random;
    BattlePlanner m_planner;
    Report m_report;
    Progress m_progress;
    std::vector<std::unique_ptr<Errand>> m_errands; // side trips, asked in order
    Errand* m_errand = nullptr;                     // the trip under way
    std::vector<std::string> m_notes;               // lines not yet taken
    std::string m_why;                              // why the run ended
    bool m_failed = false;                          // a stage could not be won: the run is over
    std::string m_shot;                             // the picture due, "" none
    std::string m_shotLater;                        // a screen's picture, due at m_shotAt
    long m_shotAt = 0;
    std::string m_lastScreen;                       // the screen of the previous frame
    std::string m_lastScene;                        // the last screen class noted
    long m_lastProgressAt = 0;                      // the frame of the last progress
    int m_lastDoStage = -1;                         // the reached stage last seen
    long m_waitUntil = 0;                           // no new gesture before this frame
    bool m_inBattle = false;                        // a battle runs (or shows its result)
    bool m_battleRecorded = false;                  // its result is in the report
    int m_battleStage = -1;                         // the stage it is fought for
    double m_lastBattleTime = 0.0;                  // its clock at the last look
    std::map<int, int> m_tries;                     // battles begun per stage in this run
    std::map<int, int> m_lossesInARow;              // losses since the stage was last won
    long m_idleSince = 0;                           // the frame of the last gesture or screen change
};

} // namespace bot
