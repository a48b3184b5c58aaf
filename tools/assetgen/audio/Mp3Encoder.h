#pragma once
// MP3 output through Debian's lame. The files carry no Xing/LAME info frame,
// so every frame header is plain and the same input always gives the same bytes.
#include <filesystem>

#include "audio/Sound.h"

namespace assetgen::audio {

// Encodes `sound` at a constant `kbps` into `out` (parent folders are created).
// Throws std::runtime_error when lame fails.
void encodeMp3(const Sound& sound, const std::filesystem::path& out, int kbps);

// A scratch folder of this process for intermediate files, created on first use.
std::filesystem::path scratchDirectory();

}  // namespace assetgen::audio
