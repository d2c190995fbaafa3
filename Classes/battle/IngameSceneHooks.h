// What the battle scene asks of its pause and result pop-ups, and who makes them. The scene keeps
// each pop-up from its first use to its end, adds its node at z 20 when it first opens, and fills
// its callback slots; the pop-ups call back into the scene through those slots. Without a maker
// installed the scene uses plain stand-ins (battle/IngameSceneStandIns.h).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"

namespace engine {
class Node;
class Ref;
} // namespace engine

class IngameScene;

// The pause pop-up's callback slots, all on the scene, each called with the pop-up as sender:
// close (the battle resumes), the three questions (retry, evolution, give up), and a spare one.
struct IngameOptionSlots {
    engine::Ref* target = nullptr;
    engine::ObjectSelector close = nullptr;  // IngameScene::restartSchedule
    engine::ObjectSelector retry = nullptr;  // IngameScene::openPopupRetry
    engine::ObjectSelector evol = nullptr;   // IngameScene::openPopupEvol
    engine::ObjectSelector giveup = nullptr; // IngameScene::openPopupGiveup
    engine::ObjectSelector spare = nullptr;  // IngameScene::openPopupEnoughBro
};

// The pause pop-up.
class IngameOptionPopup {
public:
    virtual ~IngameOptionPopup() = default;
    // Its node (an engine node the scene retains and adds at z 20).
    virtual engine::Node* getPopupNode() = 0;
    // Built once, at the first opening, after the slots are filled.
    virtual void initPopupIngameOption(const IngameOptionSlots& slots) = 0;
    // Opens it; while open it runs its own per-frame update (the scene's is stopped).
    virtual void openPopupIngameOption() = 0;
    virtual bool getActivation() const = 0;
    // A touch end while it is open (a tap outside closes it).
    virtual void touchEnded(const engine::Point& point) = 0;
    // The yes answers of the scene's three questions: a fresh battle of this stage, the evolution
    // page, the continent screen.
    virtual void restart() = 0;
    virtual void evol() = 0;
    virtual void giveup() = 0;
    // The result opens: whether it stands open, is hidden for a question or was never opened, it
    // closes for good without resuming the battle, without a sound and without calling a slot.
    virtual void closeForResult() = 0;
};

// The result pop-up.
class IngameResultPopup {
public:
    virtual ~IngameResultPopup() = default;
    virtual engine::Node* getPopupNode() = 0;
    // Built once, at the first opening; `spareTarget`/`spare` is its one callback slot
    // (IngameScene::openPopupEnoughBro).
    virtual void initPopupIngameResult(engine::Ref* spareTarget, engine::ObjectSelector spare) = 0;
    // The first of the two calls the result waits for: the won battle's end has been recorded
    // (it comes before the pop-up is built).
    virtual void checkResultOK() = 0;
    // Opens it with the outcome and the battle clock; the battle stays paused from here on.
    virtual void openPopupIngameResult(bool won, float battleTime) = 0;
    virtual bool getActivation() const = 0;
    // A button of it has started leaving the battle: the back key no longer opens the pause pop-up.
    virtual bool getIsLeaving() const = 0;
};

// Makes a battle scene's two pop-ups (each once per scene, when the scene is built). Installed for
// the process; not owned.
class IngameScenePopups {
public:
    virtual ~IngameScenePopups() = default;
    virtual IngameOptionPopup* createOptionPopup(IngameScene* scene) = 0;
    virtual IngameResultPopup* createResultPopup(IngameScene* scene) = 0;
};
