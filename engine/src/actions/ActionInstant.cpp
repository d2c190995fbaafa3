// The one-step behaviour of instant actions.
#include "engine/actions/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    m_done = true; // before the work: the work may stop this action
    update(1.0f);
}

} // namespace engine
