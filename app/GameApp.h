#pragma once
// The application object: configures the engine once at launch, shows the
// first screen for the profile, and goes to and comes back from the
// background.
#include "engine/platform/Application.h"

class GameApp : public engine::Application {
public:
    GameApp() = default;

    bool applicationDidFinishLaunching() override;
    // Pauses the music and stops the frame loop, remembering what was
    // running so the return to the foreground restores exactly that.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop. An engine that a pause overlay had paused
    // stays paused and music the game had paused stays paused: resuming them
    // here would run the clock under a "paused" screen.
    void applicationWillEnterForeground() override;

private:
    bool inBackground_ = false;
    bool musicWasPlaying_ = false;
    bool engineWasPaused_ = false;
};
