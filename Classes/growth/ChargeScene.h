// The shop screen (scene state 3): the shop background, the resource bar, the product panel and a
// message pop-up. A tap on a product asks the store for it at once; each frame the scene polls the
// purchase bridge, credits a completed purchase from the cash table and says so.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "ui/TopMenuLayer.h"

class ChargeLayer;
class PopupSystem;
class PopupYesNo;

namespace engine {
class Scene;
}

class ChargeScene : public engine::Layer {
public:
    // An engine scene holding a new shop (empty when its init fails).
    static engine::Scene* scene();
    ~ChargeScene() override;

    bool init() override;
    // The back key, then the purchase bridge's fail and success flags, in that order.
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // A completed purchase: the overlay ends, the product bought is credited and saved, text 7.
    void exchangeEnd();
    // A failed or cancelled purchase: text 8; nothing is credited.
    void exchangFail(engine::Ref* sender = nullptr);
    // The confirmation path nothing opens: the question (text 6) whose yes starts the purchase of
    // the selected product.
    void openPopupYesNo();
    void exchangeAsset(engine::Ref* sender = nullptr);

    // Credits the product of a code (tab x 10 + index) from the cash table and saves the game
    // data; false, with nothing credited or saved, for a code no tab sells.
    static bool creditProduct(int code);

    TopMenuLayer& getTopMenu() { return m_TopMenuLayer; }
    ChargeLayer* getChargeLayer() const { return m_pChargeLayer.get(); }
    PopupYesNo* getPopupYesNo() const { return m_pPopupYesNo.get(); }
    PopupSystem* getPopupSystem() const { return m_pPopupSystem.get(); }
    bool getIsLeaving() const { return m_bIsLeaving; }

protected:
    ChargeScene();

private:
    bool popupOpen() const;
    void backKey();
    // Asks the store for the panel's current product.
    void buySelected();

    TopMenuLayer m_TopMenuLayer;                 // the resource bar (z 1)
    engine::RefPtr<ChargeLayer> m_pChargeLayer;  // the product panel
    engine::RefPtr<PopupYesNo> m_pPopupYesNo;    // question pop-up (z 5)
    engine::RefPtr<PopupSystem> m_pPopupSystem;  // message pop-up (z 5)
    bool m_bIsLeaving = false;                   // a scene change was asked for: the back key is not taken
};
