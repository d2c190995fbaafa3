// A layer filled with one colour (RGB plus opacity), the full screen unless given a size.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // New, initialised, autoreleased colour layers; transparent black and full screen by default.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    // Colour and opacity from `color`, the size of the design resolution.
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    // The colour with the current opacity.
    Color4B getColor4B() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

} // namespace engine
