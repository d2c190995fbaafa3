// The desktop host's cloud save: no screen of the game starts one (the cloud service does on the
// device), so the host asks for it by name. The save is the option pop-up's own: its blob writer,
// then "JNIGoogleSave", whose answer the pop-up's progress check reports as on the device.
#pragma once

class PopupOption;

namespace engine {
class Node;
}

class HostCloud {
public:
    // The first option pop-up in the tree under `root` (depth first), null when there is none.
    static PopupOption* findOptionPopup(engine::Node* root);
    // On the game thread: the running scene's option pop-up writes its blob and sends it to Java.
    // False, with a log line, when the running scene has no option pop-up built (it is built at the
    // first press of a map screen's option button, and only then runs the progress check).
    static bool save();
};
