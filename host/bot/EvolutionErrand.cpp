// The evolution errand: from the world map, when broccoli pays for a slot and DNA for the attempt,
// the evolution page; a seeded number of slots the broccoli covers, the evolve button, Yes, the
// result, and the back key to the world map.
#include <vector>

#include "Trip.h"

namespace bot {
namespace {

// Makes one evolution attempt as a chain of stages: due checks the price on the world map and
// clears the last attempt, then each step call acts on the current m_stage and returns. Stage 1
// draws the slots and keeps the resources and type that stage 5 compares with the outcome.
// Failures before the page is up finish the trip directly, while later ones go through leave to
// stage 6, which waits for the map. A new attempt needs more stages won.
constexpr int kSlots = 8;
// At this tadpoleType or above, due refuses, so no further attempt starts.
constexpr int kTopType = 45;
constexpr long kScreenFrames = 600;
constexpr long kResultFrames = 900; // the bar fills over 4.9 s, then the outcome plays

// The same name serves as the slot's value in the view and as its tap target.
std::string slot(int i) { return "slot-" + std::to_string(i); }

class EvolutionErrand : public Trip {
public:
    EvolutionErrand(std::uint64_t seed, ErrandNotes notes) : Trip("evolution", seed, std::move(notes)) {}

    bool due(const Sight& sight, const Progress& progress) override {
        if (sight.screen != "SCENE_STATE_WORLDMAP" || !calmMap(sight) || !sight.canTap("evolution")) return false;
        // m_nextAtWon starts at 0, so the first attempt waits for no victory, only for the
        // resources.
        if (progress.stagesWon < m_nextAtWon || number(sight, "tadpoleType") >= kTopType) return false;
        const int perSlot = number(sight, "evolutionBroccoliPerSlot");
        // Broccoli for a single slot is enough to start; how many slots to fill is settled on the
        // page from the amount shown there.
        if (perSlot <= 0 || number(sight, "broccoli") < perSlot || number(sight, "dna") < number(sight, "evolutionDnaCost")) {
            return false;
        }
        begin();
        // The draw is 0 to 2, so after an attempt at 4 stages won the next can come at 5, 6 or 7.
        // It is set at the start, so a trip that is given up waits as well.
        m_nextAtWon = progress.stagesWon + 1 + m_random.below(3);
        // Stage 1 fills the list up to the wanted size, so slots left from an earlier attempt
        // would count towards this one.
        m_chosen.clear();
        return true;
    }

