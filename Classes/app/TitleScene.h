// The first scene: runs the start-up chain when built, shows the white title layer for 3.5 s and
// fades over 1.0 s to the touch-to-start screen.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class PopupSystem;
class TitleLogoCILayer;

namespace engine {
class Scene;
}

class TitleScene : public engine::Layer {
public:
    // An engine scene holding a new title scene (empty when its init fails).
    static engine::Scene* scene();

    // Frame statistics off, touch on, the update every frame, the random generator seeded, the
    // agreed flag set, then the start-up chain.
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    // On the first frame while agreed: the white layer is built and added.
    void update(float dt) override;
    // The white layer's callback: the fade to the touch-to-start screen, then the cache purge.
    void nextScene(engine::Node* sender);
    // Ends the director (nothing calls it).
    void exit();

    TitleLogoCILayer* getTitleLayer() const { return m_pTitleLayer.get(); }
    int getFrameCount() const { return m_nFrame; }
    PopupSystem* getMessagePopup() const { return m_pMessagePopup.get(); }

private:
    TitleScene() = default;

    engine::RefPtr<TitleLogoCILayer> m_pTitleLayer; // the white layer, added on the first frame
    engine::RefPtr<PopupSystem> m_pMessagePopup;    // a message pop-up never built or shown (not a child)
    int m_nFrame = 0;                               // frames since the scene started while agreed
};
