// The registry of the running scene's sprite buttons: an open pop-up switches them all off through
// it and on again when it closes; a scene change switches them off and empties it. The registry
// does not own the buttons: a button leaves it when it is destroyed.
#pragma once

#include <vector>

class QMDBtn;

class BtnMgr {
public:
    static BtnMgr* getInstance();

    // Appends; a button registered twice is in the list twice.
    void addVecBtn(QMDBtn* button);
    // Switches every registered button off or on, in registration order. This is the registry's
    // own switch: a button its owner switched off stays off when the registry switches it on.
    void vecBtnEnable(bool enable);
    // Empties the list; the buttons themselves are not touched.
    void clearVec();
    // Takes every entry of the button out (its destructor calls this).
    void removeVecBtn(QMDBtn* button);
    const std::vector<QMDBtn*>& getVecBtn() const { return m_vecBtn; }

    BtnMgr(const BtnMgr&) = delete;
    BtnMgr& operator=(const BtnMgr&) = delete;

private:
    BtnMgr() = default;
    ~BtnMgr() = default;

    std::vector<QMDBtn*> m_vecBtn; // registered buttons in registration order (not owned)
};
