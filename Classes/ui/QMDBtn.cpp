// The sprite button's hit test, press look and callback.
#include "ui/QMDBtn.h"

#include "ui/BtnMgr.h"
#include "DRULib/DRULib.h"
#include "core/ResourceManager.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

// Turns touch points passed in by an owner into a press look and a callback. initQMDBtn has to run
// first, since it sets the image, the rest scale and the active flag. The owner then calls
// touchBegan, touchMoved and touchEnded in turn; each checks isActive, asks hit and adjusts the
// scale, and only touchEnded calls back.
QMDBtn* QMDBtn::create() {
    QMDBtn* button = new QMDBtn();
    if (button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

QMDBtn::~QMDBtn() {
    if (m_bRegistered) BtnMgr::getInstance()->removeVecBtn(this);
}

bool QMDBtn::initQMDBtn(const char* imageFile, bool noRegister, float scale) {
    changeImg(imageFile);
    m_fBaseScale = scale;
    if (!noRegister) {
        BtnMgr::getInstance()->addVecBtn(this);
        m_bRegistered = true;
    }
    // A button without an image is still active, but hit then answers false for every point.
    m_bActivation = true;
    return m_pSprite != nullptr;
}

void QMDBtn::changeImg(const char* imageFile) {
    if (m_pSprite) {
        m_pSprite->removeFromParent();
        m_pSprite = nullptr;
    }
    m_pSprite = ResourceManager::getInstance()->createSpr(imageFile);
    if (m_pSprite) addChild(m_pSprite);
}

bool QMDBtn::hit(const engine::Point& point, float sx, float sy) const {
    if (!m_pSprite) return false;
    // Brings the point into the button's space, where the sprite lives: with the button at (300,
    // 200), a touch at (310, 195) becomes (10, -5).
    const engine::Point local(point.x - getPositionX(), point.y - getPositionY());
    const engine::Rect rect = DRULib::getInstance()->rectForSprite(m_pSprite, sx, sy);
    return rect.containsPoint(local);
}

bool QMDBtn::touchBegan(const engine::Point& point, float sx, float sy) {
    engine::log("QMDBtn 48 m_bActivation=%d", isActive() ? 1 : 0);
    if (!isActive()) return false;
    if (hit(point, sx, sy)) {
        // Stops a release animation still running, which would override the pressed scale. A rest
        // scale of 0.5 gives 0.6 here.
        stopAllActions();
        setScale(m_fBaseScale * 1.2f);
        return true;
    }
    setScale(m_fBaseScale);
    return false;
}

bool QMDBtn::touchMoved(const engine::Point& point, float sx, float sy) {
    if (!isActive()) return false;
    const bool inside = hit(point, sx, sy);
    setScale(inside ? m_fBaseScale * 1.2f : m_fBaseScale);
    return inside;
}

// No press is remembered: a release on the active button calls back whatever touchBegan answered,
// so the owner decides which button gets the release.
bool QMDBtn::touchEnded(const engine::Point& point, float sx, float sy) {
    if (!isActive()) return false;
    if (!hit(point, sx, sy)) {
        setScale(m_fBaseScale);
        return false;
    }
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, m_fBaseScale * 0.95f),
                                       engine::ScaleTo::create(0.1f, m_fBaseScale)));
    // The callback does not wait for the press animation. It may take the button off its parent,
    // so the button is held until the call returns.
    engine::RefPtr<QMDBtn> keepAlive(this);
    if (m_pTarget && m_pfnCallback) (m_pTarget->*m_pfnCallback)(this);
    return true;
}
