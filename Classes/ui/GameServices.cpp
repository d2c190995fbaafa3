// The achievement and ranking pages.
#include "ui/GameServices.h"

#include "core/GameInfoMgr.h"
#include "core/SoundManager.h"
#include "core/WorldMapMgr.h"
#include "java/JniBridge.h"

namespace GameServices {

// Plays the button sound, then sends two requests per page, the figure first and the view second,
// so Java has the number before it is asked to show the page.
void showAchievements() {
    SoundManager::getInstance()->playButtonEffect();
    JniBridge::callVoid("JNIAchievement", "(I)V", {static_cast<int>(GameInfoMgr::getInstance()->getTadpoleType())});
    JniBridge::callVoid("JNIViewAchievement", "()V");
}

void showRankings() {
    SoundManager::getInstance()->playButtonEffect();
    // The star count is read afresh at each press.
    JniBridge::callVoid("JNIRanking", "(I)V", {WorldMapMgr::getInstance()->getAllStarCnt()});
    JniBridge::callVoid("JNIViewRanking", "()V");
}

} // namespace GameServices
