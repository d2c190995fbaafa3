// The engine scene a screen's layer is shown in.
#include "core/ScreenScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// A layer whose init succeeded goes to the autorelease pool and into the scene; a failed one is
// deleted here, so the caller must not touch it afterwards.
engine::Scene* ScreenScene::sceneWithLayer(engine::Layer* layer, bool initialised, const char* screen) {
    engine::Scene* scene = engine::Scene::create();
    if (initialised) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        if (screen) engine::log("%s: the scene could not be built", screen);
        delete layer;
    }
    return scene;
}
