/*
 * Works out how long an MP3 or WAV file plays from its headers, without decoding sound.
 * soundDuration picks the reader by the first bytes: the MP3 reader walks from frame to frame and
 * adds up their times, the WAV reader walks the chunks and divides the data size by the byte rate.
 * On failure they return false with error set and leave seconds alone. A file cut short still
 * succeeds with the length of what is there, and cutShort, if the caller passes one, says what is
 * missing; otherwise it is left untouched.
 */
#include "engine/audio/SoundDuration.h"

#include <cstring>
#include <string>

namespace engine {
namespace {

struct FrameHeader {
    int length = 0;   // bytes, header included
    int samples = 0;  // per channel
    int sampleRate = 0;
    int sideInfo = 0;  // bytes of side information after the header
};

// A layer III frame header at `p` (4 bytes available), or false.
bool readFrameHeader(const std::uint8_t* p, FrameHeader& out) {
    static constexpr int kBitrates[2][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},  // MPEG-1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},      // MPEG-2, 2.5
    };
    static constexpr int kRates[3] = {44100, 48000, 32000};
    // The sync mark is eleven set bits: the whole first byte and the top three of the second.
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return false;
    const int version = p[1] >> 3 & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = p[1] >> 1 & 3;    // 1: layer III
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = p[2] >> 2 & 3;
    // These values leave no usable rate or length. The check also keeps rateIndex inside kRates,
    // which has three entries, and the bitrate above zero, so a frame's length is positive and the
    // walk in mp3Duration moves on.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return false;
    }
    const bool mpeg1 = version == 3;
    const bool mono = (p[3] >> 6) == 3;
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
    // MPEG-2 halves the table's rate and 2.5 quarters it: 44100 becomes 22050 or 11025.
    out.sampleRate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    out.samples = mpeg1 ? 1152 : 576;
    // The division rounds down before the padding bit is added: MPEG-1 at 128 kbit/s and 44100 Hz
    // gives 417 bytes, or 418 with padding.
    out.length = (mpeg1 ? 144 : 72) * bitrate / out.sampleRate + (p[2] >> 1 & 1);
    out.sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return true;
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    // Widened before shifting, since a byte of 0x80 or more moved up 24 bits does not fit a signed
    // int.
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

// A Xing/Info frame describes the stream instead of holding sound. Returns
// true for one, with the frames it counts (those after it) and the encoder
// delay and padding of its LAME tag, when it records them.
bool readInfoFrame(const std::uint8_t* frame, const FrameHeader& header, int& delay, int& padding,
                   std::int64_t& frameCount) {
    // The tag follows the header and side information, so in an MPEG-1 stereo frame it starts at
    // byte 36. Offsets are checked against the frame's length only; the caller has made sure that
    // the whole frame lies in the file.
    const int at = 4 + header.sideInfo;
    if (at + 8 > header.length) return false;
    const std::uint8_t* tag = frame + at;
    if (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0) return false;
    const std::uint32_t flags = bigEndian32(tag + 4);
    int lame = at + 8;
    if (flags & 1) {
        // Still an info frame, though it has no room for the count, so the caller must not count
        // it as sound. frameCount keeps its old value.
        if (lame + 4 > header.length) return true;
        frameCount = bigEndian32(frame + lame);
        lame += 4;
    }
    if (flags & 2) lame += 4;    // byte count
    if (flags & 4) lame += 100;  // seek table
    if (flags & 8) lame += 4;    // quality
    if (lame + 24 <= header.length) {
        const std::uint8_t* l = frame + lame;
        if (std::memcmp(l, "LAME", 4) == 0 || std::memcmp(l, "Lavc", 4) == 0 ||
            std::memcmp(l, "Lavf", 4) == 0) {
            // Two 12-bit numbers share three bytes: 24 05 00 in hex gives a delay of 0x240, or
            // 576, and a padding of 0x500, or 1280.
            delay = l[21] << 4 | l[22] >> 4;
            padding = (l[22] & 0x0f) << 8 | l[23];
        }
    }
    return true;
}

}  // namespace

