// What the message, question and customer pop-ups share: the background picture, the text label
// and where the buttons go when the background is scaled down.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
class TrueTypeLabel;
} // namespace engine

class PopupLayout {
public:
    // "Source/System/pop-up.png" at the screen's centre; null when the picture is missing.
    static engine::Sprite* addBackground(engine::Node* popup);
    // The text box: arial at `size`, 640 x 400, left-aligned, centred vertically, at the centre.
    static engine::TrueTypeLabel* addLabel(engine::Node* popup, float size, const engine::Color3B& color);
    // The y of the buttons for a background scaled by scaleY: up by half the height lost.
    static float buttonY(float scaleY, float backgroundHeight) {
        return 100.0f + (1.0f - scaleY) * backgroundHeight * 0.5f;
    }
};
