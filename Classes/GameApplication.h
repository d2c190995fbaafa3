// The game's application object: what the game does at launch and when it leaves or returns to the
// screen.
#pragma once

#include "engine/platform/Application.h"

class GameApplication : public engine::Application {
public:
    GameApplication();
    virtual ~GameApplication();

    // Design size 1136 x 640 with exact fit, 1/60 s frames, no depth test, then the first scene.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
