// Makes the target invisible, at once.
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override; // a show
    void update(float t) override;
};

} // namespace engine
