/*
 * Loads files from the resource directory and measures them: picture dimensions, sound durations
 * and loudness, and atlas rectangles. The byte-level readers take a file's whole contents as a
 * string and work by offsets into it, so a caller loads the bytes with readResource first, while
 * readAtlas loads its text by name. Both WAV readers rest on one chunk walk that finds the samples
 * and their byte rate. No state is kept between calls; input that fails a check comes back as an
 * empty optional, and readAtlas also gives a reason.
 */
#include "ResourceTree.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/io/PropertyList.h"

namespace bimo::assets {
namespace {

// The caller makes sure that at + 3 lies inside s. Each byte passes through uint8_t first, because
// a signed char holding 0xff would widen to 0xffffffff and swamp the higher bytes.
std::uint32_t bigEndian32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) |
           (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}
// Starts from the last byte, the most significant: 40 1f 00 00 gives 0x1f40, or 8000.
std::uint32_t littleEndian(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(s[at + i]);
    return v;
}

// "{a,b}" or "{{a,b},{c,d}}": the integers in order.
std::vector<int> numbersIn(const std::string& text) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '-' || std::isdigit(static_cast<unsigned char>(text[i]))) {
            std::size_t used = 0;
            // stod reports how much it consumed, so a fraction is skipped along with its number:
            // "12.5" adds 12, and its 5 does not become a second entry.
            out.push_back(static_cast<int>(std::stod(text.substr(i), &used)));
            i += used;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

std::filesystem::path resourceRoot() { return BIMO_RESOURCE_DIR; }

// An absolute name replaces the root instead of being appended to it, as path's operator/ does.
std::filesystem::path resourcePath(const std::string& name) { return resourceRoot() / name; }

std::optional<std::string> readResource(const std::string& name) {
    std::ifstream file(resourcePath(name), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::optional<PixelSize> pngSize(const std::string& bytes) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes cover the signature (8), the chunk's length and type (8), and the width and height
    // (8). The size test comes first, since compare throws when its start lies beyond the end.
    if (bytes.size() < 24 || bytes.compare(0, 8, signature, 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    return PixelSize{static_cast<int>(bigEndian32(bytes, 16)),
                     static_cast<int>(bigEndian32(bytes, 20))};
}

std::optional<double> mp3Seconds(const std::string& bytes) {
    static const int mpeg1Rates[] = {0,   32,  40,  48,  56,  64,  80, 96,
                                     112, 128, 160, 192, 224, 256, 320};
    static const int mpeg2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int sampleRates[3][3] = {
        {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    std::size_t at = 0;
    if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0) {
        // The tag size holds seven bits per byte, hence shifts by 7: bytes 0 0 2 1 mean 257. It
        // leaves out the tag's own ten-byte header, which is added below.
        const std::size_t size = (std::size_t(bytes[6] & 0x7f) << 21) |
                                 (std::size_t(bytes[7] & 0x7f) << 14) |
                                 (std::size_t(bytes[8] & 0x7f) << 7) | std::size_t(bytes[9] & 0x7f);
        at = 10 + size;
    }
    double seconds = 0;
    int frames = 0;
    const std::size_t first = at;
    while (at + 4 <= bytes.size()) {
        const std::uint32_t h = bigEndian32(bytes, at);
        if ((h >> 21) != 0x7ff) return std::nullopt;  // lost sync: a broken stream
        const int version = (h >> 19) & 3;            // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        const int layer = (h >> 17) & 3;              // 1 = Layer III
        const int bitrateIndex = (h >> 12) & 15;
        const int rateIndex = (h >> 10) & 3;
        const int padding = (h >> 9) & 1;
        // Besides refusing reserved values and other layers, this keeps the lookups below in
        // range: the bitrate tables end at index 14 and each sample rate row at index 2.
        if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
            return std::nullopt;
        const bool mpeg1 = version == 3;
        const int kbps = mpeg1 ? mpeg1Rates[bitrateIndex] : mpeg2Rates[bitrateIndex];
        const int rate = sampleRates[mpeg1 ? 0 : version == 2 ? 1 : 2][rateIndex];
        const int samples = mpeg1 ? 1152 : 576;
        // MPEG-1 at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 after integer
        // division, 418 with padding. The next header is read exactly that far on.
        const std::size_t length =
            static_cast<std::size_t>(samples / 8 * kbps * 1000 / rate + padding);
        // An encoder's Info (or Xing) frame, first in the stream, holds no sound.
        const std::string_view frame = std::string_view(bytes).substr(at, length);
        const bool info =
            at == first && (frame.find("Info") != frame.npos || frame.find("Xing") != frame.npos);
        // Counting frames apart from the time lets a stream with nothing but an Info frame end as
        // empty, not as zero seconds.
        if (!info) {
            seconds += static_cast<double>(samples) / rate;
            ++frames;
        }
        at += length;
    }
    if (frames == 0) return std::nullopt;
    return seconds;
}

namespace {

struct WavData {
    std::uint32_t byteRate = 0;
    std::size_t offset = 0, size = 0;
};

// Walks the chunks after the 12-byte RIFF header, skipping those it does not know, until it
// reaches the samples. A returned byteRate is never zero, so callers may divide by it.
std::optional<WavData> wavData(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = littleEndian(bytes, at + 4, 4);
        if (id == "fmt " && at + 8 + 16 <= bytes.size()) {
            if (littleEndian(bytes, at + 8, 2) != 1 || littleEndian(bytes, at + 22, 2) != 16)
                return std::nullopt;
            byteRate = littleEndian(bytes, at + 16, 4);
        } else if (id == "data") {
            // The format chunk has to come before the data; a zero byteRate here means that none
            // has been read yet.
            if (byteRate == 0 || at + 8 + size > bytes.size()) return std::nullopt;
            return WavData{byteRate, at + 8, size};
        }
        // Chunks are padded to an even length, and the stored size leaves the pad byte out: a size
        // of 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> wavSeconds(const std::string& bytes) {
    const auto data = wavData(bytes);
    if (!data) return std::nullopt;
    return static_cast<double>(data->size) / data->byteRate;
}

std::optional<double> wavPeak(const std::string& bytes) {
    const auto data = wavData(bytes);
    if (!data) return std::nullopt;
    int loudest = 0;
    // Testing i + 1 ignores an odd last byte and copes with a size of zero, where size - 1 would
    // wrap around.
    for (std::size_t i = 0; i + 1 < data->size; i += 2) {
        const auto sample = static_cast<std::int16_t>(littleEndian(bytes, data->offset + i, 2));
        // Widened to int before abs, because 32768 does not fit in 16 bits. A sample of -32768
        // therefore gives a peak of exactly 1.
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest / 32768.0;
}

std::optional<AtlasInfo> readAtlas(const std::string& plistName, std::string& error) {
    const auto text = readResource(plistName);
    if (!text) {
        error = "missing";
        return std::nullopt;
    }
    engine::PlistValue root;
    if (!engine::parsePropertyList(*text, root, error)) return std::nullopt;
    const engine::PlistValue* frames = root.find("frames");
    const engine::PlistValue* metadata = root.find("metadata");
    if (!frames || !metadata || !metadata->find("textureFileName") || !metadata->find("size")) {
        error = "no frames or metadata";
        return std::nullopt;
    }
    AtlasInfo atlas;
    atlas.textureFileName = metadata->find("textureFileName")->asString();
    const auto size = numbersIn(metadata->find("size")->asString());
    if (size.size() != 2) {
        error = "bad texture size";
        return std::nullopt;
    }
    atlas.textureSize = {size[0], size[1]};
    for (const auto& [name, frame] : frames->dict) {
        const engine::PlistValue* rect = frame.find("frame");
        const engine::PlistValue* source = frame.find("sourceSize");
        // A missing entry becomes an empty list, so the count check below catches both absent and
        // malformed values. One such frame rejects the whole atlas.
        const auto r = rect ? numbersIn(rect->asString()) : std::vector<int>{};
        const auto s = source ? numbersIn(source->asString()) : std::vector<int>{};
        if (r.size() != 4 || s.size() != 2) {
            error = "frame " + name + " lacks its rectangle or source size";
            return std::nullopt;
        }
        atlas.frames[name] = {r[0], r[1], r[2], r[3], s[0], s[1]};
    }
    return atlas;
}

}  // namespace bimo::assets
