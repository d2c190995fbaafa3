// The continent screen: the stage map of the current continent under opening clouds, the star
// counter, the evolution, achievement, ranking and option buttons, the stage pop-up that starts a
// battle, the cave hint, the store-review question and the continent-clear effect that returns to
// the world map. Several fingers pan and pinch-zoom the map; a touch that was neither is a tap.
#pragma once

#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

class ContinentLayer;
class DRUSpriteNode;
class PopupOption;
class PopupStageInfo;
class PopupSystem;
class PopupYesNo;
class QMDBtn;
class TopMenuLayer;

namespace engine {
class Scene;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class ContinentScene : public engine::Layer {
public:
    static constexpr float kDragStep = 5.0f;       // a move step longer than this drags the map
    static constexpr float kPinchRate = 0.005f;    // scale per point of finger distance
    static constexpr float kMinScale = 1.0f;
    static constexpr float kMaxScale = 2.0f;
    static constexpr float kEdgeMargin = 50.0f;    // times the scale

    static engine::Scene* scene();

    bool init() override;
    void registerWithTouchDispatcher() override;
    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onTouchesCancelled(const engine::TouchSet& touches) override;
    // The cloud polling of the option pop-up, the back key, the relabel after a language change,
    // the interface animations, the map.
    void update(float dt) override;

    // The routing of a tap (only once the clouds have opened).
    void touchBegan(const engine::Point& point);
    void touchMoved(const engine::Point& previous, const engine::Point& current);
    void touchEnded(const engine::Point& point);
    // One pinch step to the new finger distance.
    void setContinetnLayerScale(float distance);

    void cloudAniStart();
    void cloudAniEnd(engine::Node* sender);

    void evolutionCallback(engine::Ref* sender);
    void achieveCallback(engine::Ref* sender);
    void rankingCallback(engine::Ref* sender);
    void optionCallback(engine::Ref* sender);

    // The map's callbacks.
    void openPopupStageInfo(engine::Ref* node);
    void allClearEff();
    void chkOpenReview();
    void stage3ClearSystemMsg();

    void exploTuto();
    virtual void openPopupReview();
    virtual void goReview(engine::Ref* sender);
    void denyReview(engine::Ref* sender);

    // The continent-clear banner's three animations, then the way to the world map.
    void allClearEff1(engine::Node* sender);
    void allClearEff2(engine::Node* sender);
    void allClearEffEnd(engine::Node* sender);

    // Members that nothing reaches.
    void openPopupEnoughBro(engine::Ref* sender);
    void chargeScene(engine::Ref* sender);
    void openPopupIdentity();
    void openReviewFromIdentity(engine::Ref* sender);
    void nextSubMenuScene();
    void setTopMenuInfo();

    // True once the screen or its stage pop-up has started a scene change.
    bool isLeaving() const;

    ContinentLayer* getContinentLayer() const { return m_pContinentLayer; }
    TopMenuLayer* getTopMenu() const { return m_pTopMenu; }
    DRUSpriteNode* getCloud() const { return m_pCloud; }
    bool getCloudFlag() const { return m_bCloudFlag; }
    PopupStageInfo* getStageInfo() const { return m_pStageInfo; }
    PopupOption* getOption() const { return m_pOption; }
    PopupSystem* getSystemPopup() const { return m_pSystemPopup; }
    PopupYesNo* getReviewPopup() const { return m_pReviewPopup; }
    PopupYesNo* getIdentityPopup() const { return m_pIdentityPopup; }
    QMDBtn* getEvolutionBtn() const { return m_pEvolutionBtn; }
    QMDBtn* getAchieveBtn() const { return m_pAchieveBtn; }
    QMDBtn* getRankingBtn() const { return m_pRankingBtn; }
    QMDBtn* getOptionBtn() const { return m_pOptionBtn; }
    DRUSpriteNode* getClearBanner() const { return m_pClearBanner; }
    engine::TrueTypeLabel* getTutorialLabel() const { return m_pTutoLabel; }
    const std::map<int, engine::Point>& getTouches() const { return m_mapTouch; }
    float getPinchDistance() const { return m_fPinchDistance; }
    bool getSeveralTouches() const { return m_bSeveralTouches; }
    bool getDragging() const { return m_bDragging; }

protected:
    ContinentScene() = default;

