// The pause pop-up's yes answers.
#include "battle/IngamePauseAnswers.h"

#include "core/GameInfoMgr.h"
#include "ui/BtnMgr.h"

namespace IngamePauseAnswers {

void restartStage() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Read once before startStage, so both calls below get the same stage whatever starting it
    // changes.
    const int stage = game->getCurStage();
    game->startStage(stage, true);
    game->setStageInfo(stage);
    game->SceneChange(SCENE_STATE_INGAME);
}

void toEvolution() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setSubMenuState(SUBMENU_STATE_EVOLUTION);
    game->SceneChange(SCENE_STATE_SUBMENU);
    // Set after SceneChange, so this value stands whatever that call itself stores as the scene
    // before.
    game->setPreSceneState(SCENE_STATE_CONTINENT);
}

void giveUp() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setIngameSpd(false, 3);
    BtnMgr::getInstance()->vecBtnEnable(true);
    game->SceneChange(SCENE_STATE_CONTINENT);
}

} // namespace IngamePauseAnswers
