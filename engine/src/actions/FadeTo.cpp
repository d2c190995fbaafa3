// Opacity changes: to a value, in and out.
#include "engine/actions/FadeTo.h"

#include <algorithm>

#include "ActionSupport.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
// Changes a node's opacity linearly over time. FadeTo starts from the opacity the node has at the
// start, while FadeIn and FadeOut run between fixed ends, 0 and 255, and are each other's reverse.
// Values are clamped before the cast, which drops the fraction: halfway from 0 to 255 is 127.5,
// set as 127.
std::uint8_t opacityAt(float from, float to, float t) {
    float value = from + (to - from) * t;
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}
} // namespace

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    return autoreleased(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity) {
    m_toOpacity = opacity;
    return ActionInterval::initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(m_duration, m_toOpacity); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start rather than at creation, so an earlier action may still change the opacity
    // this fade begins from.
    m_fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(opacityAt(m_fromOpacity, m_toOpacity, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    return autoreleased(action, action->initWithDuration(duration));
}

FadeIn* FadeIn::clone() const { return create(m_duration); }

ActionInterval* FadeIn::reverse() const { return FadeOut::create(m_duration); }

void FadeIn::update(float t) {
    // The node's current opacity plays no part: one at 100 drops to 0 at time 0 before it rises.
    if (m_target) m_target->setOpacity(opacityAt(0.0f, 255.0f, t));
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    return autoreleased(action, action->initWithDuration(duration));
}

FadeOut* FadeOut::clone() const { return create(m_duration); }

ActionInterval* FadeOut::reverse() const { return FadeIn::create(m_duration); }

void FadeOut::update(float t) {
    if (m_target) m_target->setOpacity(opacityAt(255.0f, 0.0f, t));
}

} // namespace engine
