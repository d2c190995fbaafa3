// The world map screen: the map with its continent markers, the resource bar, the evolution,
// achievement, ranking and option buttons, the option and message pop-ups, the exit question and the
// tribute pop-up. Opens with clouds, plays the opening of a newly reached continent, shows the
// tribute tutorial after the tutorial continent, asks Java for the rewarded video of a ready
// tribute, credits purchases Java reports as restored, and answers the back key.
#pragma once

#include <string>

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "ui/ExitQuestion.h"
#include "ui/WorldMapSceneBase.h"

class DRUSpriteNode;
class PopupYesNo;
class QMDBtn;
class WorldMapLayer;

namespace engine {
class Menu;
class Scene;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class WorldMapScene : public WorldMapSceneBase {
public:
    static engine::Scene* scene();
    WorldMapScene();
    ~WorldMapScene() override;

    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void update(float dt) override;

    void evolutionCallback(engine::Ref* sender);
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
    void appearTribute(engine::Ref* sender) override;
    void callHomeCallback(engine::Ref* sender);

    // The credit of a restored product id: the cash row and whether it is DNA; false for an id
    // that is not a product.
    static bool restoredProduct(const std::string& id, int& cashRow, bool& dna);

    WorldMapLayer* getWorldMap() const;
    PopupYesNo* getVideoPopup() const { return m_pVideoPopup; }
    engine::TrueTypeLabel* getTutoLabel() const { return m_pTutoLabel; }
    engine::Menu* getCloseMenu() const { return m_exitQuestion.getCloseMenu(); }
    bool getIsLeaving() const { return m_bIsLeaving; }

private:
    // The four buttons and the spare one.
    std::vector<QMDBtn*> screenButtons() const override;
    void placeButtons();
    void backKey();
    bool popupOpen() const override;
    void startTutorial();
    void tutorialTouch(const engine::Point& point);
    void cleanUpExitPopup();

    PopupYesNo* m_pVideoPopup = nullptr;     // video question (z 5); nothing opens it
    engine::Sprite* m_pTutoBox = nullptr;    // tribute tutorial's box
    engine::TrueTypeLabel* m_pTutoLabel = nullptr; // its text; while it exists touches take the tutorial path
    bool m_bTutoStep = false;                // the tutorial's first touch happened
    // m_pTutoGuide: "368_TutoGuide.ap" over the tutorial continent.
    engine::RefPtr<QMDBtn> m_pSpareBtn;      // never gets an image: placed, shown, handed touches
    ExitQuestion m_exitQuestion;             // the exit question's shop button and close mark while open
    bool m_bIsLeaving = false;               // the evolution button started a scene change
};
