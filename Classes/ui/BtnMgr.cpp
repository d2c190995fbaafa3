// The button registry.
#include "ui/BtnMgr.h"

#include <algorithm>

#include "ui/QMDBtn.h"

// Keeps a flat list of raw button pointers that screens and pop-ups switch together.
BtnMgr* BtnMgr::getInstance() {
    static BtnMgr instance;
    return &instance;
}

void BtnMgr::addVecBtn(QMDBtn* button) {
    if (button) m_vecBtn.push_back(button);
}

void BtnMgr::vecBtnEnable(bool enable) {
    for (QMDBtn* button : m_vecBtn) button->setRegistryEnabled(enable);
}

void BtnMgr::clearVec() { m_vecBtn.clear(); }

void BtnMgr::removeVecBtn(QMDBtn* button) {
    // Remove closes the gaps in order and erase cuts the tail: taking A out of [A, B, A] leaves
    // [B].
    m_vecBtn.erase(std::remove(m_vecBtn.begin(), m_vecBtn.end(), button), m_vecBtn.end());
}
