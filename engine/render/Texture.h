#pragma once
// An image the compositor can sample. Immutable once created. Colour channels
// above alpha (not valid premultiplied texels) are lowered to alpha on creation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

namespace engine {

class Texture : public Ref {
public:
    struct Run {
        int begin = 0, end = 0;
    };
    // The pixels with what the compositor knows of each row; shared by the
    // textures made from one decoded picture, never changed once made.
    struct Pixels {
        Image image;
        bool opaque = false;
        std::vector<Run> opaqueRuns, visibleSpans;
        // When every texel is white at some opacity (colour equal to alpha,
        // as in a glow or a spark), its alphas, one byte a texel, framed by a
        // clear texel on every side (rows of width + 2): the filter then
        // weighs one channel for all four, and reads the taps beyond the
        // picture's edges without a check. Empty otherwise.
        std::vector<std::uint8_t> whiteAlphas;
        // Distinct for every picture made ready: the textures that show the
        // same pixels draw the same, whichever of them a frame uses.
        std::uint64_t serial = 0;
    };

    // Pixels made ready for the compositor a band of rows at a time (what
    // create(Image) does at once), for work spread over the time between
    // frames.
    class PixelsBuilder {
    public:
        explicit PixelsBuilder(Image image);
        // Examines up to `rows` more rows; true once every row is.
        bool examine(int rows);
        int width() const { return pixels_->image.width; }
        std::shared_ptr<const Pixels> take();

    private:
        std::shared_ptr<Pixels> pixels_;
        int examined_ = 0;
        bool white_ = true;
    };

    // Takes the pixels over; returns an autoreleased texture.
    static Texture* create(Image image, std::string key = {});
    // A texture of its own (its own serial and key) showing `pixels`, which
    // are not copied; autoreleased.
    static Texture* create(std::shared_ptr<const Pixels> pixels, std::string key);
    ~Texture() override;

    const Image& image() const { return pixels_->image; }
    int width() const { return image().width; }
    int height() const { return image().height; }
    // Size in design units (one texel is one unit).
    Size contentSize() const { return {float(width()), float(height())}; }
    // The resource path or cache key it was registered under, for lookups by picture.
    const std::string& key() const { return key_; }
    // True when every texel is fully opaque; lets the compositor copy rows.
    bool opaque() const { return pixels_->opaque; }
    // Per texel row, the longest run [begin, end) of fully opaque texels
    // (begin == end when there is none): copied without blending, and hiding
    // whatever lies beneath.
    const std::vector<Run>& opaqueRuns() const { return pixels_->opaqueRuns; }
    // Per texel row, the columns [begin, end) outside which every texel is
    // transparent (begin == end for an empty row): drawing skips the rest.
    const std::vector<Run>& visibleSpans() const { return pixels_->visibleSpans; }
    // The framed alphas of a picture of white alone (see Pixels), or null.
    const std::uint8_t* whiteAlphas() const {
        return pixels_->whiteAlphas.empty() ? nullptr : pixels_->whiteAlphas.data();
    }
    const std::shared_ptr<const Pixels>& pixels() const { return pixels_; }
    // Distinct for every texture of the process, so derived pictures can be cached.
    std::uint64_t serial() const { return serial_; }

private:
    Texture(std::shared_ptr<const Pixels> pixels, std::string key);
    std::shared_ptr<const Pixels> pixels_;
    std::string key_;
    std::uint64_t serial_ = 0;
};

}  // namespace engine
