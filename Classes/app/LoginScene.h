// The touch-to-start screen: the main picture, a blinking touch prompt and the menu music. The
// first tap starts the tutorial battle (nothing cleared yet) or goes to the world map and asks Java
// for pending purchases. The back key opens an exit question.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "ui/ExitQuestion.h"

class DRUSpriteNode;
class PopupSystem;
class PopupYesNo;
class QMDBtn;

namespace engine {
class Menu;
class Scene;
} // namespace engine

class LoginScene : public engine::Layer {
public:
    static engine::Scene* scene();
    ~LoginScene() override;

    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    // The first tap, unless the exit question is open.
    void onTouchEnded(engine::Touch* touch) override;
    // The back key, the touch prompt, and the purchase flags (results arriving here are dropped).
    void update(float dt) override;

    // Tutorial battle when the reached stage is 0, else the world map.
    void userCheck();
    // To the world map, then the request for pending purchases.
    void nextScene();
    // Opens the exit question with the shop button, the close mark and the banner; does nothing
    // while it is open.
    void openExitPopup();
    // Yes: the question is cleaned up as No does, then Java is asked to quit.
    void exit(engine::Ref* sender);
    // No (and the back key): the shop button and close mark go, the banner hides.
    void noExit(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);
    void callShopCallback(engine::Ref* sender);
    // Members that nothing calls.
    void touchTheScreen();
    void startTutorial();

    bool getTouchReady() const { return m_bTouchReady; }
    PopupYesNo* getExitPopup() const { return m_pExitPopup; }
    PopupSystem* getMessagePopup() const { return m_pMessagePopup.get(); }
    DRUSpriteNode* getTouchPrompt() const { return m_pTouchPrompt; }
    engine::Menu* getCloseMenu() const { return m_exitQuestion.getCloseMenu(); }
    QMDBtn* getShopBtn() const { return m_exitQuestion.getShopBtn(); }

private:
    LoginScene() = default;
    void createTouchPrompt();
    // Takes the shop button and close mark off the question and hides the banner.
    void cleanUpExitPopup();

    engine::RefPtr<PopupSystem> m_pMessagePopup; // a message pop-up that no message opens (not a child)
    DRUSpriteNode* m_pTouchPrompt = nullptr;  // "touch the screen" animation (a child), made once
    bool m_bTouchReady = false;               // the first tap is awaited
    PopupYesNo* m_pExitPopup = nullptr;       // the exit question (a child at z 5)
    ExitQuestion m_exitQuestion;              // its shop button and close mark while it is open
};
