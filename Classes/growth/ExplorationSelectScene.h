// The exploration area selection: a second world map on which the player picks the continent whose
// cave to explore. Each marker shows the exploration's gold cost; a tap selects the continent and
// opens its exploration. Besides the world map's evolution, achievement, ranking and option buttons
// it carries a customer-support gold claim and a sign-out button in the option pop-up.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "ui/WorldMapSceneBase.h"

class ExplorationSelectLayer;
class PopupCustomer;
class QMDBtn;

namespace engine {
class Scene;
}

class ExplorationSelectScene : public WorldMapSceneBase {
public:
    static engine::Scene* scene();
    ExplorationSelectScene();

    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void update(float dt) override;

    void evolutionCallback(engine::Ref* sender);
    void optionCallback(engine::Ref* sender);
    // The sign-out button: the Java quit request.
    void logoutCallback(engine::Ref* sender);

    void openExitPopup();
    void exit(engine::Ref* sender);

    // Customer support: the claim's pop-up, the claim through Java and its two answers.
    void customerCallback(engine::Ref* sender);
    void openPopupCustomer();
    void sendCustomer(engine::Ref* sender);
    void openPopupCustomerSuccess(int gold);
    void openPopupCustomerFail();
    // The text "JniCustomer" receives: the UUID past its first 24 characters, "" for a shorter one.
    static std::string customerRequest(const std::string& uuid);

    // The tribute pop-up closed: the cleared continent's tribute comes up.
    void appearTribute(engine::Ref* sender) override;

    ExplorationSelectLayer* getLayer() const;
    PopupCustomer* getCustomerPopup() const { return m_pCustomer; }
    QMDBtn* getCustomerBtn() const { return m_pCustomerBtn.get(); }
    QMDBtn* getLogoutBtn() const { return m_pLogoutBtn.get(); }

private:
    void backKey();

    // The base's tutorial guide is never made here.
    PopupCustomer* m_pCustomer = nullptr;       // customer claim (z 6), built on first use
    engine::RefPtr<QMDBtn> m_pCustomerBtn;      // on the option pop-up; never gets an image
    engine::RefPtr<QMDBtn> m_pLogoutBtn;        // sign-out, on the option pop-up
    bool m_bCustomerBuilt = false;
};
