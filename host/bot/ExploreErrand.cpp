// The exploration errand: from the continent screen, when stamina covers the cave's cost or gold
// covers several gold runs, the cave; one or two stamina runs, then, while gold is plentiful, one or
// two gold runs (each: the find's cell tapped, its OK), then the back key to the world map. Gold
// runs are how a player with gold to spare finds the broccoli evolution needs once stamina is out.
#include "Trip.h"

namespace bot {
namespace {

constexpr long kScreenFrames = 600; // a scene change and its fade
constexpr long kRunFrames = 1500;   // a run of 4-6 s, the find's gauge and its flight
constexpr int kGoldReserve = 4;     // gold runs only while gold covers this many of them

class ExploreErrand : public Trip {
public:
    ExploreErrand(std::uint64_t seed, ErrandNotes notes) : Trip("exploration", seed, std::move(notes)) {}

    bool due(const Sight& sight, const Progress& progress) override {
        if (sight.screen != "SCENE_STATE_CONTINENT" || !calmMap(sight) || !sight.canTap("cave")) return false;
        const int cost = number(sight, "exploreStaminaCost");
        const bool stamina = cost > 0 && number(sight, "stamina") >= cost;
        if ((!stamina && !goldToSpare(sight)) || progress.stagesWon < m_nextAtWon) return false;
        begin();
        // The next visit waits for a few more stages won.
        m_nextAtWon = progress.stagesWon + 2 + m_random.below(4);
        m_runs = 0;
        m_goldRuns = 0;
        return true;
    }

    void step(const Sight& sight, Hands& hands) override {
        switch (m_stage) {
        case 0:
            if (!tapIf(sight, hands, "cave", 30)) {
                finish("the cave cannot be tapped");
                return;
            }
            to(1);
            return;
        case 1:
            if (sight.screen == "SCENE_STATE_EXPLORATION" && number(sight, "exploreReady") == 1 && sight.popups.empty()) {
                const int cost = number(sight, "exploreStaminaCost");
                const int affordable = cost > 0 ? number(sight, "stamina") / cost : 0;
                m_runsWanted = affordable <= 0 ? 0 : 1 + m_random.below(affordable < 2 ? affordable : 2);
                m_goldRunsWanted = goldToSpare(sight) ? 1 + m_random.below(2) : 0;
                note("the cave: stamina " + std::to_string(number(sight, "stamina")) + ", " + std::to_string(m_runsWanted) +
                     " run(s)" + (m_goldRunsWanted ? ", gold " + std::to_string(number(sight, "gold")) + ", " +
                                                         std::to_string(m_goldRunsWanted) + " gold run(s)"
                                                   : std::string()));
                to(2);
                return;
            }
            if (overdue(kScreenFrames)) finish("the exploration screen did not come");
            return;
        case 2: // idle: another run, or home
            if (m_runs < m_runsWanted && number(sight, "stamina") >= number(sight, "exploreStaminaCost") &&
                sight.canTap("explore-stamina")) {
                startRun(sight, hands, false);
                return;
            }
            if (m_goldRuns < m_goldRunsWanted && goldToSpare(sight) && sight.canTap("explore-gold")) {
                startRun(sight, hands, true);
                return;
            }
            hands.back();
            hands.wait(10);
            to(4);
            return;
        case 3: // a run, its find or its nothing-found text
            if (number(sight, "exploreRun") == 1 || sight.hasPopup("explore-result")) m_sawRun = true;
            if (sight.hasPopup("explore-result")) {
                const int phase = number(sight, "explorePhase", -1);
                if (phase == 1 && tapIf(sight, hands, "explore-cell", 10)) return;
                if (phase == 3 && pictureFirst("found")) return;
                if (phase == 3 && tapIf(sight, hands, "explore-ok", 60)) return;
            } else if (sight.hasPopup("explore-message")) {
                tapIf(sight, hands, "explore-message-ok");
                return;
            } else if (m_sawRun && number(sight, "exploreReady") == 1) {
                if (m_withGold) {
                    ++m_goldRuns;
                    note("gold run " + std::to_string(m_goldRuns) + ": " + m_before + " -> " + resources(sight));
                } else {
                    ++m_runs;
                    note("run " + std::to_string(m_runs) + ": stamina " + std::to_string(m_staminaBefore) + " -> " +
                         std::to_string(number(sight, "stamina")) + "; " + m_before + " -> " + resources(sight));
                }
                to(2);
                return;
            }
            if (overdue(kRunFrames)) {
                hands.back();
                to(4);
            }
            return;
        case 4: // back on the world map
            if (calmMap(sight)) {
                finish("back on " + sight.screen + " after " + std::to_string(m_runs) + " run(s)" +
                       (m_goldRuns ? " and " + std::to_string(m_goldRuns) + " gold run(s)" : std::string()));
                return;
            }
            if (overdue(kScreenFrames)) {
                if (sight.screen == "SCENE_STATE_EXPLORATION") {
                    hands.back();
                    to(4);
                    return;
                }
                finish("no calm screen after the cave");
            }
            return;
        default: finish("done");
        }
    }

private:
    // A run paid with stamina or with gold: what it starts from, then its button.
    void startRun(const Sight& sight, Hands& hands, bool withGold) {
        m_before = resources(sight);
        m_staminaBefore = number(sight, "stamina");
        m_sawRun = false;
        m_withGold = withGold;
        tapIf(sight, hands, withGold ? "explore-gold" : "explore-stamina", 10);
        to(3);
    }

    static bool goldToSpare(const Sight& sight) {
        const int cost = number(sight, "exploreGoldCost");
        return cost > 0 && number(sight, "gold") >= kGoldReserve * cost;
    }

    int m_nextAtWon = 0;      // stages won in this run before the next visit
    int m_goldRunsWanted = 0; // gold runs this visit
    int m_goldRuns = 0;       // gold runs made
    bool m_withGold = false;  // the run under way was paid with gold
    int m_runsWanted = 0;     // runs this visit
    int m_runs = 0;           // runs made
    int m_staminaBefore = 0;  // stamina before the run
    bool m_sawRun = false;    // the run under way was seen
    std::string m_before;     // resources before the run
};

} // namespace

std::unique_ptr<Errand> makeExploreErrand(std::uint64_t seed, ErrandNotes notes) {
    return std::make_unique<ExploreErrand>(seed, std::move(notes));
}

} // namespace bot
