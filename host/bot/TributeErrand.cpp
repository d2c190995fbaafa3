// The tribute errand: on the world map, a continent whose tribute is ready is tapped; the game asks
// Java for the rewarded video, the stand-in answers with the reward, and the tribute's gold is paid
// (the marker then waits for the next tribute hour).
#include <set>
#include <vector>

#include "Trip.h"

namespace bot {
namespace {

constexpr int kReady = 1;          // a marker whose tribute is ready
constexpr int kLocked = 0;
constexpr long kRewardFrames = 900; // the video and the grant take well under this

std::string continent(int i) { return "continent-" + std::to_string(i); }

class TributeErrand : public Trip {
public:
    TributeErrand(std::uint64_t seed, ErrandNotes notes) : Trip("tribute", seed, std::move(notes)) {}

    bool due(const Sight& sight, const Progress&) override {
        if (sight.screen != "SCENE_STATE_WORLDMAP" || !calmMap(sight)) return false;
        std::vector<int> ready;
        for (int i = 0; i < 12; ++i) {
            if (number(sight, continent(i), -1) == kReady && sight.canTap(continent(i)) &&
                !sight.hasValue("collecting-" + std::to_string(i)) && !m_refused.count(i)) {
                ready.push_back(i);
            }
        }
        if (ready.empty()) return false;
        begin();
        m_target = ready[static_cast<size_t>(m_random.below(static_cast<int>(ready.size())))];
        m_goldBefore = number(sight, "gold");
        return true;
    }

    void step(const Sight& sight, Hands& hands) override {
        switch (m_stage) {
        case 0:
            // A tap on the continent already selected only enters it: select another one first.
            if (number(sight, "continent", 12) == m_target) {
                for (int i = 0; i < 12; ++i) {
                    const int state = number(sight, continent(i), -1);
                    if (i != m_target && state != kLocked && state != kReady && tapIf(sight, hands, continent(i))) return;
                }
                m_refused.insert(m_target);
                finish("continent " + std::to_string(m_target) + " is selected and no other can be: left");
                return;
            }
            if (!tapIf(sight, hands, continent(m_target), 10)) {
                finish("continent " + std::to_string(m_target) + " cannot be tapped");
                return;
            }
            note("continent " + std::to_string(m_target) + " tapped: its video is asked for");
            to(1);
            return;
        case 1: {
            if (sight.hasValue("collecting-" + std::to_string(m_target))) pictureFirst("collecting");
            const bool granted = number(sight, continent(m_target), -1) != kReady &&
                                 !sight.hasValue("collecting-" + std::to_string(m_target));
            if (granted && sight.popups.empty()) {
                finish("tribute of continent " + std::to_string(m_target) + " after its video: gold " +
                       std::to_string(m_goldBefore) + " -> " + std::to_string(number(sight, "gold")));
                return;
            }
            if (overdue(kRewardFrames)) {
                // No reward came (a cancelled video): the marker stays ready; not asked again.
                m_refused.insert(m_target);
                finish("no reward for continent " + std::to_string(m_target) + "'s video");
            }
            return;
        }
        default: finish("done");
        }
    }

private:
    int m_target = -1;         // the continent whose tribute is collected
    int m_goldBefore = 0;      // gold when the trip began
    std::set<int> m_refused;   // continents whose video gave nothing: not tried again in this run
};

} // namespace

std::unique_ptr<Errand> makeTributeErrand(std::uint64_t seed, ErrandNotes notes) {
    return std::make_unique<TributeErrand>(seed, std::move(notes));
}

} // namespace bot
