// The battle scene's own pause and result pop-ups, made through the scene's pop-up seam. The
// application installs them (IngameScene::setPopups) at launch.
#pragma once

#include "battle/IngameSceneHooks.h"

class IngamePopups : public IngameScenePopups {
public:
    static IngamePopups* getInstance();
    IngameOptionPopup* createOptionPopup(IngameScene* scene) override;
    IngameResultPopup* createResultPopup(IngameScene* scene) override;
};
