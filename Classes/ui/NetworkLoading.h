// The modal loading overlay shown while Java works on something the game waits for: it dims the
// screen, turns a circle, plays a small animation and swallows every touch. One process-wide node,
// moved onto whichever scene it is shown on.
#pragma once

#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"

class DRUSpriteNode;
class PopupSystem;

namespace engine {
class Sprite;
}

class NetworkLoading : public engine::LayerColor {
public:
    static constexpr int kZOrder = 50;
    static constexpr int kTouchPriority = -200;

    static NetworkLoading* getInstance();

    // Builds the overlay hidden; a second call (the start-up chain run again) keeps what was built.
    bool initNetworkLoading();
    bool isBuilt() const { return m_bBuilt; }

    // Shows the overlay on `parent`: taken off where it was, attached at z 50, touch on, the circle
    // turning from 0 and the animation from its first frame. A second start moves it onto the new
    // parent at once.
    void startLoading(engine::Node* parent);
    // Hides it: detached, the message closed silently, touch off, the circle stopped; then the
    // caches are purged.
    void endLoading();
    // Opens the message pop-up on the overlay (nothing calls it): with withOk its OK ends the
    // loading and runs the pending message callback once.
    void viewNetworkMsg(const char* text, bool withOk);

    bool getStarted() const { return m_bStarted; }
    engine::Node* getLoadingParent() const { return m_pParent; }
    PopupSystem* getPopup() const { return m_pPopup; }
    engine::Sprite* getCircle() const { return m_pCircle; }
    DRUSpriteNode* getLoadingAni() const { return m_pLoadingAni; }

    void update(float dt) override;
    // Leaving the scene graph (its scene is replaced) forgets the parent, so a gone scene is never
    // touched again.
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    engine::Ref* m_pMsgTarget = nullptr;               // pending message callback's object
    engine::ObjectSelector m_pfnMsgCallback = nullptr; // moved into the pop-up's one-shot callback

private:
    NetworkLoading() = default;
    void endLoadingCallback(engine::Ref* sender);

    engine::Node* m_pParent = nullptr;           // where it is shown (not retained; forgotten on exit)
    PopupSystem* m_pPopup = nullptr;             // message pop-up, OK-picture variant (a child)
    engine::Sprite* m_pCircle = nullptr;         // the turning circle (a child)
    DRUSpriteNode* m_pLoadingAni = nullptr;      // the small animation (a child), null when missing
    bool m_bMsgShown = false;                    // the message pop-up is open
    bool m_bStarted = false;                     // attached and animating
    bool m_bBuilt = false;                       // built once per process
};
