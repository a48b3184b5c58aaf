#pragma once
// Sound on this host: SDL2_mixer behind the engine's AudioEngine, or, with
// no audio device, one warning line and the silent simulated backend, so
// the game runs the same without sound. Opening a device can take tens of
// milliseconds, so the game starts on the silent backend and the mixer
// takes over after the first frame is shown.
namespace hosts::desktop {

// True when the mixer plays; it goes on with the music the silent backend
// was playing (the same track, looping or not, paused or not). Without a
// device the silent backend stays. Call after SDL_Init; the backend closes
// its device when replaced (uninstallAudio), which must happen before
// SDL_Quit.
bool installAudio();
void uninstallAudio();

}  // namespace hosts::desktop
