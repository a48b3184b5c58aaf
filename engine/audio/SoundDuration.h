#pragma once
// How long an encoded sound plays, read from its headers without decoding
// it, so the simulated audio backend can end a narration when the real one
// would. MP3 (MPEG-1, 2 and 2.5 layer III) and WAV (RIFF, any format whose
// header gives a byte rate).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Each reader also tells, through `cutShort` when given, whether the file
// holds less than its headers promise (a copy cut short): "" for a whole
// file, else what is missing. What is there still has a length and plays,
// so this is no failure; every backend asks here, so they agree on it.

// MP3: counts the frames after any ID3v2 tag, leaving out a Xing/Info
// header frame, and takes off the encoder delay and padding a LAME tag
// records. False when no frame is found. Cut short: fewer frames than the
// Info frame counts, or a last frame that runs past the end. A file cut
// exactly between frames and without an Info frame cannot tell.
bool mp3Duration(const std::vector<std::uint8_t>& bytes, double& seconds, std::string& error,
                 std::string* cutShort = nullptr);
// WAV: data chunk size over the format's byte rate. Cut short: a data chunk
// larger than the bytes left, unless its size is the streaming writers'
// "unknown" (0xffffffff), when the file's end decides.
bool wavDuration(const std::vector<std::uint8_t>& bytes, double& seconds, std::string& error,
                 std::string* cutShort = nullptr);
// Chooses by content: RIFF/WAVE, else MP3; an empty file is neither.
bool soundDuration(const std::vector<std::uint8_t>& bytes, double& seconds, std::string& error,
                   std::string* cutShort = nullptr);

}  // namespace engine
