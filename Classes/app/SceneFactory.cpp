// The scene of each scene state. Screens not built yet show a placeholder of their state.
#include "app/SceneFactory.h"

#include "app/TitleScene.h"

#include "app/PlaceholderScene.h"
#include "battle/IngameScene.h"
#include "campaign/ContinentScene.h"
#include "campaign/WorldMapScene.h"
#include "core/ScreenScene.h"
#include "growth/ChargeScene.h"
#include "growth/ExplorationScene.h"
#include "growth/SubMenuScene.h"

// Turns a scene state into a newly built scene by calling that screen's own static builder.
// SCENE_STATE_PRE and unknown values fall out of the switch to null, so a caller has to check the
// result. The title has a separate function because no state leads to it.
engine::Scene* SceneFactory::createScene(SCENE_STATE state) {
    switch (state) {
    case SCENE_STATE_WORLDMAP: return WorldMapScene::scene();
    case SCENE_STATE_CONTINENT: return ContinentScene::scene();
    case SCENE_STATE_EXPLORATION: return ExplorationScene::scene();
    case SCENE_STATE_SHOP: return ChargeScene::scene();
    case SCENE_STATE_SUBMENU: return SubMenuScene::scene();
    case SCENE_STATE_INGAME: return IngameScene::scene();
    case SCENE_STATE_PRE: break;
    }
    return nullptr;
}

engine::Scene* SceneFactory::createTitleScene() { return TitleScene::scene(); }

// Arguments are evaluated before the call, so a screen's init has already run and its result is
// passed along.
engine::Scene* SceneFactory::sceneWithLayer(engine::Layer* layer, bool initialised) {
    return ScreenScene::sceneWithLayer(layer, initialised);
}
