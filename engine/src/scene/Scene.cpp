// The scene root node.
#include "engine/scene/Scene.h"

#include "engine/platform/Director.h"

namespace engine {

// Makes a scene's root node, giving it the director's window size and a centre anchor that is set
// not to count for its position.
Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
