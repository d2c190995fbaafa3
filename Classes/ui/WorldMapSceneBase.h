// What a world map screen is, on the campaign's world map and on the exploration's area selection
// alike: the map under clouds that part once it has grown, the resource bar, the evolution,
// achievement, ranking and option buttons, the message pop-up, the exit question, the option pop-up
// and the tribute pop-up built on first use, and the touch handler at priority 0 that swallows.
// Each screen puts its pieces together in its own order through the steps below.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

class DRUSpriteNode;
class PopupOption;
class PopupSystem;
class PopupTribute;
class PopupYesNo;
class QMDBtn;
class TopMenuLayer;
class WorldMapLayerBase;

class WorldMapSceneBase : public engine::Layer {
public:
    void registerWithTouchDispatcher() override;

    // The opening: the map grows and builds its markers while the clouds part.
    void cloudAniStart();
    void cloudAniEnd(engine::Node* sender);

    void achieveCallback(engine::Ref* sender);
    void rankingCallback(engine::Ref* sender);
    // The tribute pop-up closed.
    virtual void appearTribute(engine::Ref* sender) = 0;
    // Reached by nothing.
    void openPopupTribute();
    void networkSelectTribute() {}
    void setTopMenuInfo();

    TopMenuLayer* getTopMenu() const { return m_pTopMenu; }
    PopupSystem* getMessagePopup() const { return m_pPopup; }
    PopupYesNo* getExitPopup() const { return m_pExitPopup; }
    PopupTribute* getTributePopup() const { return m_pTribute; }
    PopupOption* getOptionPopup() const { return m_pOption; }
    DRUSpriteNode* getCloud() const { return m_pCloud; }
    DRUSpriteNode* getTutoGuide() const { return m_pTutoGuide; }
    QMDBtn* getEvolutionBtn() const { return m_pEvolBtn; }
    QMDBtn* getAchieveBtn() const { return m_pAchieveBtn; }
    QMDBtn* getRankingBtn() const { return m_pRankBtn; }
    QMDBtn* getOptionBtn() const { return m_pOptionBtn; }
    bool getCloudFlag() const { return m_bCloudFlag; }
    bool getCloudOpened() const { return m_bCloudOpened; }

protected:
    // `name` heads the screen's log lines.
    explicit WorldMapSceneBase(const char* name) : m_name(name) {}

    // The first steps of every init: the layer, no statistics, touches on, the resource bar made.
    bool beginInit();
    // The map at z 0 (made and set up by the screen).
    void addMap(WorldMapLayerBase* map);
    // The cloud over the map at z 1; it does not follow the map's growth.
    void addCloud();
    // The resource bar at z 1, hidden until the clouds part.
    void addTopMenu();
    // Achievement and ranking (not with store 21), evolution with its glow and light, option.
    void addMenuButtons(engine::ObjectSelector evolution, engine::ObjectSelector option);
    // The four buttons at their places along the top, by the visible origin.
    void placeMenuButtons();
    void addMessagePopup();
    // The exit question at z 5 with `yes` and, when given, `no`.
    void addExitPopup(engine::ObjectSelector yes, engine::ObjectSelector no);
    // The last steps of every init: the update, the random seed, the menu music, the clouds after
    // 0.5 s, the buttons off while a new continent opens, the shown tribute amounts dropped.
    void finishInit();

    // A button at z 1, hidden until the clouds part; a missing picture leaves it inactive.
    QMDBtn* makeButton(const char* image, engine::ObjectSelector callback);
    // The option pop-up at z 5 the first time; true when it was made now.
    bool buildOptionPopup();
    // The buttons the clouds show and touches reach, in order.
    virtual std::vector<QMDBtn*> screenButtons() const;
    // Whether a pop-up of the screen is open.
    virtual bool popupOpen() const;
    // The cloud (while it parts), the evolution light, the tutorial guide and the tribute pop-up.
    void advanceAnimations(float dt);
    // A touch's start on the four buttons (achievement and ranking while active).
    void menuButtonsTouchBegan(const engine::Point& point);
    void screenButtonsTouchMoved(const engine::Point& point);
    void screenButtonsTouchEnded(const engine::Point& point);
    // An ended touch for the open option pop-up, else the open message pop-up; false when neither
    // is open.
    bool popupTouchEnded(const engine::Point& point);
    // The evolution page: the button sound, then the scene change.
    static void goToEvolution();

    const char* m_name;
    PopupOption* m_pOption = nullptr;        // option pop-up (z 5), built on first use
    PopupSystem* m_pPopup = nullptr;         // message pop-up (z 5)
    PopupYesNo* m_pExitPopup = nullptr;      // exit question (z 5)
    PopupTribute* m_pTribute = nullptr;      // tribute pop-up (z 5), built on first need
    WorldMapLayerBase* m_pMap = nullptr;     // the map (z 0)
    TopMenuLayer* m_pTopMenu = nullptr;      // resource bar (z 1), hidden until the clouds part
    DRUSpriteNode* m_pCloud = nullptr;       // "2052_cloud.ap" (z 1)
    DRUSpriteNode* m_pTutoGuide = nullptr;   // the tutorial's guide, where a screen has one
    QMDBtn* m_pEvolBtn = nullptr;            // evolution (z 1)
    QMDBtn* m_pAchieveBtn = nullptr;         // achievements; not built with store 21
    QMDBtn* m_pRankBtn = nullptr;            // rankings; not built with store 21
    QMDBtn* m_pOptionBtn = nullptr;          // options
    DRUSpriteNode* m_pEvolAni = nullptr;     // "363_EvolButton.ap" inside the evolution button
    bool m_bCloudFlag = false;               // the clouds are parting
    bool m_bCloudOpened = false;             // the clouds have parted: touches reach the screen
    bool m_bOptionBuilt = false;
    bool m_bTributeBuilt = false;
};
