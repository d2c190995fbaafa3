// The message pop-up: a text with one OK button, a close callback that runs on every close and a
// one-shot callback that runs on the next close only. Built hidden once by its owner and opened any
// number of times with setInfo.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Touch;
class Menu;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class PopupSystem : public engine::LayerColor {
public:
    static PopupSystem* create();

    // Builds the pop-up hidden. With closeSpr the OK menu is hidden and a plain OK picture stands in
    // its place, which touchEnded tests (the loading overlay swallows every touch and forwards it).
    bool initPopupSystem(bool closeSpr);
    // Opens with the text, the background scaled vertically by scaleY (the OK button moves up by
    // half the height lost); switches the scene's registered buttons off. The OK button is rebuilt
    // in the current language when that changed since it was built.
    virtual void setInfo(const char* text, float scaleY);
    virtual bool getCloseSpr() const { return m_bCloseSpr; }
    virtual bool getActivation() const { return m_bActivation; }

    // A targeted registration at -5 that swallows and claims every touch. No owner switches the
    // pop-up's touch on: its buttons are menu items, which take touches ahead of the scene.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // The OK item's action and the programmatic close: button sound, scene buttons on, hidden, then
    // the close callback and the one-shot callback (taken and cleared before it runs, so a one-shot
    // callback may set the next one).
    void CloseCallback(engine::Ref* sender);
    void closePopupSystem();
    // The OK-picture variant's tap test: closes when the point is on the OK picture.
    void touchEnded(const engine::Point& point);

    engine::Ref* m_pCloseTarget = nullptr;             // close callback's object; null means none
    engine::ObjectSelector m_pfnCloseCallback = nullptr; // called with the pop-up
    engine::Ref* m_pOnceTarget = nullptr;              // one-shot callback's object
    engine::ObjectSelector m_pfnOnceCallback = nullptr;  // called with the pop-up on the next close

    engine::TrueTypeLabel* getLabel() const { return m_pLabel; }
    engine::Menu* getOkMenu() const { return m_pOkMenu; }

protected:
    PopupSystem() = default;

private:
    void buildOkMenu();
    void close();

    engine::Sprite* m_pBackground = nullptr; // the pop-up's picture (a child)
    engine::TrueTypeLabel* m_pLabel = nullptr; // the text (a child)
    engine::Menu* m_pOkMenu = nullptr;       // the OK button (a child)
    engine::Sprite* m_pOkSprite = nullptr;   // OK picture of the closeSpr variant (a child), else null
    float m_fBackHeight = 0.0f;              // unscaled height of the background
    int m_nLangType = -1;                    // language the OK button was built in
    bool m_bCloseSpr = false;                // the OK-picture variant
    bool m_bActivation = false;              // open
};
