// The local-notification request.
#include "LocalPushMgr.h"

#include "JniBridge.h"

// Passes a notification code, as a plain int, to the Java method "JNIPushService".
LocalPushMgr* LocalPushMgr::getInstance() {
    static LocalPushMgr instance;
    return &instance;
}

void LocalPushMgr::localPush(PUSH_CODE code) { JniBridge::callVoid("JNIPushService", "(I)V", {static_cast<int>(code)}); }
