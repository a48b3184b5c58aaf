#pragma once
// The two design sizes the pictures are made for: phones (1136 × 640, the
// resource root) and the iPad (1024 × 768, the "ipadHD" folder the game
// searches first there).
#include <cairo.h>

#include <functional>
#include <string>

#include "Generator.h"

namespace assetgen::interface {

struct Design {
    int width;
    int height;
    const char* folder;  // prefix under the resource root, "" or "ipadHD/"
};

inline constexpr Design kPhone{1136, 640, ""};
inline constexpr Design kPad{1024, 768, "ipadHD/"};

using Painter = std::function<void(cairo_t* cr, int width, int height)>;

// Paints a picture of exactly one design size and saves it under the design's folder.
void savePicture(const Context& context, const Design& design, const std::string& path,
                 const Painter& paint);

// The same for both designs.
void saveForBothDesigns(const Context& context, const std::string& path, const Painter& paint);

// Paints a picture of w × h and saves it at `path` under the root.
void savePicture(const Context& context, const std::string& path, int width, int height,
                 const Painter& paint);

}  // namespace assetgen::interface
