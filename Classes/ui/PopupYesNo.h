// The question pop-up: a text with Yes and No buttons and a callback for each. Built hidden once by
// its owner and opened any number of times with setInfo.
#pragma once

#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Touch;
class Menu;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class PopupYesNo : public engine::LayerColor {
public:
    static PopupYesNo* create();

    bool initPopupYesNo();
    // Opens with the text and the background scaled vertically by scaleY; switches the scene's
    // registered buttons off. The buttons keep the language they were built in.
    void setInfo(const char* text, float scaleY);
    virtual bool getActivation() const { return m_bActivation; }

    // A targeted registration at -5 that swallows and claims every touch. No owner switches the
    // pop-up's touch on: its buttons are menu items, which take touches ahead of the scene.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // Button sound, scene buttons on, hidden, then the yes or no callback.
    void YesCallback(engine::Ref* sender);
    void NoCallback(engine::Ref* sender);
    // The back key's close: as No.
    void closePopupYesNo();
    // Taken down without an answer: hidden and closed, no sound, no callback, and the scene's
    // buttons left as they are (what opens next decides about them).
    void dismiss();

    engine::Ref* m_pYesTarget = nullptr;             // yes callback's object; null means none
    engine::ObjectSelector m_pfnYesCallback = nullptr; // called with the pop-up
    engine::Ref* m_pNoTarget = nullptr;              // no callback's object; null means none
    engine::ObjectSelector m_pfnNoCallback = nullptr;  // called with the pop-up

    engine::TrueTypeLabel* getLabel() const { return m_pLabel; }
    engine::Menu* getYesMenu() const { return m_pYesMenu; }
    engine::Menu* getNoMenu() const { return m_pNoMenu; }

protected:
    PopupYesNo() = default;

private:
    void answer(engine::Ref* target, engine::ObjectSelector callback);

    engine::Sprite* m_pBackground = nullptr;   // the pop-up's picture (a child)
    engine::Menu* m_pYesMenu = nullptr;        // Yes (a child)
    engine::Menu* m_pNoMenu = nullptr;         // No (a child)
    engine::TrueTypeLabel* m_pLabel = nullptr; // the question (a child)
    float m_fBackHeight = 0.0f;                // unscaled height of the background
    bool m_bActivation = false;                // open
};
