#pragma once
// Sprite-sheet atlases: pictures are trimmed to their ink, packed on shelves
// into one texture and described by an XML property list the engine reads
// (format 2: frame, offset, rotated, sourceSize per frame), written with the
// engine's own property-list writer.
#include <filesystem>
#include <string>
#include <vector>

#include "common/Picture.h"

namespace assetgen {

struct AtlasFrame {
    std::string name;  // frame name, e.g. "1.png"
    Picture picture;   // untrimmed picture; its size becomes sourceSize
};

struct PackedFrame {
    std::string name;
    int x, y, width, height;  // trimmed rectangle in the texture, origin top-left
    double offsetX, offsetY;  // trimmed centre minus untrimmed centre, y up
    int sourceWidth, sourceHeight;
};

// Writes `plistFile` and, beside it, the texture `textureFile` (a file name
// in the same folder). The returned frames are in the given order; throws on
// write failure.
std::vector<PackedFrame> writeAtlas(const std::vector<AtlasFrame>& frames,
                                    const std::filesystem::path& plistFile,
                                    const std::string& textureFile);

// The property list text for already packed frames.
std::string atlasPlist(const std::vector<PackedFrame>& frames, const std::string& textureFile,
                       int textureWidth, int textureHeight);

}  // namespace assetgen
