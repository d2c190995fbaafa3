// A scene: the root of what is on screen, as big as the design resolution.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    // A new, initialised, autoreleased scene.
    static Scene* create();
    // Covers the design size; its position places its lower-left corner, the centre is the pivot.
    bool init() override;
};

} // namespace engine
