#pragma once
// An image the compositor can sample. Immutable once created.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

namespace engine {

class Texture : public Ref {
public:
    // Takes the pixels over; returns an autoreleased texture.
    static Texture* create(Image image, std::string key = {});

    const Image& image() const { return image_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    // Size in design units (one texel is one unit).
    Size contentSize() const { return {float(image_.width), float(image_.height)}; }
    // The resource path or cache key it was registered under, for lookups by picture.
    const std::string& key() const { return key_; }
    // True when every texel is fully opaque; lets the compositor copy rows.
    bool opaque() const { return opaque_; }

private:
    Texture(Image image, std::string key);
    Image image_;
    std::string key_;
    bool opaque_ = false;
};

}  // namespace engine
