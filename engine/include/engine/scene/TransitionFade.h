// The fade transition: the screen fades to a colour over the first half of the duration, the scene
// changes, and the colour fades away over the second half.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class LayerColor;

class TransitionFade : public TransitionScene {
public:
    // A new, autoreleased fade to `scene`; null when there is no scene.
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B(0, 0, 0));

protected:
    TransitionFade() = default;
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void startEffect() override;

private:
    Color3B m_color;                   // the colour faded through
    LayerColor* m_layer = nullptr;     // the colour over the scenes (a child of the transition)
};

} // namespace engine
