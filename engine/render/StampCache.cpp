/*
 * Keeps finished pixels for reuse, found by texture serial: pieces of a texture already drawn
 * through a linear transform, and whole textures already multiplied by a tint. A transformed piece
 * is rendered on its first request through a scratch canvas, measured and stored; a tinted copy is
 * built only on the second request for it. Both kinds share one byte count and one set of serials,
 * and when the budget would be passed everything stored is dropped at once. A pointer handed out
 * may therefore dangle after any later call that stores or forgets entries.
 */
#include "engine/render/StampCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Canvas.h"
#include "engine/render/PixelMath.h"
#include "engine/render/PixelVectors.h"
#include "engine/render/Texture.h"

namespace engine::canvas_detail {
namespace {

// What placing the stamp reads besides its pixels: the alpha channel, the
// columns that hold anything, and whether it is all black.
void describe(PreparedStamp& stamp) {
    const Image& image = stamp.image;
    stamp.spans.resize(std::size_t(image.height));
    stamp.alpha.resize(image.pixels.size() / 4);
    stamp.black = true;
    for (std::size_t k = 0; k < stamp.alpha.size(); ++k) {
        const std::uint8_t* texel = image.pixels.data() + k * 4;
        stamp.alpha[k] = texel[3];
        // The colour bytes alone decide this, so clear texels count as black and a picture without
        // texels stays black.
        stamp.black = stamp.black && (texel[0] | texel[1] | texel[2]) == 0;
    }
    for (int y = 0; y < image.height; ++y) {
        PreparedStamp::Span& span = stamp.spans[std::size_t(y)];
        // A row with nothing in it keeps begin = width and end = 0, an empty span. Texels at
        // columns 3 and 7 give [3, 8), gaps included.
        span = {image.width, 0};
        for (int x = 0; x < image.width; ++x) {
            if (pixel::load32(image.row(y) + std::size_t(x) * 4) != 0) {
                span.begin = std::min(span.begin, x), span.end = x + 1;
            }
        }
    }
}

}  // namespace

StampCache& StampCache::instance() {
    // Never destroyed: textures released while statics are torn down still
    // tell it to forget them.
    static StampCache* const cache = new StampCache;
    return *cache;
}

// The translation of `linear` is left out, so one stamp serves the same piece wherever it is
// placed.
StampCache::Key StampCache::keyOf(std::uint64_t serial, const Rect& source, const Affine& linear) {
    return {serial,   source.origin.x, source.origin.y, source.size.width, source.size.height,
            linear.a, linear.b,        linear.c,        linear.d};
}

std::size_t StampCache::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.serial * 0x9E3779B97F4A7C15ull;
    for (const float f : {k.sx, k.sy, k.sw, k.sh, k.a, k.b, k.c, k.d}) {
        // memcpy rather than std::bit_cast, which the WebAssembly toolchain's
        // C++ library lacks.
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 0x100000001B3ull;
    }
    // Multiplication carries differences only towards the high bits; the shift folds them back
    // into the low ones.
    return std::size_t(h ^ (h >> 29));
}

const PreparedStamp* StampCache::prepare(const Texture& texture, const Rect& source,
                                         const Affine& linear) {
    if (const PreparedStamp* found = find(texture.serial(), source, linear)) return found;
    const Rect bounds = linear.applyToRect({0, 0, source.size.width, source.size.height});
    // Written as negated comparisons so that a NaN size is refused too, before any canvas is made.
    if (!(bounds.size.width < 1024) || !(bounds.size.height < 1024)) return nullptr;
    PreparedStamp made;
    // One transparent texel of border on every side.
    made.originX = int(std::floor(bounds.minX())) - 1;
    made.originY = int(std::floor(bounds.minY())) - 1;
    // With bounds from -2.5 to 3.2 the origin is -4 and the width 4 + 4 + 1 = 9: columns -3 to 3
    // can hold pixels, -4 and 4 are the border.
    Canvas scratch(int(std::ceil(bounds.maxX())) - made.originX + 1,
                   int(std::ceil(bounds.maxY())) - made.originY + 1);
    scratch.drawTexturePiece(
        texture, source, source,
        Affine::translation(-float(made.originX), -float(made.originY)) * linear, {1, 1, 1, 1});
    made.image = std::move(scratch.image());
    describe(made);
    return &insert(texture.serial(), source, linear, std::move(made));
}

const PreparedStamp* StampCache::find(std::uint64_t serial, const Rect& source,
                                      const Affine& linear) const {
    const auto found = stamps_.find(keyOf(serial, source, linear));
    return found == stamps_.end() ? nullptr : &found->second;
}

