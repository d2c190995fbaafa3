// The customer-support pop-up: a text with two captioned buttons. Built as a member of the option
// pop-up; nothing in the game opens it.
#pragma once

#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Touch;
class Menu;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class PopupCustomer : public engine::LayerColor {
public:
    static PopupCustomer* create();

    bool initPopupCustomer();
    // Opens as the question pop-up does and refreshes both captions.
    void setInfo(const char* text, float scaleY);
    virtual bool getActivation() const { return m_bActivation; }

    // A targeted registration at -5 that swallows and claims every touch. No owner switches the
    // pop-up's touch on: its buttons are menu items, which take touches ahead of the scene.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // Left button (first callback) and right button (second callback); the close is the left one.
    void YesCallback(engine::Ref* sender);
    void NoCallback(engine::Ref* sender);
    void closePopupCustomer();

    engine::Ref* m_pFirstTarget = nullptr;             // left button's object; null means none
    engine::ObjectSelector m_pfnFirstCallback = nullptr; // called with the pop-up
    engine::Ref* m_pSecondTarget = nullptr;            // right button's object; null means none
    engine::ObjectSelector m_pfnSecondCallback = nullptr; // called with the pop-up

protected:
    PopupCustomer() = default;

private:
    void answer(engine::Ref* target, engine::ObjectSelector callback);

    engine::Sprite* m_pBackground = nullptr;     // the pop-up's picture (a child)
    engine::TrueTypeLabel* m_pLabel = nullptr;   // the text (a child)
    engine::Menu* m_pLeftMenu = nullptr;         // left button (a child)
    engine::TrueTypeLabel* m_pLeftCaption = nullptr;  // its caption, text 38
    engine::Menu* m_pRightMenu = nullptr;        // right button (a child)
    engine::TrueTypeLabel* m_pRightCaption = nullptr; // its caption, text 37
    float m_fBackHeight = 0.0f;                  // unscaled height of the background
    bool m_bActivation = false;                  // open
};
