// The screen of one battle: the battle field, the clock bar, the speed and pause buttons, the
// tutorial finger and hints, the pause and result pop-ups and a message and a question pop-up. It
// drives the battle each frame, keeps the battle clock, routes touches, decides the end of the
// battle once, and pauses and resumes every moving battle object around its pop-ups.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class FingerLayer;
class IngameLayer;
class IngameOptionPopup;
class IngameResultPopup;
class IngameScenePopups;
class IngameTimeLayer;
class PopupSystem;
class PopupYesNo;
class QMDBtn;

namespace engine {
class Scene;
}

class IngameScene : public engine::Layer {
public:
    // End states.
    static constexpr int kWon = 0;
    static constexpr int kLost = 1;
    static constexpr int kRunning = 2;
    // Engine seconds from the decision to the result pop-up.
    static constexpr float kResultDelay = 2.5f;
    // Engine seconds from the first line of stage 1 to its swipe hint.
    static constexpr float kSwipeHintDelay = 13.0f;
    // Battle seconds before the focused-attack hint of stage 2.
    static constexpr float kStage2HintTime = 8.0f;
    static constexpr const char* kCrashEffect = "Sound/crash_tadpole.mp3";

    // Who makes the pause and result pop-ups; null (the default) means the plain stand-ins. Not owned.
    static void setPopups(IngameScenePopups* popups);
    static IngameScenePopups* getPopups();
    // Fills the battle's rule seams (walls and hazard items, focused attacks, computer decisions)
    // with the game's own where nothing is installed yet.
    static void installBattleRules();

    // A new scene with a new battle of the current stage.
    static engine::Scene* scene();
    ~IngameScene() override;

    bool init() override;
    void update(float dt) override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    // Opens the pause pop-up, as the pause button does (a return from the background).
    virtual void onPause();

    // The speed button: A -> B -> C -> A.
    void gameSpdCallback(engine::Ref* sender);
    // The pause button, the back key and a no answer: the pause pop-up opens and the battle stops.
    void openOptionCallback(engine::Ref* sender);
    // The win test, the registry's hook: decided once.
    void checkClear(engine::Ref* sender);
    // The end state checkClear would find now, without side effects.
    int isClear() const;
    void stageClear();
    void openPopupStageResult();
    // Pause and resume the battle: the scene's update and every registered moving object.
    void unscheduleUpdate();
    void restartSchedule(engine::Ref* sender = nullptr);
    // The three questions of the pause pop-up.
    void openPopupRetry(engine::Ref* sender);
    void openPopupEvol(engine::Ref* sender);
    void openPopupGiveup(engine::Ref* sender);
    // A not-enough-broccoli message and its way to the shop.
    void openPopupEnoughBro(engine::Ref* sender);
    void chargeScene(engine::Ref* sender);
    // Tutorial hints of stages 0 to 2.
    void tutorial1();
    void tutorial2();
    void tutorial3();
    void checkTutorial();

    int getEndState() const { return m_nEndState; }
    bool getIsWon() const { return m_bWon; }
    float getBattleTime() const { return m_fBattleTime; }
    bool getHintStep() const { return m_bHintStep; }
    IngameLayer* getField() const { return m_pField; }
    IngameTimeLayer* getTimeLayer() const { return m_pTimeLayer; }
    FingerLayer* getFingerLayer() const { return m_pFinger.get(); }
    QMDBtn* getSpeedBtn() const { return m_pSpeedBtn; }
    QMDBtn* getPauseBtn() const { return m_pPauseBtn; }
    PopupSystem* getMessagePopup() const { return m_pMessage; }
    PopupYesNo* getQuestionPopup() const { return m_pQuestion.get(); }
    IngameOptionPopup* getOptionPopup() const { return m_pOption; }
    IngameResultPopup* getResultPopup() const { return m_pResult; }
    bool getOptionBuilt() const { return m_bOptionBuilt; }
    bool getResultBuilt() const { return m_bResultBuilt; }

protected:
    IngameScene() = default;

private:
    void answerRetry(engine::Ref* sender);
    void answerEvol(engine::Ref* sender);
    void answerGiveup(engine::Ref* sender);
    void askQuestion(int textId, engine::ObjectSelector yes);
    // Builds the hint box and label once, and shows them with the text.
    void showHint(int textId);
    void hideHint();
    bool isPopupActive() const;
    void setBattlePaused(bool paused);
    // The first two bases of the registry (player bases first); false when there are fewer.
    bool tutorialBases(engine::Point& first, engine::Point& second) const;
    // The finger from the stage's first base to its second (or on the first alone); false, logged,
    // on a stage of fewer than two bases.
    bool fingerOnBases(bool firstOnly);

    IngameTimeLayer* m_pTimeLayer = nullptr;    // the clock bar (a child)
    engine::RefPtr<FingerLayer> m_pFinger;      // the tutorial finger, a child at z 2 once a hint starts
    QMDBtn* m_pSpeedBtn = nullptr;              // the speed button (a child)
    QMDBtn* m_pPauseBtn = nullptr;              // the pause button (a child)
    IngameLayer* m_pField = nullptr;            // the battle field (a child)
    IngameOptionPopup* m_pOption = nullptr;     // the pause pop-up, kept alive by m_pOptionNode
    engine::RefPtr<engine::Node> m_pOptionNode; // its node, a child at z 20 from its first opening
    IngameResultPopup* m_pResult = nullptr;     // the result pop-up, kept alive by m_pResultNode
    engine::RefPtr<engine::Node> m_pResultNode; // its node, a child at z 20 from its first opening
    PopupSystem* m_pMessage = nullptr;          // the message pop-up (a child at z 5)
    engine::RefPtr<PopupYesNo> m_pQuestion;     // the question pop-up, a child at z 3 from its first use
    int m_nEndState = kRunning;                 // 2 running, 0 won, 1 lost
    bool m_bOptionBuilt = false;                // the pause pop-up has been built
    bool m_bResultBuilt = false;                // the result pop-up has been built
    float m_fBattleTime = 0.0f;                 // the battle clock, seconds of battle time
    bool m_bWon = false;                        // the battle is won: the clock stands
    bool m_bQuestionBuilt = false;              // the question pop-up has been built
    bool m_bHintStep = false;                   // tutorial bookkeeping
};
