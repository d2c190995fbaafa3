// The back-key flag and the quit request.
#include "java/And_BackBtnMgr.h"

#include "java/JniBridge.h"

And_BackBtnMgr* And_BackBtnMgr::getInstance() {
    static And_BackBtnMgr instance;
    return &instance;
}

void And_BackBtnMgr::chkFlag() { setChkFlag(true); }

void And_BackBtnMgr::quitChk() { JniBridge::callVoid("JNIPushBackBtn", "()V"); }
