// What the message, question and customer pop-ups share: the background picture, the text label
// and where the buttons go when the background is scaled down.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"

namespace engine {
class Menu;
class Node;
class Ref;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class PopupLayout {
public:
    // The priority of the pop-ups' own touch registration (ahead of the scenes' 0, behind menus).
    static constexpr int kPopupTouchPriority = -5;
    // "Source/System/pop-up.png" at the screen's centre; null when the picture is missing.
    static engine::Sprite* addBackground(engine::Node* popup);
    // The text box: arial at `size`, 640 x 400, left-aligned, centred vertically, at the centre.
    static engine::TrueTypeLabel* addLabel(engine::Node* popup, float size, const engine::Color3B& color);
    // A menu of one image item (normal and pressed pictures) at (x, 100), z 1, calling `action` on
    // the pop-up; an empty menu when the pictures are missing.
    static engine::Menu* addButton(engine::Node* popup, const std::string& image, const std::string& pressed, float x,
                                   engine::ObjectSelector action);
    // What every close does: the button sound, the scene's buttons on, the pop-up hidden and marked
    // closed, then the owner's callback (with the pop-up as sender), the pop-up kept alive meanwhile.
    static void close(engine::Node* popup, bool& activation, engine::Ref* target, engine::ObjectSelector callback);
    // The y of the buttons for a background scaled by scaleY: up by half the height lost.
    static float buttonY(float scaleY, float backgroundHeight) {
        return 100.0f + (1.0f - scaleY) * backgroundHeight * 0.5f;
    }
};
