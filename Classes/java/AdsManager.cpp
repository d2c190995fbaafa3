// Interstitials, the rewarded-video flags and the banner.
#include "java/AdsManager.h"

#include "java/JniBridge.h"
#include "engine/base/Ref.h"

// Sends banner and interstitial requests to Java and runs the interstitial's end callback, whose
// target and selector must be set before startAds.
void StartAdView() { JniBridge::callVoid("JniStartAdView", "()V"); }

void EndAdView() { JniBridge::callVoid("JniEndAdView", "()V"); }

AdsManager* AdsManager::getInstance() {
    static AdsManager instance;
    return &instance;
}

bool AdsManager::startAds() { return JniBridge::callVoid("JniStartAds", "()V"); }

void AdsManager::endAds() {
    engine::Ref* target = m_pAdsTarget;
    engine::ObjectSelector callback = m_pfnAdsCallback;
    // Cleared before the call, so a callback that sets up the next interstitial keeps its new
    // target.
    clearAdsCallback();
    if (target && callback) (target->*callback)(nullptr);
}

void AdsManager::clearAdsCallback() {
    m_pAdsTarget = nullptr;
    m_pfnAdsCallback = nullptr;
}
