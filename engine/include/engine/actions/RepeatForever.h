// Runs an interval action again and again until stopped; time left over at the end of one run
// goes into the next.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"

namespace engine {

class RepeatForever : public Action {
public:
    // Null without an action.
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }

protected:
    RepeatForever() = default;

private:
    RefPtr<ActionInterval> m_inner; // the repeated action
};

} // namespace engine