// Must run before the new entry is stored or counted, since it may empty everything. An entry
// larger than the whole budget is still kept afterwards, alone.
void StampCache::makeRoom(std::size_t size) {
    if (bytes_ + size <= kMaxBytes) return;
    stamps_.clear();
    tinted_.clear();
    stamped_.clear();
    bytes_ = 0;
}

const PreparedStamp& StampCache::insert(std::uint64_t serial, const Rect& source,
                                        const Affine& linear, PreparedStamp stamp) {
    const std::size_t size = bytesOf(stamp);
    makeRoom(size);
    bytes_ += size;
    stamped_.insert(serial);
    const auto [at, added] = stamps_.try_emplace(keyOf(serial, source, linear));
    // A stamp already under this key is about to be overwritten, so its bytes leave the count
    // first.
    if (!added) bytes_ -= bytesOf(at->second);
    at->second = std::move(stamp);
    return at->second;
}

std::size_t StampCache::TintKeyHash::operator()(const TintKey& k) const {
    const std::uint64_t h = (k.serial * 0x9E3779B97F4A7C15ull) ^ k.tint;
    return std::size_t(h ^ (h >> 29));
}

const Image* StampCache::tinted(const Texture& texture, std::uint32_t tint) {
    const Image& image = texture.image();
    if (std::size_t(image.width) * std::size_t(image.height) > kMaxTintedTexels) return nullptr;
    const TintKey key{texture.serial(), tint};
    if (const auto found = tinted_.find(key); found != tinted_.end()) return &found->second;
    if (tintsAsked_.size() >= kMaxTintsAsked) tintsAsked_.clear();
    // The first request only leaves its key here and gets null; the second finds it, removes it
    // and builds the copy. Clearing the full set above makes pending tints start over.
    if (tintsAsked_.insert(key).second) return nullptr;
    tintsAsked_.erase(key);
    // The lowest byte comes first: 0x80FF4020 unpacks to 32, 64, 255, 128.
    const pixel::Tint32 t(pixel::Rgba{tint & 255, tint >> 8 & 255, tint >> 16 & 255, tint >> 24});
    Image copy;
    copy.width = image.width, copy.height = image.height;
    copy.pixels.resize(image.pixels.size());
    // A tinted clear texel stays clear: only each row's visible span is
    // tinted, as the copy is made in the frame that asks for it.
    const pixel::Lanes factors = t.lanes();
    for (int y = 0; y < image.height; ++y) {
        const Texture::Run span = texture.visibleSpans()[std::size_t(y)];
        const std::uint8_t* from = image.row(y);
        std::uint8_t* to = copy.row(y);
        // If begin lies past end, both clears meet at end and cover the row once, and neither loop
        // below runs.
        const int begin = std::min(span.begin, span.end);
        std::memset(to, 0, std::size_t(begin) * 4);
        std::memset(to + std::size_t(span.end) * 4, 0, std::size_t(image.width - span.end) * 4);
        int x = begin;
        if constexpr (pixel::kVectorPixels) {
            for (; x + 4 <= span.end; x += 4) {
                const pixel::Texels4 v = pixel::load4(from + std::size_t(x) * 4);
                pixel::store4(to + std::size_t(x) * 4,
                              pixel::isClear(v) ? v : pixel::scale(v, factors));
            }
        }
        // Takes what the groups of four leave: 2 texels of a span of 10, or the whole span without
        // vectors.
        for (; x < span.end; ++x) {
            pixel::store32(to + std::size_t(x) * 4,
                           t.apply(pixel::load32(from + std::size_t(x) * 4)));
        }
    }
    makeRoom(copy.pixels.size());
    bytes_ += copy.pixels.size();
    // Has to follow makeRoom(), which may clear this set; a serial missing here would make
    // forget() skip the copy.
    stamped_.insert(key.serial);
    return &(tinted_[key] = std::move(copy));
}

void StampCache::forget(std::uint64_t serial) {
    // A texture with nothing stored costs one lookup instead of a walk through both maps.
    if (stamped_.erase(serial) == 0) return;
    for (auto at = stamps_.begin(); at != stamps_.end();) {
        if (at->first.serial == serial) {
            bytes_ -= bytesOf(at->second);
            at = stamps_.erase(at);
        } else {
            ++at;
        }
    }
    for (auto at = tinted_.begin(); at != tinted_.end();) {
        if (at->first.serial == serial) {
            bytes_ -= at->second.pixels.size();
            at = tinted_.erase(at);
        } else {
            ++at;
        }
    }
}

// insert() adds this figure and forget() subtracts it, so it must not change while a stamp is
// stored.
std::size_t StampCache::bytesOf(const PreparedStamp& stamp) {
    return sizeof(PreparedStamp) + stamp.image.pixels.size() + stamp.alpha.size() +
           stamp.spans.size() * sizeof(PreparedStamp::Span);
}

}  // namespace engine::canvas_detail
