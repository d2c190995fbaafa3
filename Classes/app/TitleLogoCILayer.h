// The title's white full-screen layer: after 3.5 s it calls its owner back.
#pragma once

#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"

class TitleLogoCILayer : public engine::LayerColor {
public:
    static constexpr float kShowSeconds = 3.5f;

    static TitleLogoCILayer* create();
    // Opaque white over the whole screen, then after 3.5 s the callback on the target with this
    // layer as argument.
    bool initTitleLogoCILayer(engine::Ref* target, engine::NodeSelector callback);

protected:
    TitleLogoCILayer() = default;
};
