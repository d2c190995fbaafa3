// The seam between the director's frame and whatever draws it: the director calls beginFrame, visits
// the running scene (every node's draw receives this object) and calls endFrame. With no renderer
// installed the frame draws nothing, which is how logic tests run without a GL context.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    // A solid rectangle in a node's space (colour layers). The colour is not premultiplied.
    virtual void drawSolidRect(const AffineTransform& nodeToWorld, const Rect& rect, Color4B color) {
        (void)nodeToWorld;
        (void)rect;
        (void)color;
    }
};

} // namespace engine
