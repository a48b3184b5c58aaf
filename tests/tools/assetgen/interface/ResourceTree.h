#pragma once
// Reading the generated resource tree the way the game relies on it: picture
// sizes from PNG headers, sound lengths from MP3 frame headers or WAV data,
// atlas frames from their property lists.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace bimo::assets {

std::filesystem::path resourceRoot();
std::filesystem::path resourcePath(const std::string& name);
std::optional<std::string> readResource(const std::string& name);

struct PixelSize {
    int width = 0;
    int height = 0;
};
// Size from the PNG signature and IHDR chunk; empty for anything else.
std::optional<PixelSize> pngSize(const std::string& bytes);

// Seconds of audio in an MPEG-1/2/2.5 Layer III stream counted frame by frame
// (an ID3v2 tag in front and the encoder's Info frame are skipped); empty when a frame header is
// broken or there is no frame at all.
std::optional<double> mp3Seconds(const std::string& bytes);

// Seconds of a 16-bit PCM WAV file; empty when it is not one.
std::optional<double> wavSeconds(const std::string& bytes);
// The loudest sample of a 16-bit PCM WAV file, 0..1; empty when it is not one.
std::optional<double> wavPeak(const std::string& bytes);

struct AtlasFrameInfo {
    int x = 0, y = 0, width = 0, height = 0;
    int sourceWidth = 0, sourceHeight = 0;
};
struct AtlasInfo {
    std::string textureFileName;
    PixelSize textureSize;
    std::map<std::string, AtlasFrameInfo> frames;
};
// Parsed with the engine's property-list reader; empty with `error` set on failure.
std::optional<AtlasInfo> readAtlas(const std::string& plistName, std::string& error);

}  // namespace bimo::assets
