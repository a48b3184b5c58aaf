#pragma once
// A small room reverb (parallel combs into series all-passes, different delay
// lengths per channel for width) that gives the synthesised music some air.
#include "audio/Sound.h"

namespace assetgen::audio {

// Mixes `wet` of reverberated signal into `sound` (mono sounds stay mono).
// With `loop`, the reverb is run over the sound repeated until its tail has
// settled and the last pass is kept, so the tail of the end rings into the
// start and the loop point stays seamless.
void addReverb(Sound& sound, double wet, double roomSeconds, bool loop);

}  // namespace assetgen::audio
