// The desktop host's cloud save through the running map screen's option pop-up.
#include "app/HostCloud.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "ui/PopupOption.h"

// Searches the running scene for the option pop-up and starts the save on it. A node is tested
// before its children and the first match ends the search; a null root gives null, so having no
// running scene ends in the same logged refusal.
PopupOption* HostCloud::findOptionPopup(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* popup = dynamic_cast<PopupOption*>(root)) return popup;
    for (engine::Node* child : root->getChildren()) {
        if (PopupOption* popup = findOptionPopup(child)) return popup;
    }
    return nullptr;
}

bool HostCloud::save() {
    PopupOption* popup = findOptionPopup(engine::Director::getInstance()->getRunningScene());
    if (!popup) {
        engine::log("HostCloud: no option pop-up on the running scene: no cloud save");
        return false;
    }
    engine::log("HostCloud: cloud save");
    popup->gogoSave(nullptr);
    // True means the save was started, not that it succeeded.
    return true;
}
