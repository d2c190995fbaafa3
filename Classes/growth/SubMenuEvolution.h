// The evolution page of the sub-menu scene: the class animation and its four stats, eight slot
// buttons that each cost broccoli and raise the chance, the evolve button and its question, and
// the attempt itself (paid, rolled and saved at the yes answer).
#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

class DRUSpriteNode;
class EvolutionBtnLayer;
class PopupSystem;
class PopupYesNo;
class QMDBtn;

namespace engine {
class AtlasLabel;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class SubMenuEvolution : public engine::Node {
public:
    // Animations of the evolve button ("355_EvolButton.ap").
    enum EvolAni { EVOL_OFF = 0, EVOL_SWITCHING_ON = 1, EVOL_ON = 2, EVOL_SWITCHING_OFF = 3 };
    static constexpr int kSlotCount = 8;
    static constexpr int kStatCount = 4;

    static SubMenuEvolution* create();
    ~SubMenuEvolution() override;

    // Builds the page, then the stats.
    bool initSubMenuEvolution();
    // The level plate above class 20, the class animation, the DNA cost and the four stat bars.
    void setStat();
    // Class and title animations, the slots and the evolve button.
    void update(float dt) override;
    // Touch points in the page's space (the scene's design points).
    void touchBegan(const engine::Point& point);
    void touchMoved(const engine::Point& point);
    void touchEnded(const engine::Point& point);

    // The info button: the class table through the info callback.
    void evolutionInfoCallback(engine::Ref* sender);
    // The evolve button: the highest-level message, the broccoli or DNA question that leads to the
    // shop, or the evolution question, in that order.
    void checkAbleEvol();
    // The evolve button follows the selection: switching on when a slot is selected, off when none.
    void chkEvolBtnState();
    void enableEvol(engine::Node* sender);
    void disableEvol(engine::Node* sender);
    // The yes answer of the shortage questions: the shop.
    void chargeScene(engine::Ref* sender = nullptr);
    // The yes answer of the evolution question: pays, rolls, saves, then plays the button out.
    void evolStartAni(engine::Ref* sender = nullptr);
    // End of the button's last animation: the started callback opens the result.
    void evolStart(engine::Node* sender);
    // After the result: every slot idle, the stats of the (new) unit type.
    void resetEvol();
    virtual bool getEvolIng() const { return m_bEvolIng; }

    // Selected slots now.
    int selectedCount() const;

    engine::Ref* m_pInfoTarget = nullptr;           // the class table's opener
    engine::VoidSelector m_pfnInfoCallback = nullptr;
    engine::Ref* m_pStartTarget = nullptr;          // the result's opener
    engine::VoidSelector m_pfnStartCallback = nullptr;

    PopupSystem* getPopupSystem() const { return m_pPopupSystem.get(); }
    PopupYesNo* getPopupYesNo() const { return m_pPopupYesNo.get(); }
    DRUSpriteNode* getClassAni() const { return m_pClassAni; }
    DRUSpriteNode* getTitleAni() const { return m_pTitleAni; }
    DRUSpriteNode* getEvolBtn() const { return m_pEvolBtn; }
    QMDBtn* getInfoBtn() const { return m_pInfoBtn; }
    EvolutionBtnLayer* getSlot(int i) const { return m_pSlots[static_cast<std::size_t>(i)]; }
    engine::Sprite* getStatBar(int i) const { return m_pStatBars[static_cast<std::size_t>(i)]; }
    engine::TrueTypeLabel* getStatValue(int i) const { return m_pStatValues[static_cast<std::size_t>(i)]; }
    engine::AtlasLabel* getDnaLabel() const { return m_pDnaLabel; }
    engine::Sprite* getProbPanel() const { return m_pProbPanel; }
    engine::TrueTypeLabel* getProbText() const { return m_pProbText; }
    engine::Sprite* getLevelPlate() const { return m_pLevelPlate; }
    engine::TrueTypeLabel* getTimesLabel() const { return m_pTimesLabel; }
    bool getEvolReady() const { return m_bEvolReady; }

protected:
    SubMenuEvolution() = default;

private:
    engine::Sprite* addSprite(const char* file, float x, float y, int z = 0);
    bool popupOpen() const;

    engine::TrueTypeLabel* m_pTimesLabel = nullptr;   // "X n" above class 20 (on the plate)
    engine::Sprite* m_pLevelPlate = nullptr;          // built at the first type above 20
    engine::Sprite* m_pProbPanel = nullptr;           // holds the chance text
    engine::TrueTypeLabel* m_pProbText = nullptr;     // the chance of the selection
    engine::RefPtr<PopupSystem> m_pPopupSystem;       // message pop-up (a child)
    engine::RefPtr<PopupYesNo> m_pPopupYesNo;         // question pop-up (a child)
    DRUSpriteNode* m_pClassAni = nullptr;             // the current class
    DRUSpriteNode* m_pTitleAni = nullptr;             // the title, Korean only
    QMDBtn* m_pInfoBtn = nullptr;                     // opens the class table
    std::array<engine::Sprite*, kStatCount> m_pStatBars{};         // attack, production, speed, cool-down
    std::array<engine::TrueTypeLabel*, kStatCount> m_pStatValues{}; // their numbers
    engine::AtlasLabel* m_pDnaLabel = nullptr;        // DNA per attempt
    std::array<EvolutionBtnLayer*, kSlotCount> m_pSlots{}; // the slot buttons (children)
    DRUSpriteNode* m_pEvolBtn = nullptr;              // the evolve button
    bool m_bEvolReady = false;                        // a slot was selected at the last slot change
    bool m_bEvolIng = false;                          // an attempt runs until its result closes
};