    void step(const Sight& sight, Hands& hands) override {
        switch (m_stage) {
        case 0:
            if (!tapIf(sight, hands, "evolution", 30)) {
                finish("the evolution button cannot be tapped");
                return;
            }
            to(1);
            return;
        case 1: // the page: choose the slots
            if (sight.screen == "SCENE_STATE_SUBMENU" && sight.canTap(slot(0)) && sight.popups.empty()) {
                const int perSlot = number(sight, "evolutionBroccoliPerSlot");
                int affordable = perSlot > 0 ? number(sight, "broccoli") / perSlot : 0;
                // With 70 broccoli at 20 a slot, 3 are affordable and 1 to 3 are wanted. The cap
                // matters with plenty of broccoli: wanting more than 8 would empty the list of
                // free slots before the loop below ends.
                if (affordable > kSlots) affordable = kSlots;
                const int wanted = 1 + m_random.below(affordable);
                std::vector<int> free = {0, 1, 2, 3, 4, 5, 6, 7};
                while (static_cast<int>(m_chosen.size()) < wanted) {
                    const size_t pick = static_cast<size_t>(m_random.below(static_cast<int>(free.size())));
                    m_chosen.push_back(free[pick]);
                    // A drawn slot leaves the list, so none is chosen twice. Drawing index 2 twice
                    // running gives slots 2 and 3.
                    free.erase(free.begin() + static_cast<long>(pick));
                }
                m_before = resources(sight);
                m_typeBefore = number(sight, "tadpoleType");
                m_next = 0;
                to(2);
                return;
            }
            if (overdue(kScreenFrames)) finish("the evolution page did not come");
            return;
        case 2: // one slot a step, each waited for
            if (m_next < m_chosen.size()) {
                // A slot that already shows a nonzero value is left alone. m_next advances even
                // when the tap was not made; the count below catches that.
                if (number(sight, slot(m_chosen[m_next])) == 0) tapIf(sight, hands, slot(m_chosen[m_next]), 15);
                ++m_next;
                return;
            }
            // The game's own count must equal the number chosen before the button is tapped. If a
            // slot did not take, the two differ and the stage runs into its time limit.
            if (number(sight, "evolutionReady") == 1 && number(sight, "evolutionSelected") == static_cast<int>(m_chosen.size())) {
                tapIf(sight, hands, "evolve", 20);
                to(3);
                return;
            }
            if (overdue(kScreenFrames)) leave(hands, "the evolve button never came up");
            return;
        case 3: // the question: Yes when the resources cover it
            if (sight.hasPopup("evolution-question")) {
                const int slots = number(sight, "evolutionSelected");
                // Reckoned again from the count the game shows: 3 slots at 20 need 60 broccoli,
                // plus the DNA cost once for the attempt.
                const bool covered = number(sight, "broccoli") >= slots * number(sight, "evolutionBroccoliPerSlot") &&
                                     number(sight, "dna") >= number(sight, "evolutionDnaCost");
                tapIf(sight, hands, covered ? "evolution-question-yes" : "evolution-question-no", 20);
                if (!covered) {
                    // Without cover the answer is No and the trip ends with nothing to compare, so
                    // stages 4 and 5 are skipped.
                    leave(hands, "the question asks for the shop: No");
                    return;
                }
                note(std::to_string(slots) + " slot(s) at type " + std::to_string(m_typeBefore) + ": Yes");
                to(4);
                return;
            }
            if (sight.hasPopup("evolution-message")) {
                tapIf(sight, hands, "evolution-message-ok");
                leave(hands, "a message instead of the question");
                return;
            }
            if (overdue(kScreenFrames)) leave(hands, "no question came");
            return;
        case 4: // the result
            if (sight.hasPopup("evolution-result") && number(sight, "evolutionTouchReady") == 1) {
                // Returning here leaves the result open for the picture; the closing tap comes in
                // a later step.
                if (pictureFirst("result")) return;
                tapIf(sight, hands, "evolution-result-close", 30);
                to(5);
                return;
            }
            if (overdue(kResultFrames)) leave(hands, "the result did not end");
            return;
        case 5:
            // An empty popup list and a tappable first slot show that the page is back, so the
            // type and resources are read only now.
            if (sight.popups.empty() && sight.canTap(slot(0))) {
                const int type = number(sight, "tadpoleType");
                // Only a higher type counts as success: 12 to 13 succeeded, 12 to 12 failed.
                note(std::string(type > m_typeBefore ? "succeeded" : "failed") + ": type " + std::to_string(m_typeBefore) +
                     " -> " + std::to_string(type) + "; " + m_before + " -> " + resources(sight));
                leave(hands, "");
                return;
            }
            if (overdue(kScreenFrames)) leave(hands, "the page did not come back");
            return;
        case 6: // back on the world map
            awaitMap(sight, hands, "SCENE_STATE_SUBMENU", "the evolution page", kScreenFrames);
            return;
        default: finish("done");
        }
    }

private:
    // The 6 is the stage in step that waits for the map; renumbering the cases means changing it
    // here too.
    void leave(Hands& hands, const std::string& why) { leaveTo(hands, why, 6); }

    int m_nextAtWon = 0;        // stages won in this run before the next attempt
    std::vector<int> m_chosen;  // the slots of this attempt
    size_t m_next = 0;          // the next slot to tap
    int m_typeBefore = 0;       // unit type before the attempt
    std::string m_before;       // resources before it
};

} // namespace

std::unique_ptr<Errand> makeEvolutionErrand(std::uint64_t seed, ErrandNotes notes) {
    return std::make_unique<EvolutionErrand>(seed, std::move(notes));
}

} // namespace bot
