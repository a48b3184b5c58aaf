#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/render/PixelMath.h"
#include "engine/render/StampCache.h"

namespace engine {

namespace {

// The alpha bytes of two texels read as one little-endian word.
constexpr std::uint64_t kAlphaBytes = 0xFF000000FF000000ull;

}  // namespace

Texture::~Texture() { canvas_detail::StampCache::instance().forget(serial_); }

Texture::Texture(Image image, std::string key) : image_(std::move(image)), key_(std::move(key)) {
    static std::uint64_t nextSerial = 1;
    serial_ = nextSerial++;
    opaque_ = !image_.empty();
    opaqueRuns_.resize(std::size_t(std::max(0, image_.height)));
    visibleSpans_.resize(opaqueRuns_.size());
    for (int y = 0; y < image_.height; ++y) {
        std::uint8_t* row = image_.row(y);
        Run best, current, visible{image_.width, 0};
        const auto opaqueTexels = [&](int x, int count) {
            if (current.end != x) current.begin = x;
            current.end = x + count;
            if (current.end - current.begin > best.end - best.begin) best = current;
            visible.begin = std::min(visible.begin, x), visible.end = x + count;
        };
        const auto texel = [&](int x) {
            std::uint8_t* t = row + std::size_t(x) * 4;
            const std::uint32_t alpha = t[3];
            if (alpha == 0) return pixel::store32(t, 0);
            if (alpha == 255) return opaqueTexels(x, 1);
            t[0] = std::min(t[0], t[3]), t[1] = std::min(t[1], t[3]);
            t[2] = std::min(t[2], t[3]);
            visible.begin = std::min(visible.begin, x), visible.end = x + 1;
        };
        // Most of any picture is runs of empty or opaque texels, which need no
        // clamping: four at a time are recognised by two words, and a run is
        // taken whole.
        const auto word = [&](int x, int half) {
            std::uint64_t w;
            std::memcpy(&w, row + std::size_t(x) * 4 + std::size_t(half) * 8, 8);
            return w;
        };
        const auto opaqueBlock = [&](int x) {
            return (word(x, 0) & word(x, 1) & kAlphaBytes) == kAlphaBytes;
        };
        const auto emptyBlock = [&](int x) { return (word(x, 0) | word(x, 1)) == 0; };
        int x = 0;
        while (x + 4 <= image_.width) {
            if (emptyBlock(x)) {
                do x += 4;
                while (x + 4 <= image_.width && emptyBlock(x));
            } else if (opaqueBlock(x)) {
                const int start = x;
                do x += 4;
                while (x + 4 <= image_.width && opaqueBlock(x));
                opaqueTexels(start, x - start);
            } else {
                for (const int end = x + 4; x < end; ++x) texel(x);
            }
        }
        for (; x < image_.width; ++x) texel(x);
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
