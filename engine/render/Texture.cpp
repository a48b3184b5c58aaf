#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <limits>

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

// Whether every texel of a row (already clamped) has its colour equal to its
// alpha; their alphas, between two clear ones, are appended to `alphas` when
// they do.
bool appendWhiteRow(const std::uint8_t* row, int width, std::vector<std::uint8_t>& alphas) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t t = pixel::load32(row + std::size_t(x) * 4);
        if (t != (t >> 24) * 0x01010101u) return false;
    }
    alphas.push_back(0);
    for (int x = 0; x < width; ++x) alphas.push_back(row[std::size_t(x) * 4 + 3]);
    alphas.push_back(0);
    return true;
}

}  // namespace

Texture::~Texture() { canvas_detail::StampCache::instance().forget(serial_); }

Texture::Texture(std::shared_ptr<const Pixels> pixels, std::string key)
    : pixels_(std::move(pixels)), key_(std::move(key)) {
    static std::uint64_t nextSerial = 1;
    serial_ = nextSerial++;
}

Texture::PixelsBuilder::PixelsBuilder(Image image) : pixels_(std::make_shared<Pixels>()) {
    Image& picture = pixels_->image = std::move(image);
    const std::size_t rows = std::size_t(std::max(0, picture.height));
    pixels_->opaqueRuns.resize(rows);
    pixels_->visibleSpans.resize(rows);
    pixels_->opaque = !picture.empty();
}

bool Texture::PixelsBuilder::examine(int rows) {
    Image& picture = pixels_->image;
    const int end = examined_ + std::max(0, std::min(rows, picture.height - examined_));
    for (; examined_ < end; ++examined_) {
        Run& run = pixels_->opaqueRuns[std::size_t(examined_)];
        examineRow(picture.row(examined_), picture.width, run,
                   pixels_->visibleSpans[std::size_t(examined_)]);
        pixels_->opaque = pixels_->opaque && run.begin == 0 && run.end == picture.width;
        if (!white_) continue;
        std::vector<std::uint8_t>& alphas = pixels_->whiteAlphas;
        const std::size_t framedWidth = std::size_t(picture.width) + 2;
        if (examined_ == 0) alphas.assign(framedWidth, 0);
        if (!appendWhiteRow(picture.row(examined_), picture.width, alphas)) {
            white_ = false;
            std::vector<std::uint8_t>().swap(alphas);
        } else if (examined_ + 1 == picture.height) {
            alphas.resize(alphas.size() + framedWidth, 0);
        }
    }
    return examined_ >= picture.height;
}

std::shared_ptr<const Texture::Pixels> Texture::PixelsBuilder::take() {
    static std::uint64_t nextSerial = 1;
    if (pixels_) pixels_->serial = nextSerial++;
    return std::move(pixels_);
}

Texture* Texture::create(Image image, std::string key) {
    PixelsBuilder builder(std::move(image));
    builder.examine(std::numeric_limits<int>::max());
    return create(builder.take(), std::move(key));
}

Texture* Texture::create(std::shared_ptr<const Pixels> pixels, std::string key) {
    auto* texture = new Texture(std::move(pixels), std::move(key));
    texture->autorelease();
    return texture;
}

}  // namespace engine
