#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/render/PixelMath.h"
#include "engine/render/StampCache.h"

namespace engine {

namespace {

// The alpha bytes of two texels read as one little-endian word.
constexpr std::uint64_t kAlphaBytes = 0xFF000000FF000000ull;

// Clamps colour to alpha where it rises above it in one row of `width`
// texels, and finds the row's opaque run and visible span.
void examineRow(std::uint8_t* row, int width, Texture::Run& opaqueRun, Texture::Run& visibleSpan) {
    using Run = Texture::Run;
    Run best, current, visible{width, 0};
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
    while (x + 4 <= width) {
        if (emptyBlock(x)) {
            do x += 4;
            while (x + 4 <= width && emptyBlock(x));
        } else if (opaqueBlock(x)) {
            const int start = x;
            do x += 4;
            while (x + 4 <= width && opaqueBlock(x));
            opaqueTexels(start, x - start);
        } else {
            for (const int end = x + 4; x < end; ++x) texel(x);
        }
    }
    for (; x < width; ++x) texel(x);
    opaqueRun = best;
    visibleSpan = visible.begin < visible.end ? visible : Run{};
}

}  // namespace

Texture::~Texture() { canvas_detail::StampCache::instance().forget(serial_); }

Texture::Texture(std::shared_ptr<const Pixels> pixels, std::string key)
    : pixels_(std::move(pixels)), key_(std::move(key)) {
    static std::uint64_t nextSerial = 1;
    serial_ = nextSerial++;
}

Texture* Texture::create(Image image, std::string key) {
    auto pixels = std::make_shared<Pixels>();
    Image& picture = pixels->image = std::move(image);
    const std::size_t rows = std::size_t(std::max(0, picture.height));
    pixels->opaqueRuns.resize(rows);
    pixels->visibleSpans.resize(rows);
    pixels->opaque = !picture.empty();
    for (std::size_t y = 0; y < rows; ++y) {
        Run& run = pixels->opaqueRuns[y];
        examineRow(picture.row(int(y)), picture.width, run, pixels->visibleSpans[y]);
        pixels->opaque = pixels->opaque && run.begin == 0 && run.end == picture.width;
    }
    return create(std::move(pixels), std::move(key));
}

Texture* Texture::create(std::shared_ptr<const Pixels> pixels, std::string key) {
    auto* texture = new Texture(std::move(pixels), std::move(key));
    texture->autorelease();
    return texture;
}

}  // namespace engine
