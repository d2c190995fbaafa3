// The battle's pause pop-up: music and effect switches, the group-send level among those the
// player's unit type has unlocked, and Retry, Evolution and Give up behind the scene's questions.
// The battle stands still while it is open; closing it resumes the battle.
#pragma once

#include "battle/IngameSceneHooks.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class ImageMenuItem;
class Menu;
class Sprite;
} // namespace engine

class IngameScene;

class PopupIngameOption : public engine::LayerColor, public IngameOptionPopup {
public:
    // Send buttons on the pop-up: no unit type unlocks more levels than this.
    static constexpr int kSendButtons = 4;

    // `scene` answers the back key while one of its questions is shown; may be null.
    static PopupIngameOption* create(IngameScene* scene);

    // The send levels the player's unit type has unlocked: int(10 x its group fraction), at most
    // four, 0 for a missing row, a negative or a NaN fraction. A unit type outside 1-45 is clamped
    // (logged).
    static int unlockedSendLevels();

    engine::Node* getPopupNode() override { return this; }
    void initPopupIngameOption(const IngameOptionSlots& slots) override;
    void openPopupIngameOption() override;
    bool getActivation() const override { return m_bActivation; }
    void touchEnded(const engine::Point& point) override;
    void restart() override;
    void evol() override;
    void giveup() override;
    void closeForResult() override;

    void update(float dt) override;

    // Button handlers.
    void effectCallback(engine::Ref* sender);
    void bgmCallback(engine::Ref* sender);
    void vibrateCallback(engine::Ref* sender);
    void grpCallback(engine::Ref* sender);
    void restartCallback(engine::Ref* sender);
    void evolCallback(engine::Ref* sender);
    void giveupCallback(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);

    // Refresh the switch images and the send images.
    void checkState();
    void chkGrpMenuState();

    bool getIsLeaving() const { return m_bIsLeaving; }
    bool isUpdateScheduled() const { return m_bUpdateScheduled; }
    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::ImageMenuItem* getSendItem(int i) const { return m_pSendItem[i]; }
    engine::ImageMenuItem* getEffectItem() const { return m_pEffectItem; }
    engine::ImageMenuItem* getMusicItem() const { return m_pMusicItem; }
    engine::ImageMenuItem* getVibrationItem() const { return m_pVibrationItem; }
    engine::Menu* getVibrationMenu() const { return m_pVibrationMenu; }

protected:
    explicit PopupIngameOption(IngameScene* scene) : m_pScene(scene) {}

private:
    // Hides the pop-up for one of the scene's questions and asks it through the slot.
    void askQuestion(engine::ObjectSelector slot);
    void runSlot(engine::ObjectSelector slot);
    void startUpdate();
    void stopUpdate();

    IngameScene* m_pScene = nullptr;      // the owning scene (not retained: it owns us)
    IngameOptionSlots m_slots;            // close, retry, evolution, give-up and spare slots
    engine::Sprite* m_pBackground = nullptr;
    engine::ImageMenuItem* m_pEffectItem = nullptr;
    engine::ImageMenuItem* m_pMusicItem = nullptr;
    engine::ImageMenuItem* m_pVibrationItem = nullptr;
    engine::Menu* m_pEffectMenu = nullptr;
    engine::Menu* m_pMusicMenu = nullptr;
    engine::Menu* m_pVibrationMenu = nullptr;
    engine::ImageMenuItem* m_pSendItem[kSendButtons] = {};
    engine::Menu* m_pSendMenu = nullptr;
    engine::Menu* m_pRetryMenu = nullptr;
    engine::Menu* m_pEvolMenu = nullptr;
    engine::Menu* m_pGiveupMenu = nullptr;
    bool m_bEffectChanged = true;    // the switch image must be refreshed
    bool m_bMusicChanged = true;
    bool m_bVibrationChanged = true;
    bool m_bIsLeaving = false;       // Retry was confirmed: a tap outside no longer closes
    bool m_bActivation = false;      // open
    bool m_bUpdateScheduled = false; // our per-frame update runs (also while a question is shown)
    bool m_bInited = false;          // built
};
