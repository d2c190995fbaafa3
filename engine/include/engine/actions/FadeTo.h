// Changes the target's opacity to a value over a duration.
#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    bool initWithDuration(float duration, std::uint8_t opacity);

    std::uint8_t m_toOpacity = 255;   // opacity at the end
    std::uint8_t m_fromOpacity = 255; // opacity at the start
};

} // namespace engine
