// The download progress screen: asks Java once to start the data download, shows the percentage
// Java reports ("Initialize... %d%%") and goes on to the title scene (which runs the start-up chain
// again) when Java says so. No screen of the game opens it; its two exports may come at any time.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class PopupSystem;

namespace engine {
class Scene;
class TrueTypeLabel;
} // namespace engine

class DownloadScene : public engine::Layer {
public:
    // An engine scene holding a new download scene, which becomes the one built last.
    static engine::Scene* scene();
    static DownloadScene* create();
    ~DownloadScene() override;

    // Frame statistics off, touch on, the update every 0.1 s, the random generator seeded, the
    // label "Initialize... 0%" (default font, 24, white) at the centre.
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    // Every 0.1 s: the download request on the first run, the label, the back key dropped, and the
    // title once the go-next flag is up.
    void updateDownload(float dt);
    // To the title: the outgoing scene frozen, its touch handlers, the purchase and advertisement
    // callbacks and the button registry cleared as a scene change does, a 1.0 s fade, the cache
    // purge. Runs once.
    void nextScene();
    // Ends the director (nothing calls it).
    void exit();

    void setGoNext() { m_bGoNext = true; }
    bool getGoNext() const { return m_bGoNext; }
    bool getDownloadRequested() const { return m_bDownloadRequested; }
    engine::TrueTypeLabel* getLabel() const { return m_pLabel; }
    PopupSystem* getMessagePopup() const { return m_pMessagePopup.get(); }

    // The download scene built last while it lives, else null (never a scene that is gone).
    static DownloadScene* getLastBuilt();
    // The progress Java reported, 0 to 1: values outside are clamped, a value that is not a number
    // is read as 0 (both logged).
    static void setDownloadProgress(float progress);
    static float getDownloadProgress();
    // The label's text for a progress: "Initialize... %d%%" with progress x 100 cut to a whole number.
    static std::string progressText(float progress);

private:
    DownloadScene() = default;

    engine::RefPtr<PopupSystem> m_pMessagePopup; // a message pop-up never shown (not a child)
    bool m_bGoNext = false;                      // Java said the download is done
    bool m_bDownloadRequested = false;           // "JNIRequestXmlDownload" was sent
    bool m_bLeaving = false;                     // nextScene ran
    engine::TrueTypeLabel* m_pLabel = nullptr;   // the progress text (a child)
};
