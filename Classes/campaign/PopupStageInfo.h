// The stage pop-up of the continent screen: the stage number, the time and stars of its latest
// clear, the gold for 3, 2 and 1 stars and the Start button on the left; the group-send level with
// four buttons, its percentage and an animated finger on the right. Start begins the stage's battle.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"

class DRUSpriteNode;

namespace engine {
class AtlasLabel;
class ImageMenuItem;
class Menu;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class PopupStageInfo : public engine::LayerColor {
public:
    static constexpr int kSendLevels = 4;

    static PopupStageInfo* create();

    // Builds the pop-up hidden.
    bool initPopupStageInfo();
    // The scene's buttons off, the left half filled for the stage, shown.
    void openPopupStageInfo(int stage);
    void setInfo();
    void setProfile();
    // Refreshes the send buttons' pictures from the unlocked levels and the current one.
    void chkGrpMenuState();

    void startCallback(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);
    void grpCallback(engine::Ref* sender);
    // The back key's close.
    void closePopupStageClose();
    // A tap outside the left background closes the pop-up, unless Start was pressed.
    void touchEnded(const engine::Point& point);

    // The finger pressing the two sides in turn.
    void leftpushIngAni(engine::Node* sender);
    void leftpushEndAni(engine::Node* sender);
    void rightpushIngAni(engine::Node* sender);
    void rightpushEndAni(engine::Node* sender);

    // Members that nothing calls.
    void spendBro();
    void nextScene();

    // Send levels the player's unit class unlocks: int(10 x its group fraction), 0 to 4.
    static int unlockedSendLevels();

    virtual bool getActivation() const { return m_bActivation; }
    bool getLeaving() const { return m_bLeaving; }
    int getStage() const { return m_nStage; }
    int getReplay() const { return m_nReplay; }
    DRUSpriteNode* getFinger() const { return m_pFinger; }
    engine::Sprite* getLeftBackground() const { return m_pLeftBackground; }
    engine::AtlasLabel* getStageLabel() const { return m_pStageLabel; }
    engine::TrueTypeLabel* getTimeLabel() const { return m_pTimeLabel; }
    engine::Sprite* getStar(int k) const { return k >= 0 && k < 3 ? m_pStar[k] : nullptr; }
    engine::AtlasLabel* getGoldLabel(int k) const { return k >= 0 && k < 3 ? m_pGoldLabel[k] : nullptr; }
    engine::TrueTypeLabel* getPercentLabel() const { return m_pPercentLabel; }
    engine::ImageMenuItem* getSendItem(int i) const { return i >= 0 && i < kSendLevels ? m_pSendItem[i] : nullptr; }
    engine::Menu* getStartMenu() const { return m_pStartMenu; }
    engine::Menu* getCloseMenu() const { return m_pCloseMenu; }
    engine::Sprite* getRewardPanelB() const { return m_pRewardB; }

    engine::Ref* m_pTarget = nullptr;               // the screen's not-enough-broccoli message
    engine::ObjectSelector m_pfnCallback = nullptr; // (never fired)

protected:
    PopupStageInfo() = default;

private:
    void hide();
    void setPercent();
    engine::Sprite* addSprite(const std::string& file, float x, float y, int z, engine::Node* parent = nullptr);
    engine::TrueTypeLabel* addLabel(const std::string& text, float size, float w, float h, float x, float y, int z,
                                    engine::Node* parent = nullptr);

    DRUSpriteNode* m_pFinger = nullptr;          // the finger (a child)
    engine::Sprite* m_pLeftBackground = nullptr; // its rectangle decides taps outside
    engine::AtlasLabel* m_pStageLabel = nullptr; // stage index + 1
    engine::Sprite* m_pProfile = nullptr;        // rebuilt at each opening
    engine::Sprite* m_pStageIcon = nullptr;
    engine::TrueTypeLabel* m_pNameLabel = nullptr; // always empty
    engine::Sprite* m_pStar[3] = {};             // stars of the latest clear
    engine::TrueTypeLabel* m_pTimeLabel = nullptr;
    engine::Sprite* m_pRewardA = nullptr;
    engine::Sprite* m_pRewardB = nullptr;        // built, hidden at every opening
    engine::Sprite* m_pGoldIcon[3] = {};
    engine::AtlasLabel* m_pGoldLabel[3] = {};    // gold for 3, 2 and 1 stars
    engine::Sprite* m_pStarB[3] = {};            // panel B's stars
    engine::TrueTypeLabel* m_pLabelB = nullptr;  // panel B's text (empty)
    engine::Menu* m_pStartMenu = nullptr;
    engine::Menu* m_pCloseMenu = nullptr;
    engine::Sprite* m_pRightPanel = nullptr;
    int m_nReplay = 1;                           // 1 when the stage is not the newest reached one
    int m_nStage = 0;                            // global stage shown
    engine::ImageMenuItem* m_pSendItem[kSendLevels] = {}; // send levels 1-4
    engine::Menu* m_pSendMenu = nullptr;
    engine::TrueTypeLabel* m_pPercentLabel = nullptr; // "%d%%" of the send level
    bool m_bLeaving = false;                     // Start was pressed
    bool m_bActivation = false;                  // open
};
