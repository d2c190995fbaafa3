// The advertisement bridge: interstitial requests and their end callback, the rewarded-video flags,
// and the banner functions StartAdView and EndAdView.
#pragma once

#include <atomic>

#include "engine/base/Selector.h"

namespace engine {
class Ref;
}

// Shows and hides the banner advertisement ("JniStartAdView", "JniEndAdView").
void StartAdView();
void EndAdView();

class AdsManager {
public:
    static AdsManager* getInstance();

    virtual bool getAds() const { return m_bAds; }
    virtual void setAds(bool value) { m_bAds = value; }
    virtual bool getGetItem() const { return m_bGetItem; }
    virtual void setGetItem(bool value) { m_bGetItem = value; }
    virtual int getGetItemIndex() const { return m_nGetItemIndex; }
    virtual void setGetItemIndex(int value) { m_nGetItemIndex = value; }
    // Raised by Java's reward export on its own thread: an atomic flag.
    virtual bool getIsRewarded() const { return m_bIsRewarded.load(); }
    virtual void setIsRewarded(bool value) { m_bIsRewarded.store(value); }

    // Shows an interstitial ("JniStartAds"); the caller sets the end callback first. False when the
    // request could not reach Java: no end report will come.
    bool startAds();
    // The end of an interstitial, on the game thread: the callback is taken and cleared, then called
    // on its target with no sender, so it runs at most once per interstitial.
    void endAds();
    // Forgets the end callback (every scene change does, so no report reaches a scene that is gone).
    void clearAdsCallback();
    void startAdBannerView() {}
    void endAdBaneerView() {}
    void preLoadAds() {}

    engine::Ref* m_pAdsTarget = nullptr;             // target of the end callback; null means no call
    engine::ObjectSelector m_pfnAdsCallback = nullptr; // member of m_pAdsTarget, called with no sender

    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

protected:
    AdsManager() = default;
    ~AdsManager() = default;

    bool m_bAds = false;                     // nothing sets or reads it
    bool m_bGetItem = false;                 // the world map asked for a rewarded video
    int m_nGetItemIndex = 0;                 // the tribute marker the video rewards
    std::atomic<bool> m_bIsRewarded{false};  // Java reported the reward
};
