#include "engine/render/Texture.h"

namespace engine {

Texture::Texture(Image image, std::string key) : image_(std::move(image)), key_(std::move(key)) {
    opaque_ = !image_.empty();
    for (std::size_t i = 3; opaque_ && i < image_.pixels.size(); i += 4)
        opaque_ = image_.pixels[i] == 255;
}

Texture* Texture::create(Image image, std::string key) {
    auto* texture = new Texture(std::move(image), std::move(key));
    texture->autorelease();
    return texture;
}

}  // namespace engine
