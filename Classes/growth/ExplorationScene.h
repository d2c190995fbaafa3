// The exploration screen (scene state 2): the continent's cave as an endless tunnel, the stamina and
// the hour of its next refill, and the two ways to explore (stamina or gold). A run lasts 4 to 6 s
// of tunnel; the success roll then opens the find pop-up or shows that nothing was found, and the
// cost is paid after the outcome is shown.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "ui/TopMenuLayer.h"

class ExplorationLayer;
class PopupExploResult;
class PopupSystem;
class QMDBtn;
namespace engine {
class AtlasLabel;
class Scene;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class ExplorationScene : public engine::Layer {
public:
    enum RunState { RUN_IDLE = 0, RUN_GOING = 1, RUN_BUILT = 3 };

    static engine::Scene* scene();
    ~ExplorationScene() override;

    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // The back key, the run timer, the open pop-up and the flying items.
    void update(float dt) override;

    void staminaCallback(engine::Ref* sender);
    void goldCallback(engine::Ref* sender);
    void startExplo();
    // The tunnel's run-end callback: the roll, the find or the failure display, then the cost.
    void endExplo(engine::Ref* sender);
    void noSearch();
    // Back to idle; also the find pop-up's close callback.
    void waitExplo(engine::Ref* sender = nullptr);
    // The not-enough-gold message's OK hook: the shop sells no gold, so it leads nowhere.
    void chargeScene(engine::Ref* sender);
    // The timer step of the per-frame update on its own.
    void chkTime(float dt);
    // A new run time: rand() % 3 + 4 seconds.
    void setTime();
    // The pop-up's build (first success of the visit) and opening.
    void openPopupExploResult();

    TopMenuLayer& getTopMenu() { return m_TopMenuLayer; }
    ExplorationLayer* getTunnel() const { return m_pTunnel; }
    PopupExploResult* getPopupResult() const { return m_pPopupResult.get(); }
    PopupSystem* getPopupSystem() const { return m_pPopupSystem; }
    engine::AtlasLabel* getStaminaLabel() const { return m_pStaminaLabel; }
    engine::AtlasLabel* getHourLabel() const { return m_pHourLabel; }
    engine::Sprite* getHourSuffix() const { return m_pHourSuffix; }
    engine::TrueTypeLabel* getMessageLabel() const { return m_pMessageLabel; }
    QMDBtn* getStaminaBtn() const { return m_pStaminaBtn; }
    QMDBtn* getGoldBtn() const { return m_pGoldBtn; }
    int getRunState() const { return m_nRunState; }
    float getRunTimer() const { return m_fRunTimer; }
    bool getRunOver() const { return m_bRunOver; }
    bool getGoldMode() const { return m_bGoldMode; }
    bool isPopupBuilt() const { return m_bPopupBuilt; }
    bool getIsLeaving() const { return m_bIsLeaving; }

protected:
    ExplorationScene() = default;

private:
    void backKey();
    void showIdle(bool visible);
    bool popupOpen() const;

    ExplorationLayer* m_pTunnel = nullptr;           // the tunnel (a child)
    TopMenuLayer m_TopMenuLayer;                     // the resource bar (z 2)
    engine::RefPtr<PopupExploResult> m_pPopupResult; // the find pop-up, built at the first success
    engine::AtlasLabel* m_pStaminaLabel = nullptr;   // stamina left
    engine::AtlasLabel* m_pHourLabel = nullptr;      // hour of the next refill
    engine::Sprite* m_pHourSuffix = nullptr;         // its suffix picture
    engine::Sprite* m_pMessageBox = nullptr;         // behind the message
    engine::TrueTypeLabel* m_pMessageLabel = nullptr; // idle or nothing-found text
    QMDBtn* m_pStaminaBtn = nullptr;                 // explore with stamina
    engine::Sprite* m_pStaminaCaption = nullptr;     // its caption
    QMDBtn* m_pGoldBtn = nullptr;                    // explore with gold
    engine::Sprite* m_pGoldCaption = nullptr;        // its caption
    int m_nRunState = RUN_BUILT;                     // 3 built, 0 idle, 1 running or showing the outcome
    PopupSystem* m_pPopupSystem = nullptr;           // the message pop-up (a child)
    float m_fRunTimer = 0.0f;                        // seconds left in the run
    bool m_bRunOver = false;                         // the run timer ran out; the tunnel reads it
    bool m_bGoldMode = false;                        // the run was paid with gold
    bool m_bPopupBuilt = false;                      // the find pop-up exists in this visit
    bool m_bIsLeaving = false;                       // the back key started a scene change
};
