// Runs an action a number of times in a row.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    // Null without an action or with 0 times.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

protected:
    Repeat() = default;
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

private:
    RefPtr<FiniteTimeAction> m_inner; // the repeated action
    unsigned int m_times = 1;         // runs wanted
    unsigned int m_done = 0;          // runs completed since the start
};

} // namespace engine
