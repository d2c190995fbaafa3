// Layers and their touch registration.
#include "engine/scene/Layer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {

// Provides a window-sized node that can receive touches. The touch settings are plain fields that
// may be changed at any time, but the dispatcher is told about them only while the layer is
// running: onEnter registers, onExit unregisters, and the setters act at once only in between.
Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    // The layer's own origin lands on its position, while the centre anchor still serves scaling
    // and rotation.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (m_touchMode == TouchMode::AllAtOnce) {
        dispatcher->addStandardDelegate(this, m_touchPriority);
    } else {
        dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    }
}

void Layer::unregister() { Director::getInstance()->getTouchDispatcher()->removeDelegate(this); }

// Mode, priority and swallowing are handed over at registration, so a change on a running layer
// takes effect by removing the delegate and adding it again.
void Layer::reregister() {
    if (!m_touchEnabled || !isRunning()) return;
    unregister();
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregister();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == m_touchMode) return;
    m_touchMode = mode;
    reregister();
}

void Layer::setTouchPriority(int priority) {
    if (priority == m_touchPriority) return;
    m_touchPriority = priority;
    reregister();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == m_swallowsTouches) return;
    m_swallowsTouches = swallows;
    reregister();
}

void Layer::onEnter() {
    // Registration comes before Node::onEnter, which brings in the children, so a parent layer
    // registers ahead of its child layers.
    if (m_touchEnabled) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (m_touchEnabled) unregister();
    Node::onExit();
}

} // namespace engine
