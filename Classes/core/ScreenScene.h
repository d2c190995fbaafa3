// The engine scene a screen's layer is shown in: every screen's scene() builds it the same way.
#pragma once

namespace engine {
class Layer;
class Scene;
} // namespace engine

class ScreenScene {
public:
    // A new (autoreleased) engine scene holding a screen's new layer: the layer is autoreleased and
    // added when its init succeeded, else deleted, leaving the scene empty. With `screen` named, a
    // failed init logs "<screen>: the scene could not be built".
    static engine::Scene* sceneWithLayer(engine::Layer* layer, bool initialised, const char* screen = nullptr);
};
