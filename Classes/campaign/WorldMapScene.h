// The world map screen: the map with its continent markers, the resource bar, the evolution,
// achievement, ranking and option buttons, the option and message pop-ups, the exit question and the
// tribute pop-up. Opens with clouds, plays the opening of a newly reached continent, shows the
// tribute tutorial after the tutorial continent, asks Java for the rewarded video of a ready
// tribute, credits purchases Java reports as restored, and answers the back key.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class DRUSpriteNode;
class PopupOption;
class PopupSystem;
class PopupTribute;
class PopupYesNo;
class QMDBtn;
class TopMenuLayer;
class WorldMapLayer;

namespace engine {
class Menu;
class Scene;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class WorldMapScene : public engine::Layer {
public:
    static engine::Scene* scene();
    WorldMapScene() = default;
    ~WorldMapScene() override;

    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void update(float dt) override;

    // The opening: the map grows and builds its markers while the clouds part.
    void cloudAniStart();
    void cloudAniEnd(engine::Node* sender);

    void evolutionCallback(engine::Ref* sender);
    void achieveCallback(engine::Ref* sender);
    void rankingCallback(engine::Ref* sender);
    void optionCallback(engine::Ref* sender);

    // The exit question: opening it twice does nothing more; Yes cleans up as No does, then asks
    // Java to quit.
    void openExitPopup();
    void exit(engine::Ref* sender);
    void noExit(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);
    void callShopCallback(engine::Ref* sender);
    // Asks Java for the rewarded video ("RequestRewardedVideoAdShowFunc"); uses nothing of the scene.
    void RequestRewardedVideoAdShow(engine::Ref* sender = nullptr);

    // Credits the oldest restored purchase.
    void exchangeEnd();
    // The tribute pop-up closed: the tribute comes up and the next continent opens.
    void appearTribute(engine::Ref* sender);
    // Reached by nothing.
    void openPopupTribute();
    void networkSelectTribute() {}
    void setTopMenuInfo();
    void callHomeCallback(engine::Ref* sender);

    // The credit of a restored product id: the cash row and whether it is DNA; false for an id
    // that is not a product.
    static bool restoredProduct(const std::string& id, int& cashRow, bool& dna);

    WorldMapLayer* getWorldMap() const { return m_pWorldMap; }
    TopMenuLayer* getTopMenu() const { return m_pTopMenu; }
    PopupSystem* getMessagePopup() const { return m_pPopup; }
    PopupYesNo* getExitPopup() const { return m_pExitPopup; }
    PopupYesNo* getVideoPopup() const { return m_pVideoPopup; }
    PopupTribute* getTributePopup() const { return m_pTribute; }
    PopupOption* getOptionPopup() const { return m_pOption; }
    DRUSpriteNode* getCloud() const { return m_pCloud; }
    engine::TrueTypeLabel* getTutoLabel() const { return m_pTutoLabel; }
    DRUSpriteNode* getTutoGuide() const { return m_pTutoGuide; }
    QMDBtn* getEvolutionBtn() const { return m_pEvolBtn; }
    QMDBtn* getAchieveBtn() const { return m_pAchieveBtn; }
    QMDBtn* getRankingBtn() const { return m_pRankBtn; }
    QMDBtn* getOptionBtn() const { return m_pOptionBtn; }
    engine::Menu* getCloseMenu() const { return m_pCloseMenu.get(); }
    bool getCloudFlag() const { return m_bCloudFlag; }
    bool getCloudOpened() const { return m_bCloudOpened; }
    bool getIsLeaving() const { return m_bIsLeaving; }

private:
    QMDBtn* makeButton(const char* image, void (WorldMapScene::*callback)(engine::Ref*));
    void placeButtons();
    void backKey();
    bool popupOpen() const;
    void startTutorial();
    void tutorialTouch(const engine::Point& point);
    void cleanUpExitPopup();

    PopupOption* m_pOption = nullptr;        // option pop-up (z 5), built on first use
    PopupSystem* m_pPopup = nullptr;         // message pop-up (z 5)
    PopupYesNo* m_pExitPopup = nullptr;      // exit question (z 5)
    PopupYesNo* m_pVideoPopup = nullptr;     // video question (z 5); nothing opens it
    PopupTribute* m_pTribute = nullptr;      // tribute pop-up (z 5), built on first need
    WorldMapLayer* m_pWorldMap = nullptr;    // the map (z 0)
    TopMenuLayer* m_pTopMenu = nullptr;      // resource bar (z 1), hidden until the clouds part
    DRUSpriteNode* m_pCloud = nullptr;       // "2052_cloud.ap" (z 1)
    engine::Sprite* m_pTutoBox = nullptr;    // tribute tutorial's box
    engine::TrueTypeLabel* m_pTutoLabel = nullptr; // its text; while it exists touches take the tutorial path
    DRUSpriteNode* m_pTutoGuide = nullptr;   // "368_TutoGuide.ap" over the tutorial continent
    bool m_bTutoStep = false;                // the tutorial's first touch happened
    QMDBtn* m_pEvolBtn = nullptr;            // evolution (z 1)
    QMDBtn* m_pAchieveBtn = nullptr;         // achievements; not built with store 21
    QMDBtn* m_pRankBtn = nullptr;            // rankings; not built with store 21
    QMDBtn* m_pOptionBtn = nullptr;          // options
    engine::RefPtr<QMDBtn> m_pSpareBtn;      // never gets an image: placed, shown, handed touches
    engine::RefPtr<QMDBtn> m_pShopBtn;       // on the exit question while open; never gets an image
    DRUSpriteNode* m_pEvolAni = nullptr;     // "363_EvolButton.ap" inside the evolution button
    engine::RefPtr<engine::Menu> m_pCloseMenu; // the exit question's close mark, on it while open
    bool m_bCloudFlag = false;               // the clouds are parting
    bool m_bCloudOpened = false;             // the clouds have parted: touches reach the screen
    bool m_bOptionBuilt = false;
    bool m_bTributeBuilt = false;
    bool m_bIsLeaving = false;               // the evolution button started a scene change
};
