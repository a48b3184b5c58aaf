#pragma once
// An image the compositor can sample. Immutable once created. Colour channels
// above alpha (not valid premultiplied texels) are lowered to alpha on creation.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

namespace engine {

class Texture : public Ref {
public:
    // Takes the pixels over; returns an autoreleased texture.
    static Texture* create(Image image, std::string key = {});
    ~Texture() override;

    const Image& image() const { return image_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    // Size in design units (one texel is one unit).
    Size contentSize() const { return {float(image_.width), float(image_.height)}; }
    // The resource path or cache key it was registered under, for lookups by picture.
    const std::string& key() const { return key_; }
    // True when every texel is fully opaque; lets the compositor copy rows.
    bool opaque() const { return opaque_; }
    // Per texel row, the longest run [begin, end) of fully opaque texels
    // (begin == end when there is none): copied without blending, and hiding
    // whatever lies beneath.
    struct Run {
        int begin = 0, end = 0;
    };
    const std::vector<Run>& opaqueRuns() const { return opaqueRuns_; }
    // Per texel row, the columns [begin, end) outside which every texel is
    // transparent (begin == end for an empty row): drawing skips the rest.
    const std::vector<Run>& visibleSpans() const { return visibleSpans_; }
    // Distinct for every texture of the process, so derived pictures can be cached.
    std::uint64_t serial() const { return serial_; }

private:
    Texture(Image image, std::string key);
    Image image_;
    std::string key_;
    bool opaque_ = false;
    std::vector<Run> opaqueRuns_;
    std::vector<Run> visibleSpans_;
    std::uint64_t serial_ = 0;
};

}  // namespace engine
