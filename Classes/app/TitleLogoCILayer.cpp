// The title's white layer.
#include "app/TitleLogoCILayer.h"

#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"

// Creation has two steps: create() makes a plain autoreleased layer, and initTitleLogoCILayer()
// later colours it and starts the timed callback. The delay therefore belongs to the second call,
// not to create().
TitleLogoCILayer* TitleLogoCILayer::create() {
    TitleLogoCILayer* layer = new TitleLogoCILayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool TitleLogoCILayer::initTitleLogoCILayer(engine::Ref* target, engine::NodeSelector callback) {
    if (!initWithColor(engine::Color4B(255, 255, 255, 255))) return false;
    runAction(engine::Sequence::create(engine::DelayTime::create(kShowSeconds), engine::CallFuncN::create(target, callback)));
    return true;
}
