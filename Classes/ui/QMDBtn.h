// The game's sprite button: one image, a pressed look and a member-function callback. It is not a
// touch handler: its owner forwards each touch point (in the button's parent's space) and the
// button answers whether it was hit.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class QMDBtn : public engine::Node {
public:
    static QMDBtn* create();
    ~QMDBtn() override;

    // The image as a child sprite, the scale at rest, registration with BtnMgr unless noRegister;
    // the button is active from here on. False when the image cannot be made.
    bool initQMDBtn(const char* imageFile, bool noRegister, float scale);
    // Replaces the image.
    void changeImg(const char* imageFile);

    // Touch phases with the point in the parent's space and stretch factors of the hit rectangle.
    // Each answers true when the point hits the active button.
    bool touchBegan(const engine::Point& point, float sx, float sy);
    bool touchMoved(const engine::Point& point, float sx, float sy);
    bool touchEnded(const engine::Point& point, float sx, float sy);

    // The owner's switch.
    virtual bool getActivation() const { return m_bActivation; }
    virtual void setActivation(bool activation) { m_bActivation = activation; }
    // The registry's switch (pop-ups and scene changes), kept apart from the owner's.
    void setRegistryEnabled(bool enabled) { m_bRegistryEnabled = enabled; }
    bool getRegistryEnabled() const { return m_bRegistryEnabled; }
    // The button takes touches only while both switches are on.
    bool isActive() const { return m_bActivation && m_bRegistryEnabled; }
    engine::Sprite* getSprite() const { return m_pSprite; }
    float getBaseScale() const { return m_fBaseScale; }

    engine::Ref* m_pTarget = nullptr;               // the callback's object; null means no call
    engine::ObjectSelector m_pfnCallback = nullptr; // member of m_pTarget, called with the button

protected:
    QMDBtn() = default;

private:
    bool hit(const engine::Point& point, float sx, float sy) const;

    engine::Sprite* m_pSprite = nullptr; // the image (a child, so kept alive by the button)
    float m_fBaseScale = 0.0f;           // scale at rest; the pressed scales derive from it
    bool m_bActivation = false;          // the owner's switch
    bool m_bRegistryEnabled = true;      // the registry's switch
    bool m_bRegistered = false;          // added to BtnMgr, so it must leave it
};
