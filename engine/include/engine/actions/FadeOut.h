// Fades the target out: opacity 255 to 0 over a duration, whatever it was before.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    ActionInterval* reverse() const override; // a fade-in
    void update(float t) override;
};

} // namespace engine
