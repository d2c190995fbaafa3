// The game's application object: what the game does at launch and when it leaves or returns to the
// screen.
#pragma once

#include "engine/platform/Application.h"

class GameApplication : public engine::Application {
public:
    GameApplication();
    virtual ~GameApplication();

    // Design size 1136 x 640 with exact fit, statistics on, 1/60 s frames, no depth test, the random
    // seed, the build constants, the interface texts, scene state 0, then the title scene.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
