// Makes the pause and result pop-ups of each battle scene.
#include "battle/IngamePopups.h"

#include "battle/PopupIngameOption.h"
#include "battle/PopupIngameResult.h"

IngamePopups* IngamePopups::getInstance() {
    static IngamePopups instance;
    return &instance;
}

IngameOptionPopup* IngamePopups::createOptionPopup(IngameScene* scene) { return PopupIngameOption::create(scene); }

IngameResultPopup* IngamePopups::createResultPopup(IngameScene*) { return PopupIngameResult::create(); }
