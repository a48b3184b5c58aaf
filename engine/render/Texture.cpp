#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/render/PixelMath.h"

namespace engine {

Texture::Texture(Image image, std::string key) : image_(std::move(image)), key_(std::move(key)) {
    static std::uint64_t nextSerial = 1;
    serial_ = nextSerial++;
    opaque_ = !image_.empty();
    opaqueRuns_.resize(std::size_t(std::max(0, image_.height)));
    visibleSpans_.resize(opaqueRuns_.size());
    for (int y = 0; y < image_.height; ++y) {
        std::uint8_t* row = image_.row(y);
        Run best, current, visible{image_.width, 0};
        for (int x = 0; x < image_.width; ++x) {
            std::uint8_t* t = row + std::size_t(x) * 4;
            const std::uint32_t alpha = pixel::load32(t) >> 24;
            // Opaque and empty texels, most of any picture, need no clamping.
            if (alpha == 0) {
                pixel::store32(t, 0);
                continue;
            }
            if (alpha != 255) {
                t[0] = std::min(t[0], t[3]), t[1] = std::min(t[1], t[3]);
                t[2] = std::min(t[2], t[3]);
            }
            visible.begin = std::min(visible.begin, x), visible.end = x + 1;
            if (alpha == 255) {
                if (current.end != x) current.begin = x;
                current.end = x + 1;
                if (current.end - current.begin > best.end - best.begin) best = current;
            }
        }
        opaqueRuns_[std::size_t(y)] = best;
        visibleSpans_[std::size_t(y)] = visible.begin < visible.end ? visible : Run{};
        opaque_ = opaque_ && best.begin == 0 && best.end == image_.width;
    }
}

Texture* Texture::create(Image image, std::string key) {
    auto* texture = new Texture(std::move(image), std::move(key));
    texture->autorelease();
    return texture;
}

}  // namespace engine
