// A plain stand-in for a screen that is not built yet: a coloured background with the screen's
// name, a swallowing touch handler at priority 0 like every scene, and a back key that does nothing.
#pragma once

#include "core/GameTypes.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
}

class PlaceholderScene : public engine::LayerColor {
public:
    static engine::Scene* scene(SCENE_STATE state);
    // The screen's name as shown ("world map", "battle", ...).
    static const char* stateName(SCENE_STATE state);

    bool initPlaceholderScene(SCENE_STATE state);
    SCENE_STATE getState() const { return m_eState; }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void update(float dt) override;

private:
    PlaceholderScene() = default;

    SCENE_STATE m_eState = SCENE_STATE_PRE; // the screen this stands in for
};
