#pragma once
// How long an encoded sound plays, read from its headers without decoding
// it, so the simulated audio backend can end a narration when the real one
// would. MP3 (MPEG-1, 2 and 2.5 layer III) and WAV (RIFF, any format whose
// header gives a byte rate).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// MP3: counts the frames after any ID3v2 tag, leaving out a Xing/Info
// header frame, and takes off the encoder delay and padding a LAME tag
// records. False when no frame is found.
bool mp3Duration(const std::vector<std::uint8_t>& bytes, double& seconds, std::string& error);
// WAV: data chunk size over the format's byte rate.
bool wavDuration(const std::vector<std::uint8_t>& bytes, double& seconds, std::string& error);
// Chooses by content: RIFF/WAVE, else MP3.
bool soundDuration(const std::vector<std::uint8_t>& bytes, double& seconds, std::string& error);

}  // namespace engine
