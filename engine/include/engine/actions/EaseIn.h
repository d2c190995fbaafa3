// Runs an interval action with its time eased in: the inner action sees t^rate, so it starts
// slowly and speeds up (rate > 1).
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class EaseIn : public ActionInterval {
public:
    // Null without an action or with a rate that is not a positive number.
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    // The reversed action eased with 1 / rate.
    EaseIn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    float getRate() const { return m_rate; }

protected:
    EaseIn() = default;
    bool initWithAction(ActionInterval* action, float rate);

private:
    RefPtr<ActionInterval> m_inner; // the eased action
    float m_rate = 1.0f;            // exponent of the easing
};

} // namespace engine
