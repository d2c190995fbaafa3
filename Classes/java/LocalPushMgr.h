// A local-notification request to Java; nothing in the game sends one.
#pragma once

enum PUSH_CODE : int {
    PUSH_CODE_NONE = 0,
};

class LocalPushMgr {
public:
    static LocalPushMgr* getInstance();
    // Hands the code to Java's "JNIPushService".
    void localPush(PUSH_CODE code);
};
