/*
 * Ties a cairo surface and its context into one movable owner, with texel reading and PNG writing
 * on top. Destruction, move assignment and a failed construction all free the pair through
 * release(), which nulls both handles so that a second call does nothing.
 */
#include "common/Picture.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "common/PngFile.h"

namespace assetgen {

Picture::Picture(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) throw std::runtime_error("picture size must be positive");
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        // No destructor runs when a constructor throws, so the handles are freed here.
        release();
        throw std::runtime_error("cairo could not create a picture");
    }
}

Picture::~Picture() { release(); }

// The source keeps its size but loses both handles, so its destructor frees nothing.
Picture::Picture(Picture&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        release();
        width_ = other.width_;
        height_ = other.height_;
        surface_ = std::exchange(other.surface_, nullptr);
        cr_ = std::exchange(other.cr_, nullptr);
    }
    return *this;
}

void Picture::release() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
}

int Picture::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Completes pending drawing before the memory is read directly.
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t texel;
    std::memcpy(&texel, row + 4 * x, 4);
    // An ARGB32 texel is a native-endian word with alpha on top: 0x80400000 gives 128 on any byte
    // order.
    return static_cast<int>(texel >> 24);
}

void Picture::save(const std::filesystem::path& file) const {
    std::filesystem::create_directories(file.parent_path());
    writePng(surface_, file);
}

void Picture::saveInOneColour(const std::filesystem::path& file, Rgb colour) const {
    std::filesystem::create_directories(file.parent_path());
    writeOneColourPng(surface_, colour, file);
}

}  // namespace assetgen
