// Runs actions one after the other; its duration is the sum of theirs. Each action starts when
// the one before it ends (on the same step), so a delay followed by a call-back calls back on the
// step that completes the delay. Any number of actions; null entries are skipped.
#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    template <class... Actions>
    static Sequence* create(Actions... actions) {
        return createWithActions(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    // Null when no action is given.
    static Sequence* createWithActions(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    // The reversed actions in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    std::size_t getActionCount() const { return m_actions.size(); }

protected:
    Sequence() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions; // in order
    std::vector<double> m_ends;                      // end time of each action, from the start
    std::size_t m_current = 0;                       // action being run
    bool m_currentStarted = false;                   // m_current has been started
};

} // namespace engine
