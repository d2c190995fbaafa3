// The local-notification request.
#include "java/LocalPushMgr.h"

#include "java/JniBridge.h"

// Forwards a notification code to the activity as an int and ignores whether the request
// succeeded.
LocalPushMgr* LocalPushMgr::getInstance() {
    static LocalPushMgr instance;
    return &instance;
}

void LocalPushMgr::localPush(PUSH_CODE code) { JniBridge::callVoid("JNIPushService", "(I)V", {static_cast<int>(code)}); }
