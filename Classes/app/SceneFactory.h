// Builds the scene of each scene state for GameInfoMgr::SceneChange: the one place that knows which
// class makes which screen.
#pragma once

#include "core/GameTypes.h"

namespace engine {
class Layer;
class Scene;
} // namespace engine

class SceneFactory {
public:
    // A new (autoreleased) scene for state 0-5; null for any other state.
    static engine::Scene* createScene(SCENE_STATE state);
    // A new title scene (the start-up chain runs again as it is built).
    static engine::Scene* createTitleScene();
    // An engine scene holding a screen's new layer (ScreenScene::sceneWithLayer, which the screens
    // below the factory call themselves).
    static engine::Scene* sceneWithLayer(engine::Layer* layer, bool initialised);
};
