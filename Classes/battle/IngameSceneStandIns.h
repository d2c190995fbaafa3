// Plain pause and result pop-ups for the battle scene until the real ones are installed: the pause
// dims the screen and holds the battle until the next back key or tap; the result is a hand-off
// that logs the outcome and the clock once and leaves the battle paused.
#pragma once

#include "battle/IngameSceneHooks.h"
#include "engine/scene/LayerColor.h"

class IngamePauseStandIn : public engine::LayerColor, public IngameOptionPopup {
public:
    static IngamePauseStandIn* create();

    engine::Node* getPopupNode() override { return this; }
    void initPopupIngameOption(const IngameOptionSlots& slots) override;
    void openPopupIngameOption() override;
    bool getActivation() const override { return m_bActivation; }
    void touchEnded(const engine::Point& point) override;
    void restart() override;
    void evol() override;
    void giveup() override;
    void closeForResult() override;

    // The back key closes it while it stands open.
    void update(float dt) override;
    // Closes it: the battle's speed comes back, then the close slot (the battle resumes).
    void closeCallback();

    const IngameOptionSlots& getSlots() const { return m_slots; }

protected:
    IngamePauseStandIn() = default;

private:
    IngameOptionSlots m_slots;  // the scene's callbacks
    bool m_bActivation = false; // open
};

class IngameResultStandIn : public engine::Node, public IngameResultPopup {
public:
    static IngameResultStandIn* create();

    engine::Node* getPopupNode() override { return this; }
    void initPopupIngameResult(engine::Ref* spareTarget, engine::ObjectSelector spare) override;
    void checkResultOK() override { m_bResultOK = true; }
    void openPopupIngameResult(bool won, float battleTime) override;
    bool getActivation() const override { return m_bActivation; }
    bool getIsLeaving() const override { return false; }

    bool getResultOK() const { return m_bResultOK; }
    int getOpenCount() const { return m_nOpenCount; }

protected:
    IngameResultStandIn() = default;

private:
    bool m_bResultOK = false;   // the won battle's end was recorded
    bool m_bActivation = false; // opened
    int m_nOpenCount = 0;       // hand-offs seen
};

// Makes the two stand-ins; the scene's default maker.
class IngameSceneStandIns : public IngameScenePopups {
public:
    static IngameSceneStandIns* getInstance();
    IngameOptionPopup* createOptionPopup(IngameScene* scene) override;
    IngameResultPopup* createResultPopup(IngameScene* scene) override;
};
