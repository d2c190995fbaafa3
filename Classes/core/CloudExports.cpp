// The native callbacks of the Java cloud-service class. Each copies its arguments on Java's calling
// thread (a null text or array becomes empty) and hands the work to the game thread, which runs it
// in arrival order before its next frame, so the managers and the database stay the game thread's.
#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/GameInfoMgr.h"
#include "engine/platform/Director.h"
#include "engine/platform/JniHelper.h"

namespace {

std::string copyText(JNIEnv* env, jstring text) {
    return text ? engine::JniHelper::jstring2string(env, text) : std::string();
}

std::vector<std::uint8_t> copyBytes(JNIEnv* env, jbyteArray data) {
    std::vector<std::uint8_t> bytes;
    if (!data) return bytes;
    const jsize length = env->GetArrayLength(data);
    if (length <= 0) return bytes;
    // Never more than the load buffer takes: a longer array is cut as the copy into it would be.
    const jsize kept = length < GameInfoMgr::kLoadDataCapacity ? length : GameInfoMgr::kLoadDataCapacity;
    bytes.resize(static_cast<std::size_t>(kept));
    env->GetByteArrayRegion(data, 0, kept, reinterpret_cast<jbyte*>(bytes.data()));
    return bytes;
}

template <typename Task> void onGameThread(Task task) {
    engine::Director::getInstance()->runOnGameThread(std::move(task));
}

GameInfoMgr* game() { return GameInfoMgr::getInstance(); }

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_qv_Fernhollow_Quillmarch_SetUserID(JNIEnv* env, jclass, jstring id, jint connectType) {
    onGameThread([text = copyText(env, id), type = static_cast<int>(connectType)] { game()->recvUserID(text, type); });
}

JNIEXPORT void JNICALL Java_com_qv_Fernhollow_Quillmarch_RecvUserData(JNIEnv* env, jclass, jint firGame,
                                                                     jint reviewReward, jstring uuid) {
    onGameThread([a = static_cast<int>(firGame), b = static_cast<int>(reviewReward), text = copyText(env, uuid)] {
        game()->recvUserData(a, b, text);
    });
}

JNIEXPORT void JNICALL Java_com_qv_Fernhollow_Quillmarch_RecvGameData(JNIEnv*, jclass, jint broccoli, jint dna,
                                                                     jint gold, jint stage, jint tadpoleType) {
    onGameThread([a = static_cast<int>(broccoli), b = static_cast<int>(dna), c = static_cast<int>(gold),
                  d = static_cast<int>(stage), e = static_cast<int>(tadpoleType)] { game()->recvGameData(a, b, c, d, e); });
}

JNIEXPORT void JNICALL Java_com_qv_Fernhollow_Quillmarch_RecvOptionData(JNIEnv*, jclass, jint a, jint b, jint c,
                                                                       jint d, jint e) {
    onGameThread([=] { game()->setOptionData(a, b, c, d, e); });
}

JNIEXPORT void JNICALL Java_com_qv_Fernhollow_Quillmarch_RecvExploData(JNIEnv*, jclass, jint a, jint b, jint c,
                                                                      jint d, jint e) {
    onGameThread([=] { game()->setExploData(a, b, c, d, e); });
}

JNIEXPORT void JNICALL Java_com_qv_Fernhollow_Quillmarch_RecvStageData(JNIEnv*, jclass, jint a, jint b, jint c,
                                                                      jint d, jint e) {
    onGameThread([=] { game()->setStageData(a, b, c, d, e); });
}

JNIEXPORT void JNICALL Java_com_qv_Fernhollow_Quillmarch_RecvTributeData(JNIEnv*, jclass, jint a, jint b, jint c,
                                                                        jint d, jint e) {
    onGameThread([=] { game()->setTributeData(a, b, c, d, e); });
}

JNIEXPORT void JNICALL Java_com_qv_Fernhollow_Quillmarch_SuccessSaveGameData(JNIEnv*, jclass, jint result) {
    onGameThread([r = static_cast<int>(result)] { game()->recvSaveResult(r); });
}

JNIEXPORT void JNICALL Java_com_qv_Fernhollow_Quillmarch_SuccessLoadGameData(JNIEnv* env, jclass, jint result,
                                                                            jbyteArray data) {
    // Only a successful restore's bytes are kept.
    std::vector<std::uint8_t> bytes = result == 1 ? copyBytes(env, data) : std::vector<std::uint8_t>();
    onGameThread([r = static_cast<int>(result), blob = std::move(bytes)] { game()->recvLoadResult(r, blob); });
}

} // extern "C"
