// The kill-and-restart driver: runs the real host on one data folder, kills it with SIGKILL at moments
// drawn from a seeded schedule (aimed at the log lines the game writes just before its saves, or at
// random times), reads the saved progress from a copy of the folder's database after every kill,
// checks it, and starts the host again on the same folder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace killrun {

// The progress a data folder holds, read from a copy of its database as the game's next start finds
// it (a hot journal left by the kill is rolled back on the copy).
struct Progress {
    bool exists = false;        // the folder has a database file
    std::string integrity;      // PRAGMA integrity_check's first row ("ok")
    std::string error;          // why the copy could not be read ("" when it could)
    int userRows = 0, gameRows = 0, optionRows = 0, exploRows = 0, stageRows = 0, tributeRows = 0;
    int broccoli = 0, dna = 0, gold = 0, stage = 0, type = 1; // the GameData row
    int stamina = 5;                                         // the Explo row
    std::array<int, 4> staminaDate{};                        // its refill stamp
    std::array<std::array<int, 4>, 248> stages{};            // Time, Star, LastTime, LastStar
    std::array<std::array<int, 4>, 12> tributes{};           // Year, Mon, Day, Hour

    // The rows of a first run are all there.
    bool firstRunDone() const { return userRows == 1; }
    // What the game's start-up logs once it has loaded this progress.
    std::string loadedLine() const;
    // The first-run values, as a fresh start loads them.
    static Progress firstRun();
    // The rows the kill checks compare (GameData, Explo, Stage and Tribute), as one line.
    std::string digest() const;
};

// Copies the folder's database (and its journal, when the kill left one) into `scratch` and reads the
// copy. The folder itself is never opened by SQLite.
Progress readProgress(const std::string& folder, const std::string& scratch);

// Problems of one saved state: a damaged file, a first run written in part, values out of range, a
// stage cleared beyond the reached stage.
std::vector<std::string> checkProgress(const Progress& p);

// The writes one run of the game logged, in order, grouped as the game must commit them: each group
// is saved whole or not at all.
struct Write {
    enum class Kind { GameData, Stage, Tribute, Explo, FirstRun, Restore } kind;
    std::array<int, 5> values{}; // GameData: broccoli, dna, gold, stage, type; Stage: row, time, stars,
                                 // last time, last stars; Tribute and Explo: row (0), four values
};
struct WriteGroup {
    std::string what;         // the log line that opened it ("" for a lone write)
    std::vector<Write> writes;
    std::size_t expected = 1; // the writes it holds once whole
    std::string loaded;       // a restore: the "loaded" line of the restart that followed it ("" none)
};
std::vector<WriteGroup> loggedWrites(const std::string& log);

// Checks a run's saved state against the state before it and the writes it logged: every group but
// the last logged committed, the last whole or not at all; so nothing is lost and nothing is counted
// twice. A restore is the bot's: it restores the save it has just made, so its rows (the GameData and
// Explo rows it logs, the Stage and Tribute rows as they were) are the progress before it, and the
// restart after it must load exactly that.
std::vector<std::string> checkCommitted(const Progress& before, const Progress& after,
                                        const std::vector<WriteGroup>& groups);

// A moment a kill is aimed at: the log line that starts it and the delay after it.
struct Moment {
    std::string name;
    std::string trigger;
    int minDelayUs = 0;
    int maxDelayUs = 0;
    std::string errands; // the bot's errands that lead to it ("" none: the campaign's own road)
    bool stretch = false; // it comes with every stage won, so a run may play a stretch of stages first
    int fromStage = 0;    // the reached stage it needs at least
};
// The moments of a campaign: first-run writes, the reached stage's save, the stage result's save, a
// tribute grant, an evolution payment, an exploration's payment, a cloud restore.
const std::vector<Moment>& campaignMoments();

struct Options {
    std::string hostProgram;       // the host executable
    std::vector<std::string> environment; // NAME=VALUE settings for the host (the sanitizer's)
    std::string folder;            // where the data folder, the logs and the copies go
    std::uint64_t seed = 1;        // the schedule's seed
    int kills = 5;                 // kills to make
    int maxRuns = 0;               // runs to start at most (0: kills x 3)
    std::vector<std::string> aims; // the moments the first kills aim at, in order (by name; "random"
                                   // for a random time); later kills draw theirs from the seed
    int randomPercent = 30;        // share of drawn kills at a random time instead of a moment
    int randomMaxMs = 8000;        // the latest random kill after a start
    int momentTimeoutMs = 60000;   // a kill waiting for its moment falls back to a kill at this time
    int quota = 0;                 // a moment hit fewer times than this is wanted: a kill's moment is
                                   // drawn from the wanted ones while there are any, and the run is
                                   // killed at the first wanted moment that comes (0: only the drawn one)
    // The player's arguments for run `index` (data, log, seed and clock are added by the driver).
    std::function<std::vector<std::string>(int index, const Progress& now)> player;
    // A bot's run (the player's arguments hold "--bot") does only the errands that lead to the
    // moments its kill waits for ("--bot-errands"), every errand when its kill falls at a random
    // time: side trips the kill does not wait for would keep the campaign from its later moments.
    bool errandsByAim = false;
    // The campaign to span (its reached stage once the last stage is won; 0: kills as they come).
    // A run aimed at a stage's moment or at a random time first plays a stretch of stages, drawn
    // from the stages and kills left, so the kills fall all along the campaign; errands' moments are
    // aimed at as they come. Once the kills are made, a last run plays on until the last stage is
    // won.
    int campaignEnd = 0;
    std::string playOnErrands = "tribute,evolution,exploration"; // the errands of a stretch's run
    int stretchTimeoutMs = 900000; // a stretch not played within this ends in a kill
    int finishTimeoutMs = 1800000; // the last run must win the campaign within this
    std::string clockStart = "2026-12-01 10:00:00"; // the first run's clock; each run starts an hour later
    std::function<void(const std::string&)> progressLine; // where the driver reports each step (may be empty)
};

struct Report {
    int runs = 0;                         // host starts
    int kills = 0;                        // SIGKILLs sent
    int restarts = 0;                     // starts after a kill or an end
    int endedOnTheirOwn = 0;              // runs that exited before their kill
    int stoppedFromOutside = 0;           // runs ended by a SIGTERM the driver did not send
    std::map<std::string, int> momentsHit; // kills sent within a moment's window, by moment
    int randomKills = 0;                  // kills at a random time
    int timeouts = 0;                     // kills whose moment never came (in time, or before the
                                          // run went past the plan of a spanned campaign)
    int insideWrites = 0;                 // kills that left a hot journal: they fell inside a write
    int winsUnsaved = 0;                  // kills between a win and the save of its result
    std::map<std::string, int> insideByMoment; // those, by moment ("random" and "timeout" too)
    int loadsChecked = 0;                 // restarts whose loaded progress was compared
    std::vector<std::string> faults;      // every problem found, with the run it was found after
    Progress last;                        // the final saved state

    std::string summary() const;
};

// Runs the schedule to its end.
Report run(const Options& options);

} // namespace killrun
