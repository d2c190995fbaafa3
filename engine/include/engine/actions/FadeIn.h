// Fades the target in: opacity 0 to 255 over a duration, whatever it was before.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    ActionInterval* reverse() const override; // a fade-out
    void update(float t) override;
};

} // namespace engine
