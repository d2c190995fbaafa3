// The stand-in screen.
#include "app/PlaceholderScene.h"

#include "java/And_BackBtnMgr.h"
#include "app/SceneFactory.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TrueTypeLabel.h"

// Builds a coloured layer that names the screen it stands in for. The state picks both the colour
// and the text, and an unsuitable state makes the init fail before anything is set up. Once shown,
// the layer claims each touch and clears the back-key flag every frame, so input stops here and no
// stale back press waits for the next screen.
engine::Scene* PlaceholderScene::scene(SCENE_STATE state) {
    PlaceholderScene* layer = new PlaceholderScene();
    return SceneFactory::sceneWithLayer(layer, layer->initPlaceholderScene(state));
}

// There is no default case: SCENE_STATE_PRE and values outside the enum all reach "none" at the
// end.
const char* PlaceholderScene::stateName(SCENE_STATE state) {
    switch (state) {
    case SCENE_STATE_WORLDMAP: return "world map";
    case SCENE_STATE_CONTINENT: return "continent";
    case SCENE_STATE_EXPLORATION: return "exploration";
    case SCENE_STATE_SHOP: return "shop";
    case SCENE_STATE_SUBMENU: return "sub-menu";
    case SCENE_STATE_INGAME: return "battle";
    case SCENE_STATE_PRE: break;
    }
    return "none";
}

bool PlaceholderScene::initPlaceholderScene(SCENE_STATE state) {
    // One muted colour per screen, so screenshots tell them apart.
    static const engine::Color4B kColours[] = {{40, 80, 120, 255},  {40, 110, 70, 255},  {110, 80, 40, 255},
                                               {110, 40, 90, 255},  {70, 70, 110, 255},  {120, 50, 40, 255}};
    // Must come before the lookup below, since the state is used directly as an index. The table
    // has six colours for states 0 to 5, so the battle, state 5, takes the last one. A state added
    // to this range needs its own colour in the same position.
    if (state < SCENE_STATE_WORLDMAP || state > SCENE_STATE_INGAME) return false;
    if (!initWithColor(kColours[state])) return false;
    m_eState = state;
    engine::TrueTypeLabel* label = engine::TrueTypeLabel::create(stateName(state), "Fonts/arial.ttf", 48.0f);
    // If the label cannot be made, the screen still opens, with its colour but no name.
    if (label) {
        label->setPosition(568.0f, 320.0f);
        addChild(label);
    }
    engine::log("PlaceholderScene: %s (scene state %d)", stateName(state), static_cast<int>(state));
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void PlaceholderScene::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

bool PlaceholderScene::onTouchBegan(engine::Touch*) { return true; }

void PlaceholderScene::update(float) {
    // Every screen handles the back key; this one has nowhere to go, so it only takes the press.
    And_BackBtnMgr::getInstance()->setChkFlag(false);
}
