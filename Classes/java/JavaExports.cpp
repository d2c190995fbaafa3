// The native callbacks the Java activity (and its edition classes) call on Java's own threads.
// None of them touches the scene graph or a manager there: flags and texts are published complete
// (atomics, or texts under a lock before their flag), and work on game objects is handed to the
// game thread, which runs it in arrival order before its next frame.
#include <jni.h>

#include "java/AdsManager.h"
#include "java/And_BackBtnMgr.h"
#include "java/IapManager.h"
#include "ui/NetworkLoading.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/JniHelper.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace {

void backKey() {
    engine::log("=== Push Back Btn.");
    And_BackBtnMgr::getInstance()->setChkFlag(true);
}

void adsEnd() {
    engine::log("===== Ads End =====");
    engine::Director::getInstance()->runOnGameThread([] { AdsManager::getInstance()->endAds(); });
}

void purchaseResult(JNIEnv* env, jstring receipt, jstring signature, jstring productId, bool editionClass) {
    const std::string receiptText = engine::JniHelper::jstring2string(env, receipt);
    const std::string signatureText = engine::JniHelper::jstring2string(env, signature);
    const std::string idText = engine::JniHelper::jstring2string(env, productId);
    IapManager::getInstance()->onPurchaseResult(receiptText, signatureText, idText, editionClass);
}

void purchaseFail() {
    IapManager::getInstance()->onPurchaseFail();
    // Nothing else ends the overlay after a failed purchase: without this it would stay up.
    engine::Director::getInstance()->runOnGameThread([] { NetworkLoading::getInstance()->endLoading(); });
}

// The scene the overlay belongs on: during a fade the incoming scene, not the transition.
engine::Scene* realRunningScene() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) return transition->getInScene();
    return running;
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_qv_Fernhollow_Quillmarch_Agreed(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_qv_Fernhollow_Quillmarch_BackBtn(JNIEnv*, jclass) { backKey(); }

JNIEXPORT void JNICALL Java_qv_QuillmarchEx_Quillmarch_BackBtn(JNIEnv*, jclass) { backKey(); }

JNIEXPORT void JNICALL Java_qv_Fernhollow_Quillmarch_GoLoading(JNIEnv*, jclass) {
    engine::Director::getInstance()->runOnGameThread(
        [] { NetworkLoading::getInstance()->startLoading(realRunningScene()); });
}

JNIEXPORT void JNICALL Java_qv_Fernhollow_Quillmarch_AdsEnd(JNIEnv*, jclass) { adsEnd(); }

JNIEXPORT void JNICALL Java_qv_QuillmarchEx_Quillmarch_AdsEnd(JNIEnv*, jclass) { adsEnd(); }

JNIEXPORT void JNICALL Java_qv_Fernhollow_Quillmarch_setRewardedVideoAdReward(JNIEnv*, jclass) {
    AdsManager::getInstance()->setIsRewarded(true);
}

JNIEXPORT void JNICALL Java_qv_Quillmarch_Quillmarch_setRewardedCanceled(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_qv_Fernhollow_Quillmarch_CashResultCallFuntion(JNIEnv* env, jclass, jstring receipt,
                                                                          jstring signature, jstring productId) {
    purchaseResult(env, receipt, signature, productId, false);
}

JNIEXPORT void JNICALL Java_qv_QuillmarchEx_Quillmarch_CashResultCallFuntion(JNIEnv* env, jclass, jstring receipt,
                                                                            jstring signature, jstring productId) {
    purchaseResult(env, receipt, signature, productId, true);
}

JNIEXPORT void JNICALL Java_qv_Fernhollow_Quillmarch_ReturnInapFail(JNIEnv*, jclass) { purchaseFail(); }

JNIEXPORT void JNICALL Java_qv_QuillmarchEx_Quillmarch_ReturnInapFail(JNIEnv*, jclass) { purchaseFail(); }

} // extern "C"