bool mp3Duration(const std::vector<std::uint8_t>& bytes, double& seconds, std::string& error,
                 std::string* cutShort) {
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    // ID3v2 tags may be chained; sizes are 7-bit "syncsafe".
    while (at + 10 <= size && std::memcmp(bytes.data() + at, "ID3", 3) == 0) {
        const std::uint8_t* h = bytes.data() + at;
        const std::size_t tagSize =
            (h[6] & 0x7f) << 21 | (h[7] & 0x7f) << 14 | (h[8] & 0x7f) << 7 | (h[9] & 0x7f);
        // Ten bytes of header, the body, and ten more when the footer flag is set. Size bytes 0 0
        // 2 1 mean 2 * 128 + 1 = 257. A size past the file's end puts the position beyond it, and
        // the loops below then find no frames.
        at += 10 + tagSize + ((h[5] & 0x10) ? 10 : 0);
    }
    // Find the first frame: a header whose successor (or the end) follows.
    FrameHeader header;
    // Sync bits can turn up by chance in other data, hence the look at the successor. If no place
    // qualifies, fewer than four bytes are left and the next loop does not run.
    for (; at + 4 <= size; ++at) {
        if (!readFrameHeader(bytes.data() + at, header)) continue;
        const std::size_t next = at + static_cast<std::size_t>(header.length);
        FrameHeader following;
        if (next == size || (next + 4 <= size && readFrameHeader(bytes.data() + next, following))) {
            break;
        }
    }
    double total = 0;
    // -1 means no count was found, which never exceeds the frames held.
    std::int64_t frames = 0, samples = 0, promisedFrames = -1;
    int firstRate = 0, delay = 0, padding = 0;
    bool first = true;
    std::size_t missingBytes = 0;  // of a last frame that runs past the end
    // The walk ends without error at the first bytes that are no frame header, such as a tag after
    // the sound.
    while (at + 4 <= size && readFrameHeader(bytes.data() + at, header)) {
        if (at + static_cast<std::size_t>(header.length) > size) {
            missingBytes = at + static_cast<std::size_t>(header.length) - size;
            break;
        }
        // Only the first frame is tested. An info frame adds neither time nor samples.
        if (first && readInfoFrame(bytes.data() + at, header, delay, padding, promisedFrames)) {
            first = false;
            at += static_cast<std::size_t>(header.length);
            continue;
        }
        first = false;
        if (firstRate == 0) firstRate = header.sampleRate;
        // Each frame uses its own rate, and bitrate does not matter: 1152 samples at 44100 Hz last
        // about 26 ms.
        total += static_cast<double>(header.samples) / header.sampleRate;
        samples += header.samples;
        ++frames;
        at += static_cast<std::size_t>(header.length);
    }
    if (frames == 0) {
        error = "no MP3 frames";
        return false;
    }
    // A header cut within its own four bytes is a last frame cut short too.
    if (missingBytes == 0 && at < size && size - at < 4 && bytes[at] == 0xff) {
        missingBytes = 4 - (size - at);
    }
    if (cutShort) {
        // Encoders disagree on whether the Info frame counts itself: one
        // frame of slack.
        if (promisedFrames > frames + 1) {
            *cutShort = "cut short: its Info frame counts " + std::to_string(promisedFrames) +
                        " MP3 frames, the file holds " + std::to_string(frames);
        } else if (missingBytes > 0) {
            *cutShort =
                "cut short: its last MP3 frame lacks " + std::to_string(missingBytes) + " bytes";
        }
    }
    seconds = total;
    // Delay and padding are silence added by the encoder: 576 + 1280 samples at 44100 Hz take off
    // about 0.042 s. Values that would use up all the samples are ignored.
    if (delay + padding > 0 && delay + padding < samples) {
        seconds -= static_cast<double>(delay + padding) / firstRate;
    }
    return true;
}

bool wavDuration(const std::vector<std::uint8_t>& bytes, double& seconds, std::string& error,
                 std::string* cutShort) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t remaining = bytes.size() - at - 8;
        std::size_t chunkSize = littleEndian32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The byte rate lies 8 bytes into the chunk's body, so 16 from its start. Leaving here
            // keeps byteRate at 0, which selects the format error below.
            if (chunkSize < 16 || remaining < 16) break;
            byteRate = littleEndian32(chunk + 16);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format has to come before the data, and a rate of 0 cannot be divided by.
            if (byteRate == 0) break;
            if (chunkSize > remaining) {
                // Streaming writers leave the size open; the file's end decides.
                if (cutShort && chunkSize != 0xffffffff) {
                    *cutShort = "cut short: its WAV data chunk promises " +
                                std::to_string(chunkSize) + " bytes, the file holds " +
                                std::to_string(remaining);
                }
                chunkSize = remaining;
            }
            // 88200 bytes at 176400 bytes per second last 0.5 s.
            seconds = static_cast<double>(chunkSize) / byteRate;
            return true;
        }
        // Checked before the step, so a huge size cannot carry the position out of range.
        if (chunkSize > remaining) break;
        // Chunks are padded to even length: a body of 5 bytes moves on by 14.
        at += 8 + chunkSize + (chunkSize & 1);
    }
    error = byteRate == 0 ? "WAV format chunk missing or invalid" : "WAV data chunk missing";
    return false;
}

bool soundDuration(const std::vector<std::uint8_t>& bytes, double& seconds, std::string& error,
                   std::string* cutShort) {
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        return wavDuration(bytes, seconds, error, cutShort);
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        error = "Ogg files are not supported";
        return false;
    }
    // Whatever is neither RIFF nor Ogg is tried as MP3, so an unknown format ends as "no MP3
    // frames".
    return mp3Duration(bytes, seconds, error, cutShort);
}

}  // namespace engine
