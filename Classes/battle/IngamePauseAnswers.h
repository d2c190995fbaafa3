// What the pause pop-up's three questions do to the game when answered yes, alike for the real
// pop-up and the battle scene's plain stand-in: the current stage again, the evolution page (with
// the continent screen to come back to), or giving up for the continent screen at normal speed.
#pragma once

namespace IngamePauseAnswers {

// The current stage is started again and the battle scene follows.
void restartStage();
// The evolution page of the sub-menu, with the continent screen as the scene before it.
void toEvolution();
// Normal speed, every registered button on, and the continent screen.
void giveUp();

} // namespace IngamePauseAnswers
