// The back key: a flag raised by Java's back-key export and cleared by the screen that handles it,
// and the quit request of the exit questions.
#pragma once

#include <atomic>

class And_BackBtnMgr {
public:
    static And_BackBtnMgr* getInstance();

    // Written from Java's thread, read and cleared on the game thread: an atomic flag.
    virtual bool getChkFlag() const { return m_bChkFlag.load(); }
    virtual void setChkFlag(bool value) { m_bChkFlag.store(value); }

    // Raises the flag (nothing calls it).
    void chkFlag();
    // Asks Java to close the application ("JNIPushBackBtn").
    void quitChk();

    And_BackBtnMgr(const And_BackBtnMgr&) = delete;
    And_BackBtnMgr& operator=(const And_BackBtnMgr&) = delete;

protected:
    And_BackBtnMgr() = default;
    ~And_BackBtnMgr() = default;

    std::atomic<bool> m_bChkFlag{false}; // the back key was pressed and no screen has handled it yet
};
