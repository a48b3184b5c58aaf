#include "engine/render/StampCache.h"

#include <cstring>

namespace engine::canvas_detail {

StampCache& StampCache::instance() {
    // Never destroyed: textures released while statics are torn down still
    // tell it to forget them.
    static StampCache* const cache = new StampCache;
    return *cache;
}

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
    return std::size_t(h ^ (h >> 29));
}

const PreparedStamp* StampCache::find(std::uint64_t serial, const Rect& source,
                                      const Affine& linear) const {
    const auto found = stamps_.find(keyOf(serial, source, linear));
    return found == stamps_.end() ? nullptr : &found->second;
}

const PreparedStamp& StampCache::insert(std::uint64_t serial, const Rect& source,
                                        const Affine& linear, PreparedStamp stamp) {
    const std::size_t size = bytesOf(stamp);
    if (bytes_ + size > kMaxBytes) {
        stamps_.clear();
        bytes_ = 0;
    }
    bytes_ += size;
    const auto [at, added] = stamps_.try_emplace(keyOf(serial, source, linear));
    if (!added) bytes_ -= bytesOf(at->second);
    at->second = std::move(stamp);
    return at->second;
}

void StampCache::forget(std::uint64_t serial) {
    for (auto at = stamps_.begin(); at != stamps_.end();) {
        if (at->first.serial == serial) {
            bytes_ -= bytesOf(at->second);
            at = stamps_.erase(at);
        } else {
            ++at;
        }
    }
}

std::size_t StampCache::bytesOf(const PreparedStamp& stamp) {
    return sizeof(PreparedStamp) + stamp.image.pixels.size() + stamp.alpha.size() +
           stamp.spans.size() * sizeof(PreparedStamp::Span);
}

}  // namespace engine::canvas_detail
