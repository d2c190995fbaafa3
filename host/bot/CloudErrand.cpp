// The cloud errand, once a run: on the world map a cloud save through the option pop-up (built
// first when this visit has none), its message; then a restore of that save through the Java side,
// its message, and the game's restart at the title, where the player goes on.
#include "Trip.h"

namespace bot {
namespace {

constexpr long kPopupFrames = 300;
constexpr long kCloudFrames = 900; // the stand-in's answer
constexpr long kRestartFrames = 600;

class CloudErrand : public Trip {
public:
    CloudErrand(std::uint64_t seed, CloudService& cloud, ErrandNotes notes)
        : Trip("cloud", seed, std::move(notes)), m_cloud(cloud) {
        m_fromStage = 1 + m_random.below(5);
        m_userId = "bot-" + std::to_string(m_random.below(1000000));
    }

    bool due(const Sight& sight, const Progress&) override {
        if (m_done || sight.screen != "SCENE_STATE_WORLDMAP" || !calmMap(sight) || !sight.canTap("option")) return false;
        if (number(sight, "doStage") < m_fromStage || number(sight, "connectType") != 0) return false;
        begin();
        m_done = true;
        return true;
    }

    void step(const Sight& sight, Hands& hands) override {
        switch (m_stage) {
        case 0: // the pop-up that runs the cloud progress must exist
            if (number(sight, "optionBuilt") == 1) {
                to(2);
                return;
            }
            tapIf(sight, hands, "option", 15);
            to(1);
            return;
        case 1:
            if (sight.hasPopup("option")) {
                tapIf(sight, hands, "option-ok", 15);
                to(0);
            } else if (overdue(kPopupFrames)) {
                finish("the option pop-up did not open");
            }
            return;
        case 2: // the save
            if (!sight.popups.empty()) {
                if (overdue(kPopupFrames)) finish("a pop-up stands before the save");
                return;
            }
            m_saved = "stage " + std::to_string(number(sight, "doStage")) + ", " + resources(sight);
            if (!m_cloud.save()) {
                finish("the cloud save could not be asked for");
                return;
            }
            note("save asked for at " + m_saved);
            hands.wait(10);
            to(3);
            return;
        case 3:
            if (sight.hasPopup("option-message")) {
                if (pictureFirst("saved")) return;
                note("save answered: connect type " + std::to_string(number(sight, "connectType")));
                tapIf(sight, hands, "option-message-ok", 20);
                to(4);
            } else if (overdue(kCloudFrames)) {
                finish("the save was not answered");
            }
            return;
        case 4: // the restore of what was saved
            if (!sight.popups.empty() || number(sight, "connectType") != 0) {
                if (overdue(kPopupFrames)) finish("the save's message did not close");
                return;
            }
            if (!m_cloud.restore(m_userId)) {
                finish("the restore could not be asked for");
                return;
            }
            note("restore asked for as " + m_userId);
            hands.wait(10);
            to(5);
            return;
        case 5:
            if (sight.hasPopup("option-message")) {
                if (pictureFirst("restored")) return;
                note("restore answered");
                tapIf(sight, hands, "option-message-ok", 20);
                to(6);
            } else if (overdue(kCloudFrames)) {
                finish("the restore was not answered");
            }
            return;
        case 6: // the restart: the title, then touch-to-start (the player's)
            if (sight.screen == "SCENE_STATE_TITLE" || sight.screen == "SCENE_STATE_LOGIN") {
                finish("the game restarted at the title: saved " + m_saved);
            } else if (overdue(kRestartFrames)) {
                finish("no restart after the restore");
            }
            return;
        default: finish("done");
        }
    }

private:
    CloudService& m_cloud;
    bool m_done = false;   // the save and restore were made in this run
    int m_fromStage = 1;   // the reached stage from which they are made
    std::string m_userId;  // the cloud account's id
    std::string m_saved;   // what the save held, for the notes
};

} // namespace

std::unique_ptr<Errand> makeCloudErrand(std::uint64_t seed, CloudService& cloud, ErrandNotes notes) {
    return std::make_unique<CloudErrand>(seed, cloud, std::move(notes));
}

std::vector<std::unique_ptr<Errand>> makeErrands(std::uint64_t seed, CloudService& cloud, ErrandNotes notes) {
    std::vector<std::unique_ptr<Errand>> errands;
    // Each errand draws from a seed of its own, so adding one changes no other's choices.
    errands.push_back(makeTributeErrand(seed ^ 0x7472696275746531ULL, notes));
    errands.push_back(makeOptionErrand(seed ^ 0x6f7074696f6e7331ULL, notes));
    errands.push_back(makeCloudErrand(seed ^ 0x636c6f7564736176ULL, cloud, notes));
    errands.push_back(makeShopErrand(seed ^ 0x73686f7070696e67ULL, notes));
    errands.push_back(makeEvolutionErrand(seed ^ 0x65766f6c7574696fULL, notes));
    errands.push_back(makeExploreErrand(seed ^ 0x6578706c6f726531ULL, notes));
    return errands;
}

} // namespace bot
