#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/render/PixelMath.h"
#include "engine/render/PixelVectors.h"
#include "engine/render/StampCache.h"

namespace engine {

namespace {

// The alpha bytes of two texels read as one little-endian word.
constexpr std::uint64_t kAlphaBytes = 0xFF000000FF000000ull;

// Clamps colour to alpha where it rises above it in one row of `width`
// texels, and finds the row's opaque run and visible span.
void examineRow(std::uint8_t* row, int width, Texture::Run& opaqueRun, Texture::Run& visibleSpan) {
    using Run = Texture::Run;
    Run best;
    // The texels from runStart up to the last one examined are opaque.
    int runStart = 0;
    int first = width, last = 0;
    const auto opaqueUpTo = [&](int end) {
        if (end - runStart > best.end - best.begin) best = {runStart, end};
    };
    const auto shown = [&](int from, int to) { first = std::min(first, from), last = to; };
    int x = 0;
    if constexpr (pixel::kVectorPixels) {
        // Sixteen texels at a time, without a branch on each: soft edges
        // (text, strokes) mix every alpha at random. Per texel four bits of
        // the masks tell whether it shows and whether it is opaque.
        for (; x + 16 <= width; x += 16) {
            std::uint8_t* t = row + std::size_t(x) * 4;
            const pixel::Texels4 group[4] = {pixel::load4(t), pixel::load4(t + 16),
                                             pixel::load4(t + 32), pixel::load4(t + 48)};
            if (pixel::isClear(group[0] | group[1] | group[2] | group[3])) {
                runStart = x + 16;
                continue;
            }
            if (pixel::isOpaque(group[0] & group[1] & group[2] & group[3])) {
                shown(x, x + 16);
                opaqueUpTo(x + 16);
                continue;
            }
            std::uint64_t shows = 0, opaque = 0;
            for (int k = 0; k < 4; ++k) {
                const pixel::Texels4 v = group[k];
                const pixel::Words4 alpha = pixel::Words4(v) >> 24;
                const pixel::Words4 spread = alpha | alpha << 8;
                const pixel::Texels4 a = pixel::Texels4(spread | spread << 16);
                const pixel::Texels4 clamped = v < a ? v : a;
                if (pixel::byteMask(pixel::Texels4(clamped != v)))
                    pixel::store4(t + 16 * k, clamped);
                shows |= std::uint64_t(pixel::byteMask(pixel::Texels4(alpha != 0))) << 16 * k;
                opaque |= std::uint64_t(pixel::byteMask(pixel::Texels4(alpha == 255))) << 16 * k;
            }
            if (shows) {
                shown(x + __builtin_ctzll(shows) / 4, x + (63 - __builtin_clzll(shows)) / 4 + 1);
            }
            // Each run of opaque texels in turn, the last perhaps going on.
            bool goesOn = false;
            for (std::uint64_t m = opaque; m;) {
                const int from = __builtin_ctzll(m);
                const std::uint64_t after = ~(m >> from);
                const int to = after ? from + __builtin_ctzll(after) : 64;
                if (from > 0) runStart = x + from / 4;
                opaqueUpTo(x + to / 4);
                goesOn = to == 64;
                if (goesOn) break;
                m &= ~0ull << to;
            }
            if (!goesOn) runStart = x + 16;
        }
    }
    const auto texel = [&](int at) {
        std::uint8_t* t = row + std::size_t(at) * 4;
        const std::uint8_t alpha = t[3];
        if (alpha == 0) {
            pixel::store32(t, 0);
            runStart = at + 1;
            return;
        }
        shown(at, at + 1);
        if (alpha == 255) return opaqueUpTo(at + 1);
        t[0] = std::min(t[0], alpha), t[1] = std::min(t[1], alpha), t[2] = std::min(t[2], alpha);
        runStart = at + 1;
    };
    // Most of any picture is runs of empty or opaque texels, which need no
    // clamping: four at a time are recognised by two words, and a run is
    // taken whole.
    const auto word = [&](int at, int half) {
        std::uint64_t w;
        std::memcpy(&w, row + std::size_t(at) * 4 + std::size_t(half) * 8, 8);
        return w;
    };
    const auto opaqueBlock = [&](int at) {
        return (word(at, 0) & word(at, 1) & kAlphaBytes) == kAlphaBytes;
    };
    const auto emptyBlock = [&](int at) { return (word(at, 0) | word(at, 1)) == 0; };
    while (x + 4 <= width) {
        if (emptyBlock(x)) {
            do x += 4;
            while (x + 4 <= width && emptyBlock(x));
            runStart = x;
        } else if (opaqueBlock(x)) {
            const int start = x;
            do x += 4;
            while (x + 4 <= width && opaqueBlock(x));
            shown(start, x);
            opaqueUpTo(x);
        } else {
            for (const int end = x + 4; x < end; ++x) texel(x);
        }
    }
    for (; x < width; ++x) texel(x);
    opaqueRun = best;
    visibleSpan = first < last ? Run{first, last} : Run{};
}

// Whether every texel of a row (already clamped) has its colour equal to its
// alpha; their alphas, between two clear ones, are appended to `alphas` when
// they do.
// Both loops run without a test per texel, which keeps them to vectors: a
// label's text is such a picture, and is made in the frame that shows it.
bool appendWhiteRow(const std::uint8_t* row, int width, std::vector<std::uint8_t>& alphas) {
    std::uint32_t differ = 0;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t t = pixel::load32(row + std::size_t(x) * 4);
        differ |= t ^ (t >> 24) * 0x01010101u;
    }
    if (differ != 0) return false;
    const std::size_t at = alphas.size();
    alphas.resize(at + std::size_t(width) + 2);
    std::uint8_t* out = alphas.data() + at + 1;
    for (int x = 0; x < width; ++x) out[x] = row[std::size_t(x) * 4 + 3];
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
            continue;
        }
        // Room for the whole plane once the first row is white: most
        // pictures are told apart there and never need it.
        if (examined_ == 0) alphas.reserve(framedWidth * (std::size_t(picture.height) + 2));
        if (examined_ + 1 == picture.height) alphas.resize(alphas.size() + framedWidth, 0);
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
