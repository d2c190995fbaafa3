// The download progress screen and its two exports.
#include "app/DownloadScene.h"

#include <jni.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/SceneFactory.h"
#include "app/TitleScene.h"
#include "core/ResourceManager.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TrueTypeLabel.h"
#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "java/IapManager.h"
#include "java/JniBridge.h"
#include "ui/BtnMgr.h"
#include "ui/PopupSystem.h"

namespace {

// Touched on the game thread only: the exports hand their work to it.
DownloadScene* g_lastBuilt = nullptr; // cleared when that scene goes
// Kept outside the scene, so a report that arrives before a download scene exists is not lost: the
// scene's first update shows it in place of the 0% from init.
float g_progress = 0.0f;              // 0 to 1

} // namespace

engine::Scene* DownloadScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (DownloadScene* layer = create()) scene->addChild(layer);
    return scene;
}

DownloadScene* DownloadScene::create() {
    auto* layer = new DownloadScene();
    if (!layer->init()) {
        // g_lastBuilt needs no repair here: init sets it only after its one failure return.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

DownloadScene::~DownloadScene() {
    // The comparison matters when a newer scene was built before this one is destroyed: the
    // pointer then belongs to the newer one and must stay.
    if (g_lastBuilt == this) g_lastBuilt = nullptr;
}

bool DownloadScene::init() {
    if (!engine::Layer::init()) return false;
    m_pMessagePopup = PopupSystem::create();
    engine::Director::getInstance()->setDisplayStats(false);
    setTouchEnabled(true);
    schedule(&DownloadScene::updateDownload, 0.1f);
    engine::sys::srand(static_cast<unsigned int>(engine::sys::time()));
    m_pLabel = engine::TrueTypeLabel::create(progressText(0.0f), "", 24.0f);
    if (m_pLabel) {
        m_pLabel->setColor(engine::Color3B(255, 255, 255));
        m_pLabel->setPosition(568.0f, 320.0f);
        addChild(m_pLabel);
    }
    g_lastBuilt = this;
    return true;
}

void DownloadScene::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

bool DownloadScene::onTouchBegan(engine::Touch*) { return true; }

// If the go-next flag is already up at the first run, the request is still sent, and the same run
// then leaves for the title.
void DownloadScene::updateDownload(float) {
    if (m_bLeaving) return;
    if (!m_bDownloadRequested) {
        JniBridge::callVoid("JNIRequestXmlDownload", "()V");
        m_bDownloadRequested = true;
    }
    // This screen has no answer to the back key: the press is dropped, not left for the next one.
    if (And_BackBtnMgr::getInstance()->getChkFlag()) And_BackBtnMgr::getInstance()->setChkFlag(false);
    // Reports only store a number, so the label follows at the next run, about 0.1 s later at
    // most.
    if (m_pLabel) m_pLabel->setString(progressText(g_progress));
    if (m_bGoNext) nextScene();
}

void DownloadScene::nextScene() {
    if (m_bLeaving) return;
    // Raised before anything else, so a second call or a late update returns at once.
    m_bLeaving = true;
    unscheduleAllSelectors();
    engine::Director* director = engine::Director::getInstance();
    // As a scene change: nothing of the outgoing scene runs during the fade, and no callback of it
    // is left to fire on the title.
    if (engine::Scene* running = director->getRunningScene()) running->pauseSchedulerAndActionsRecursive();
    // The clearing comes before the title is built, so nothing the title registers while it is
    // being built gets wiped.
    director->getTouchDispatcher()->removeAllDelegates();
    IapManager::getInstance()->clearPurchaseCallback();
    AdsManager::getInstance()->clearAdsCallback();
    BtnMgr::getInstance()->clearVec();
    engine::Scene* title = TitleScene::scene();
    engine::Scene* transition = engine::TransitionFade::create(1.0f, title);
    // Without a transition object the title replaces this scene directly, with no fade.
    director->replaceScene(transition ? transition : title);
    ResourceManager::getInstance()->safeMemory();
}

void DownloadScene::exit() { engine::Director::getInstance()->end(); }

DownloadScene* DownloadScene::getLastBuilt() { return g_lastBuilt; }

void DownloadScene::setDownloadProgress(float progress) {
    // Tested first because every comparison with NaN is false: it would pass the range check below
    // and reach the int cast in progressText, which is undefined for it.
    if (std::isnan(progress)) {
        engine::log("DownloadScene: progress is not a number, read as 0");
        progress = 0.0f;
    } else if (progress < 0.0f || progress > 1.0f) {
        engine::log("DownloadScene: progress %g held to 0-1", static_cast<double>(progress));
        // For example, 1.2 becomes 1 and -0.3 becomes 0.
        progress = progress < 0.0f ? 0.0f : 1.0f;
    }
    g_progress = progress;
}

float DownloadScene::getDownloadProgress() { return g_progress; }

std::string DownloadScene::progressText(float progress) {
    char text[48];
    // The cast cuts and does not round: 0.999 gives 99.9 and shows 99%. Even the longest int fits
    // the 48 bytes.
    std::snprintf(text, sizeof text, "Initialize... %d%%", static_cast<int>(progress * 100.0f));
    return text;
}

extern "C" {

JNIEXPORT void JNICALL Java_qv_Fernhollow_Quillmarch_nativeUpdateDownloadState(JNIEnv*, jclass, jfloat progress) {
    const float value = progress; // copied on Java's thread
    engine::Director::getInstance()->runOnGameThread([value] { DownloadScene::setDownloadProgress(value); });
}

// The scene is looked up when the queued task runs, not when Java calls, so one destroyed in
// between is never touched. With no scene alive the signal is dropped, unlike progress. Only the
// flag is set here; the next updateDownload makes the change.
JNIEXPORT void JNICALL Java_qv_Fernhollow_Quillmarch_nativeSetGoNextScene(JNIEnv*, jclass) {
    engine::Director::getInstance()->runOnGameThread([] {
        if (DownloadScene* scene = DownloadScene::getLastBuilt()) scene->setGoNext();
    });
}

} // extern "C"
