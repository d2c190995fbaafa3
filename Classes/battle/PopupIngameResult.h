// The pop-up that ends every battle. On a win it waits for the win itself and for the end of its
// success animation, then computes and saves the stage result and shows the clock, the best time,
// the stars and the gold in a short sequence; its Done button credits the gold, may show an
// interstitial and returns to the continent screen. On a loss it shows a failure page whose Done
// leads to the evolution page.
#pragma once

#include "battle/IngameSceneHooks.h"
#include "battle/StageResult.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class AtlasLabel;
class ImageMenuItem;
class Menu;
} // namespace engine

class DRUSpriteNode;

class PopupIngameResult : public engine::LayerColor, public IngameResultPopup {
public:
    // Frames between the end of an interstitial and the change to the continent screen.
    static constexpr int kAdsCountdown = 15;
    // Interstitials come every third battle, except from this store.
    static constexpr int kAdsEveryBattles = 3;
    static constexpr int kNoAdsStore = 21;

    // The sequence's gate and phase.
    enum Gate { GATE_SEQUENCE = 0, GATE_FAILURE = 1, GATE_ENDED = 2, GATE_OPENED = 3 };
    enum Phase { PHASE_CLOCK = 0, PHASE_STARS = 1, PHASE_GOLD = 2, PHASE_GOLD_SHOWN = 3 };

    static PopupIngameResult* create();

    engine::Node* getPopupNode() override { return this; }
    void initPopupIngameResult(engine::Ref* spareTarget, engine::ObjectSelector spare) override;
    void openPopupIngameResult(bool won, float clock) override;
    // The two-call rendezvous: the first call (the win) only marks it; the second (the end of the
    // success animation) computes, saves and builds the success page.
    void checkResultOK() override;
    bool getActivation() const override { return m_bActivation; }
    bool getIsLeaving() const override { return m_bIsLeaving; }

    void update(float dt) override;

    // Done on the success page and on the failure page; the interstitial's end.
    void closeCallback(engine::Ref* sender);
    void evolCallback(engine::Ref* sender);
    void reserveNextScene(engine::Ref* sender);

    // Steps of the pages and the sequence.
    void endSuccessResultNode(engine::Node* sender);
    void resultFail(engine::Node* sender);
    void resultSuccess();
    void setBestTime();
    void chkStar();
    void chkStar2(engine::Node* sender);
    void chkStar3(engine::Node* sender);
    void goldTime(engine::Node* sender);
    void goldEffect();
    void goldEffectEnd(engine::Node* sender);
    void newRecordEnd(engine::Node* sender);
    // The second call's work: stars, best time and gold of the clock, the Stage row written and all
    // rows reloaded, the game data saved.
    void saveResult();

    int getGate() const { return m_nGate; }
    int getPhase() const { return m_nPhase; }
    int getCountdown() const { return m_nCountdown; }
    int getStars() const { return m_nStars; }
    bool getIsNewRecord() const { return m_bNewRecord; }
    bool getIsFirstClear() const { return m_bFirstClear; }
    bool getPageReady() const { return m_bPageReady; }
    bool getWaiting() const { return m_bWaiting; }
    // Done takes presses (its callback is set).
    bool isDoneArmed() const;
    engine::ImageMenuItem* getDoneItem() const { return m_pDoneItem; }
    engine::Menu* getDoneMenu() const { return m_pDoneMenu; }
    DRUSpriteNode* getResultNode() const { return m_pResultNode; }
    DRUSpriteNode* getStar(int i) const { return m_pStar[i]; }
    DRUSpriteNode* getUnitNode() const { return m_pUnitNode; }
    DRUSpriteNode* getCoinNode() const { return m_pCoinNode; }
    DRUSpriteNode* getBadgeNode() const { return m_pBadgeNode; }
    engine::AtlasLabel* getGoldLabel() const { return m_pGoldLabel; }
    engine::AtlasLabel* getClockLabel(int i) const { return m_pClockLabel[i]; }
    engine::AtlasLabel* getBestLabel(int i) const { return m_pBestLabel[i]; }

protected:
    PopupIngameResult() = default;

private:
    DRUSpriteNode* makeAnimation(const char* file, int ani, bool loop, float x, float y, int z);
    void makeStars(const float xs[3], float y);
    void makeDone(bool armed, float y);
    void startStar(DRUSpriteNode* star, void (PopupIngameResult::*next)(engine::Node*));
    void nextAnimation(DRUSpriteNode* node, bool loop);
    void toGold();
    void leaveToContinent();

    bool m_bIsLeaving = false;           // leaving the battle: the back key is ignored from here on
    int m_nCountdown = 0;                // frames before the change to the continent; 0 none
    engine::Ref* m_pSpareTarget = nullptr;         // the scene's spare slot (never fired)
    engine::ObjectSelector m_pfnSpare = nullptr;
    DRUSpriteNode* m_pResultNode = nullptr; // "181_Result.ap": 0 success, 1 failure
    DRUSpriteNode* m_pUnitNode = nullptr;   // failure page's unit
    DRUSpriteNode* m_pStar[3] = {};         // left, middle, right star
    int m_nGate = GATE_OPENED;
    int m_nPhase = PHASE_GOLD_SHOWN;
    engine::AtlasLabel* m_pBestLabel[2] = {};  // minutes, seconds of the best time
    engine::AtlasLabel* m_pClockLabel[2] = {}; // minutes, seconds of this battle's clock
    engine::AtlasLabel* m_pGoldLabel = nullptr;
    DRUSpriteNode* m_pCoinNode = nullptr;   // made on first use
    DRUSpriteNode* m_pBadgeNode = nullptr;  // made on first use
    engine::ImageMenuItem* m_pDoneItem = nullptr;
    engine::Menu* m_pDoneMenu = nullptr;
    float m_fClock = 0.0f;       // the battle clock in seconds
    float m_fTimer = 0.0f;       // seconds left of the rolling display
    bool m_bWaiting = false;     // the first checkResultOK has come
    int m_nStars = 0;            // stars of this clock
    bool m_bNewRecord = false;   // a new best time (or the first clear)
    bool m_bFirstClear = false;  // the stage had no best time before
    bool m_bPageReady = false;   // a page is built: the back key may act
    bool m_bActivation = false;  // open
    bool m_bInited = false;      // built
    bool m_bCredited = false;    // Done has credited the gold
};
