// The fade through a colour between two scenes.
#include "engine/scene/TransitionFade.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/LayerColor.h"

namespace engine {

// Changes scenes behind a layer of plain colour. startEffect puts the layer on top at zero opacity
// and runs one sequence on it: fade in, switch the scene drawn from the outgoing to the incoming
// one, fade out, then finish.
TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (!transition->initWithDuration(duration, scene, color)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    m_color = color;
    return true;
}

void TransitionFade::startEffect() {
    m_layer = LayerColor::create(Color4B(m_color.r, m_color.g, m_color.b, 0));
    addChild(m_layer, 0);
    // Each fade takes half the time, so the switch falls where the colour covers most. With a
    // duration of 2, the scenes change at 1 and finish runs at 2.
    const float half = getDuration() / 2.0f;
    // Callbacks target the transition itself, which the director holds until the change completes.
    m_layer->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
                                        FadeOut::create(half), CallFunc::create([this] { finish(); })));
}

} // namespace engine