    // Pieces of the set-up that the field map's screen shares: the map's four callbacks to this
    // scene (the map becomes the scene's map), the resource bar and the four buttons (hidden), their
    // places by the visible origin, the message pop-up, and the per-frame update with the music.
    void connectMap(ContinentLayer* map);
    void buildBarAndButtons();
    void placeButtons();
    void buildSystemPopup();
    void startFrameAndMusic();
    // The review question (z 3), built on first use with `no` as its No answer, then shown; Yes
    // is goReview.
    void openReviewQuestion(engine::ObjectSelector no);
    // The bar and the buttons shown, and the star counter in its frame at (548, counterFrameY).
    void showInterface(float counterFrameY);
    // Taps are routed only while this holds: once the clouds have opened.
    virtual bool tapsOpen() const;
    // The buttons a tap is offered to, in order; the bar shows them all once the screen is open.
    virtual std::vector<QMDBtn*> tapButtons() const;

    // Touches are ignored while a stage or a continent is being opened.
    static bool touchesLocked();
    void pinchStart();
    void clampMap();
    void resetGesture();
    void endTouches(const engine::TouchSet& touches);
    // Moves the tracked touches among `touches` to their new points; the last one's new and
    // previous points come back. False when none of them is tracked.
    bool trackMovedTouches(const engine::TouchSet& touches, engine::Point& current, engine::Point& previous);
    void caveTutorialStep();
    // The back key's close of the topmost pop-up (confirmation, review, message, stage, option);
    // false when none is open.
    bool closeTopPopup();
    bool optionOpen() const;
    bool stageInfoOpen() const;
    bool systemOpen() const;
    // A scene change from the screen, unless one has started already.
    void leave(int state);
    QMDBtn* makeButton(const char* image, void (ContinentScene::*callback)(engine::Ref*));
    void showTutorial(int text, int z);

    PopupOption* m_pOption = nullptr;           // built at the first press of the option button
    PopupSystem* m_pSystemPopup = nullptr;      // the message pop-up (z 5)
    PopupYesNo* m_pIdentityPopup = nullptr;     // the confirmation question (z 3), built on first use
    PopupYesNo* m_pReviewPopup = nullptr;       // the review question (z 3), built on first use
    PopupStageInfo* m_pStageInfo = nullptr;     // built at the first stage tap (z 5)
    ContinentLayer* m_pContinentLayer = nullptr; // the map (a child)
    TopMenuLayer* m_pTopMenu = nullptr;         // the resource bar (z 1), hidden until the clouds open
    DRUSpriteNode* m_pCloud = nullptr;          // the clouds, a child of the map
    DRUSpriteNode* m_pClearBanner = nullptr;    // the continent-clear banner, once it plays
    DRUSpriteNode* m_pClearSparkle[3] = {};     // its sparkles
    QMDBtn* m_pEvolutionBtn = nullptr;
    QMDBtn* m_pAchieveBtn = nullptr;            // null at store 21
    QMDBtn* m_pRankingBtn = nullptr;            // null at store 21
    QMDBtn* m_pOptionBtn = nullptr;
    DRUSpriteNode* m_pEvolAni = nullptr;        // the light on the evolution button
    engine::Sprite* m_pTutoBox = nullptr;       // the hint box, once a hint is shown
    engine::TrueTypeLabel* m_pTutoLabel = nullptr; // the hint text
    bool m_bTutoStep = false;                   // the cave hint's second text is showing
    std::map<int, engine::Point> m_mapTouch;    // tracked touches by id, last point in design space
    engine::Point m_ptPinchCentre;              // between the fingers at the pinch start
    float m_fPinchDistance = 0.0f;              // finger distance at the previous pinch step
    bool m_bCloudFlag = false;                  // clouds opening, or the back key's way out
    bool m_bSeveralTouches = false;             // not a tap: more than one finger
    bool m_bDragging = false;                   // not a tap: the map is dragged
};
