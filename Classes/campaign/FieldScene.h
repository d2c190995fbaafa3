// The field map screen: the continent screen's stages on a strip of 25 screen-wide tiles that one
// finger scrolls and flings, with the continent screen's bar, buttons and pop-ups, a cave button
// that leads back to the world map, an exit question on the back key, and a store review that is
// checked when the player comes back from the store page.
#pragma once

#include "campaign/ContinentScene.h"
#include "engine/base/Ref.h"
#include "ui/ExitQuestion.h"

class FieldLayer;

namespace engine {
class Menu;
}

class FieldScene : public ContinentScene {
public:
    static constexpr float kStripLeft = -27264.0f;  // 24 tiles of 1136 points
    static constexpr float kStripRight = 0.0f;
    static constexpr float kFlingDecay = 0.95f;     // per frame
    static constexpr float kFlingStop = 1.0f;       // a slower fling stops
    static constexpr int kReviewWait = 10;          // seconds on the store page that count as a review

    static engine::Scene* scene();
    ~FieldScene() override;

    bool init() override;
    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onTouchesCancelled(const engine::TouchSet& touches) override;
    // The back key, the animation nodes and the strip, the fling, the review check.
    void update(float dt) override;

    // The bar, the buttons and the star counter, at the end of the set-up.
    void cloudAniEnd();
    void dungeonCallback(engine::Ref* sender);

    // The exit question, as on the touch-to-start screen.
    void openExitPopup();
    void exit(engine::Ref* sender);
    void noExit(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);
    void callShopCallback(engine::Ref* sender);
    // Called by nothing.
    void callHomeCallback(engine::Ref* sender);

    // The review: yes opens the store page and waits for the return; no asks for confirmation.
    void openPopupReview() override;
    void goReview(engine::Ref* sender) override;
    void askIdentity(engine::Ref* sender);
    void chkReview();

    FieldLayer* getFieldLayer() const { return m_pFieldLayer; }
    PopupYesNo* getExitPopup() const { return m_pExitPopup; }
    QMDBtn* getCaveBtn() const { return m_pCaveBtn; }
    QMDBtn* getShopBtn() const { return m_exitQuestion.getShopBtn(); }
    engine::Menu* getCloseMenu() const { return m_exitQuestion.getCloseMenu(); }
    float getFlingSpeed() const { return m_fFlingSpeed; }
    void setFlingSpeed(float speed) { m_fFlingSpeed = speed; }
    bool getReviewPending() const { return m_bReviewPending; }
    int getReviewStartTime() const { return m_nReviewStartTime; }
    float getTimeSinceSetUp() const { return m_fTime; }

protected:
    FieldScene() = default;
    bool tapsOpen() const override;
    std::vector<QMDBtn*> tapButtons() const override;

private:
    void clampStrip();
    void cleanUpExitPopup();
    bool exitOpen() const;

    PopupYesNo* m_pExitPopup = nullptr;         // the exit question (z 5)
    FieldLayer* m_pFieldLayer = nullptr;        // the strip (the scene's map)
    QMDBtn* m_pCaveBtn = nullptr;               // back to the world map
    engine::RefPtr<QMDBtn> m_pSpareBtn[2];      // never given an image nor a place on the screen
    ExitQuestion m_exitQuestion;                // its shop button and close mark while it is open
    float m_fFlingSpeed = 0.0f;                 // points per frame
    int m_nReviewStartTime = 0;                 // seconds since the epoch when the store page opened
    bool m_bReviewPending = false;              // the store page was opened for a review
    float m_fTime = 0.0f;                       // seconds since the set-up
};
