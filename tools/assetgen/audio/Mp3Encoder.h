#pragma once
// MP3 output through Debian's lame. Each file starts with lame's Xing frame,
// whose LAME tag records the encoder's delay and padding: decoders that read
// it (mpg123 under SDL2_mixer, browsers, SoundDuration.h) give back exactly
// the samples encoded, so a loop joins itself without the silence the
// encoder adds at both ends. The same input always gives the same bytes.
#include <filesystem>

#include "audio/Sound.h"

namespace assetgen::audio {

// Encodes `sound` at a constant `kbps` into `out` (parent folders are created).
// Throws std::runtime_error when lame fails.
void encodeMp3(const Sound& sound, const std::filesystem::path& out, int kbps);

// A scratch folder of this process for intermediate files, created on first use.
std::filesystem::path scratchDirectory();

}  // namespace assetgen::audio
