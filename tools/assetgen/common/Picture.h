#pragma once
// A transparent ARGB32 drawing surface with its cairo context, written out as
// PNG (common/PngFile.h), so equal drawings give equal files.
#include <cairo.h>

#include <filesystem>

#include "common/Palette.h"

namespace assetgen {

class Picture {
public:
    // A fully transparent picture; throws std::runtime_error when cairo fails.
    Picture(int width, int height);
    ~Picture();
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Premultiplied alpha of texel (x, y), 0 outside the picture.
    int alphaAt(int x, int y) const;

    // Writes the picture as PNG, creating the folders; throws on failure.
    void save(const std::filesystem::path& file) const;
    // The same for a picture drawn in `colour` alone, written as a palette
    // PNG about half the size (common/PngFile.h).
    void saveInOneColour(const std::filesystem::path& file, Rgb colour) const;

private:
    void release();

    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace assetgen
