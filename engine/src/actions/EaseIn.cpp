// Eased-in time for an inner action.
#include "engine/actions/EaseIn.h"

#include <cmath>

#include "ActionSupport.h"
#include "engine/base/Log.h"

namespace engine {

// Bends the normalised time of an inner action before passing it on. Only the outer action keeps
// time: the inner one is started, updated and stopped with it but not stepped, and its duration is
// taken over at init.
EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = new EaseIn();
    return autoreleased(ease, ease->initWithAction(action, rate));
}

bool EaseIn::initWithAction(ActionInterval* action, float rate) {
    if (!action || !std::isfinite(rate) || rate <= 0.0f) {
        log("EaseIn: %s", action ? "the rate must be a positive number" : "no action");
        return false;
    }
    m_inner = action;
    m_rate = rate;
    return ActionInterval::initWithDuration(action->getDuration());
}

EaseIn* EaseIn::clone() const { return create(static_cast<ActionInterval*>(m_inner->clone()), m_rate); }

EaseIn* EaseIn::reverse() const {
    auto* reversed = dynamic_cast<ActionInterval*>(m_inner->reverse());
    // The reciprocal rate undoes the curve: rate 2 maps 0.5 to 0.25, and rate 0.5 maps 0.25 back
    // to 0.5.
    return reversed ? create(reversed, 1.0f / m_rate) : nullptr;
}

void EaseIn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void EaseIn::stop() {
    if (m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}

void EaseIn::update(float t) {
    if (m_target) m_inner->update(std::pow(t, m_rate));
}

} // namespace engine
