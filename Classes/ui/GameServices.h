// The achievement and ranking buttons of the world map, the area selection and the continent
// screen: the button sound, then Java's page with the current figure.
#pragma once

namespace GameServices {

// "JNIAchievement" with the current unit type, then "JNIViewAchievement".
void showAchievements();
// "JNIRanking" with the stars of the stages up to the current one, then "JNIViewRanking".
void showRankings();

} // namespace GameServices
