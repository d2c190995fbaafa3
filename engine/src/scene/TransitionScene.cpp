// The scene change carried by a transition: the director begins and completes it, the subclass
// runs its effect in between.
#include "engine/scene/TransitionScene.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {

TransitionScene::~TransitionScene() {
    // A transition dropped before its end (the director ended mid-change) leaves no scene behind
    // in a half-entered state and no dispatcher suspended.
    if (m_begun && !m_completed) Director::getInstance()->getTouchDispatcher()->setSuspended(false);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        log("TransitionScene: no scene to change to");
        return false;
    }
    if (!Scene::init()) return false;
    m_duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    m_inScene = scene;
    return true;
}

void TransitionScene::begin(Scene* outgoing) {
    if (m_begun) return;
    m_begun = true;
    m_outScene = outgoing;
    Director::getInstance()->getTouchDispatcher()->setSuspended(true);
    if (m_outScene) {
        m_outScene->onExitTransitionDidStart();
        m_outScene->onExit();
    }
    m_inScene->onEnter();
    onEnter();
    startEffect();
}

void TransitionScene::hideOutShowIn() {
    m_showingIn = true;
}

void TransitionScene::complete() {
    if (m_completed) return;
    m_completed = true;
    if (!m_begun) return;
    onExit();
    cleanup();
    if (m_outScene) {
        RefPtr<Scene> out = std::move(m_outScene);
        out->cleanup();
    }
    Director::getInstance()->getTouchDispatcher()->setSuspended(false);
    m_inScene->onEnterTransitionDidFinish();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (m_showingIn) {
        m_inScene->visit(renderer, parentToWorld);
    } else if (m_outScene) {
        m_outScene->visit(renderer, parentToWorld);
    }
    // The transition's own children (the fade colour) draw on top.
    Scene::visit(renderer, parentToWorld);
}

} // namespace engine
