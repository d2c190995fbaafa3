// The exploration area selection: a second world map on which the player picks the continent whose
// cave to explore. Each marker shows the exploration's gold cost; a tap selects the continent and
// opens its exploration. Besides the world map's evolution, achievement, ranking and option buttons
// it carries a customer-support gold claim and a sign-out button in the option pop-up.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class DRUSpriteNode;
class ExplorationSelectLayer;
class PopupCustomer;
class PopupOption;
class PopupSystem;
class PopupTribute;
class PopupYesNo;
class QMDBtn;
class TopMenuLayer;

namespace engine {
class Scene;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class ExplorationSelectScene : public engine::Layer {
public:
    static engine::Scene* scene();
    ExplorationSelectScene() = default;

    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void update(float dt) override;

    void cloudAniStart();
    void cloudAniEnd(engine::Node* sender);

    void evolutionCallback(engine::Ref* sender);
    void achieveCallback(engine::Ref* sender);
    void rankingCallback(engine::Ref* sender);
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
    void appearTribute(engine::Ref* sender);
    // Reached by nothing.
    void openPopupTribute();
    void networkSelectTribute() {}
    void setTopMenuInfo();

    ExplorationSelectLayer* getLayer() const { return m_pLayer; }
    TopMenuLayer* getTopMenu() const { return m_pTopMenu; }
    PopupSystem* getMessagePopup() const { return m_pPopup; }
    PopupYesNo* getExitPopup() const { return m_pExitPopup; }
    PopupOption* getOptionPopup() const { return m_pOption; }
    PopupCustomer* getCustomerPopup() const { return m_pCustomer; }
    PopupTribute* getTributePopup() const { return m_pTribute; }
    QMDBtn* getEvolutionBtn() const { return m_pEvolBtn; }
    QMDBtn* getOptionBtn() const { return m_pOptionBtn; }
    QMDBtn* getCustomerBtn() const { return m_pCustomerBtn.get(); }
    QMDBtn* getLogoutBtn() const { return m_pLogoutBtn.get(); }
    bool getCloudOpened() const { return m_bCloudOpened; }

private:
    QMDBtn* makeButton(const char* image, void (ExplorationSelectScene::*callback)(engine::Ref*));
    void placeButtons();
    void backKey();
    bool popupOpen() const;

    PopupOption* m_pOption = nullptr;           // option pop-up (z 5), built on first use
    PopupSystem* m_pPopup = nullptr;            // message pop-up (z 5)
    PopupYesNo* m_pExitPopup = nullptr;         // exit question (z 5)
    PopupCustomer* m_pCustomer = nullptr;       // customer claim (z 6), built on first use
    PopupTribute* m_pTribute = nullptr;         // tribute pop-up (z 5), built on first need
    ExplorationSelectLayer* m_pLayer = nullptr; // the map (z 0)
    TopMenuLayer* m_pTopMenu = nullptr;         // resource bar (z 1), hidden until the clouds part
    DRUSpriteNode* m_pCloud = nullptr;          // "2052_cloud.ap" (z 1)
    DRUSpriteNode* m_pTutoGuide = nullptr;      // never made
    QMDBtn* m_pEvolBtn = nullptr;               // evolution (z 1)
    QMDBtn* m_pAchieveBtn = nullptr;            // achievements; not built with store 21
    QMDBtn* m_pRankBtn = nullptr;               // rankings; not built with store 21
    QMDBtn* m_pOptionBtn = nullptr;             // options
    engine::RefPtr<QMDBtn> m_pCustomerBtn;      // on the option pop-up; never gets an image
    engine::RefPtr<QMDBtn> m_pLogoutBtn;        // sign-out, on the option pop-up
    DRUSpriteNode* m_pEvolAni = nullptr;        // "363_EvolButton.ap" inside the evolution button
    bool m_bCloudFlag = false;                  // the clouds are parting
    bool m_bCloudOpened = false;                // the clouds have parted: touches reach the screen
    bool m_bOptionBuilt = false;
    bool m_bTributeBuilt = false;
    bool m_bCustomerBuilt = false;
};
