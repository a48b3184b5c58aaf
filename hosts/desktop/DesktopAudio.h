#pragma once
// Sound on this host: SDL2_mixer behind the engine's AudioEngine, or, with
// no audio device, one warning line and the silent simulated backend, so
// the game runs the same without sound.
namespace hosts::desktop {

// True when the mixer plays. Call after SDL_Init; the backend closes its
// device when replaced (uninstallAudio), which must happen before SDL_Quit.
bool installAudio();
void uninstallAudio();

}  // namespace hosts::desktop
