#pragma once
// 16-bit PCM WAV files: the format the game's short voices ship in, the input
// of the MP3 encoder, and what the speech synthesiser hands back.
#include <filesystem>

#include "audio/Sound.h"

namespace assetgen::audio {

// Writes `sound` as 16-bit PCM (samples are clamped to [-1, 1]); throws on I/O failure.
void writeWav(const std::filesystem::path& path, const Sound& sound);

// Reads a 16-bit PCM mono or stereo file; throws std::runtime_error naming the
// file and the fault. A data chunk whose declared size runs past the end of the
// file (as streaming writers leave it) is read up to the end of the file.
Sound readWav(const std::filesystem::path& path);

}  // namespace assetgen::audio
