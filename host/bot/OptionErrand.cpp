// The option errand, once a run: on the world map the option button, one switch pressed and pressed
// back, a language arrow and the other arrow back, then OK.
#include "Trip.h"

namespace bot {
namespace {

constexpr long kPopupFrames = 300;
const char* const kSwitches[] = {"effect", "music", "vibration"};

class OptionErrand : public Trip {
public:
    OptionErrand(std::uint64_t seed, ErrandNotes notes) : Trip("options", seed, std::move(notes)) {
        m_fromStage = 1 + m_random.below(4);
    }

    bool due(const Sight& sight, const Progress&) override {
        if (m_done || sight.screen != "SCENE_STATE_WORLDMAP" || !calmMap(sight) || !sight.canTap("option")) return false;
        if (number(sight, "doStage") < m_fromStage) return false;
        begin();
        m_done = true;
        m_switch = kSwitches[m_random.below(3)];
        m_right = m_random.below(2) == 1;
        return true;
    }

    void step(const Sight& sight, Hands& hands) override {
        const std::string value = m_switch + "On";
        const std::string arrow = m_right ? "option-right" : "option-left";
        const std::string other = m_right ? "option-left" : "option-right";
        if (m_stage > 0 && m_stage < 6 && !sight.hasPopup("option")) {
            if (overdue(kPopupFrames)) finish("the option pop-up went away");
            return;
        }
        switch (m_stage) {
        case 0:
            if (!tapIf(sight, hands, "option", 15)) {
                finish("the option button cannot be tapped");
                return;
            }
            to(1);
            return;
        case 1: // the switch
            if (pictureFirst("open")) return;
            m_switchBefore = number(sight, value);
            m_language = number(sight, "language");
            tapIf(sight, hands, "option-" + m_switch, 15);
            to(2);
            return;
        case 2: // it flipped: back as it was
            if (number(sight, value) != m_switchBefore) {
                note(m_switch + " " + std::to_string(m_switchBefore) + " -> " + std::to_string(number(sight, value)));
                tapIf(sight, hands, "option-" + m_switch, 15);
                to(3);
            } else if (overdue(kPopupFrames)) {
                finish("the " + m_switch + " switch did not flip");
            }
            return;
        case 3: // the arrow
            if (number(sight, value) == m_switchBefore) {
                tapIf(sight, hands, arrow, 15);
                to(4);
            } else if (overdue(kPopupFrames)) {
                finish("the " + m_switch + " switch did not flip back");
            }
            return;
        case 4: // a new language: the other arrow back
            if (number(sight, "language") != m_language) {
                if (pictureFirst("language")) return;
                note("language " + std::to_string(m_language) + " -> " + std::to_string(number(sight, "language")));
                tapIf(sight, hands, other, 15);
                to(5);
            } else if (overdue(kPopupFrames)) {
                finish("the arrow did not change the language");
            }
            return;
        case 5: // back to the first language: OK
            if (number(sight, "language") == m_language) {
                note("language back to " + std::to_string(m_language));
                tapIf(sight, hands, "option-ok", 15);
                to(6);
            } else if (overdue(kPopupFrames)) {
                finish("the other arrow did not bring the language back");
            }
            return;
        case 6:
            if (!sight.hasPopup("option")) {
                finish("closed with OK");
            } else if (overdue(kPopupFrames)) {
                finish("OK did not close the pop-up");
            }
            return;
        default: finish("done");
        }
    }

private:
    bool m_done = false;      // the pop-up was visited in this run
    int m_fromStage = 1;      // the reached stage from which the visit is made
    std::string m_switch;     // effect, music or vibration
    bool m_right = false;     // the arrow pressed first
    int m_switchBefore = 0;   // the switch before the press
    int m_language = 0;       // the language before the arrow
};

} // namespace

std::unique_ptr<Errand> makeOptionErrand(std::uint64_t seed, ErrandNotes notes) {
    return std::make_unique<OptionErrand>(seed, std::move(notes));
}

} // namespace bot
