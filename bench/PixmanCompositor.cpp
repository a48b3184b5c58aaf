/*
 * Draws a list of operations onto an engine image through pixman. prepare() makes one pixman
 * picture per distinct pair of image and tint, and compose() looks it up, clips the operation's
 * bounds to the surface and composites it with OVER. Canvas coordinates run upwards and surface
 * rows downwards, so compose() flips y on the way. It also sets transform and filter on the shared
 * picture before each image draw, so one scene must not compose on two threads at once.
 */
#include "bench/PixmanCompositor.h"

#include <pixman.h>

#include <cmath>

#include "engine/render/PixelMath.h"

namespace bench {
namespace {

// No pixels are copied: the picture points into `image`, which must outlive it and keep its pixel
// buffer in place. compose() wraps its surface the same way and pixman writes through that
// pointer.
pixman_image_t* wrap(const engine::Image& image) {
    // pixman only reads source images; the cast is for its C interface.
    auto* bits = reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(image.pixels.data()));
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width, image.height, bits,
                                    image.width * 4);
}

// 0.5 becomes 32768. Without the clamp, a value outside 0 to 1 would wrap in the 16-bit cast.
std::uint16_t channel(float v) {
    return std::uint16_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535));
}

bool isWhite(const engine::Color4F& tint) {
    return tint.r == 1 && tint.g == 1 && tint.b == 1 && tint.a == 1;
}

// `image` with every texel tinted as our compositor tints one.
engine::Image tinted(const engine::Image& image, const engine::Color4F& tint) {
    const engine::pixel::Tint32 t(engine::pixel::Rgba::fromPremultiplied(tint));
    engine::Image out = image;
    // Comparing k + 4 with the size, rather than k with size - 4, keeps an empty image from
    // wrapping the unsigned subtraction.
    for (std::size_t k = 0; k + 4 <= out.pixels.size(); k += 4) {
        engine::pixel::store32(&out.pixels[k], t.apply(engine::pixel::load32(&out.pixels[k])));
    }
    return out;
}

}  // namespace

PixmanScene::PixmanScene() = default;

PixmanScene::~PixmanScene() {
    // This runs before copies_ is destroyed, so no picture outlives the pixels it points into.
    for (const auto& [key, picture] : pictures_) pixman_image_unref(picture);
}

// Images are told apart by address, so one whose pixels change after prepare() still draws with
// its old tinted copy. Fills have a null image and differ by colour alone.
PixmanScene::Key PixmanScene::keyOf(const DrawOp& op) {
    return {op.image, op.tint.r, op.tint.g, op.tint.b, op.tint.a};
}

void PixmanScene::prepare(const std::vector<DrawOp>& ops) {
    for (const DrawOp& op : ops) {
        const Key key = keyOf(op);
        if (pictures_.count(key)) continue;
        if (!op.image) {
            const pixman_color_t colour{channel(op.tint.r), channel(op.tint.g), channel(op.tint.b),
                                        channel(op.tint.a)};
            pictures_[key] = pixman_image_create_solid_fill(&colour);
        } else if (isWhite(op.tint)) {
            pictures_[key] = wrap(*op.image);
        } else {
            copies_.push_back(std::make_unique<engine::Image>(tinted(*op.image, op.tint)));
            pictures_[key] = wrap(*copies_.back());
        }
    }
}

// at() throws for an operation prepare() has not seen.
pixman_image_t* PixmanScene::pictureFor(const DrawOp& op) { return pictures_.at(keyOf(op)); }

void PixmanScene::compose(engine::Image& surface, const std::vector<DrawOp>& ops) {
    pixman_image_t* dst = wrap(surface);
    const int h = surface.height;
    for (const DrawOp& op : ops) {
        const engine::Rect bounds =
            op.toCanvas.applyToRect({0, 0, op.image ? op.source.size.width : op.size.width,
                                     op.image ? op.source.size.height : op.size.height});
        // Edges round outwards to take in partly covered pixels. On a surface 640 high, bounds
        // from y 100 to 150 become rows 490 to 540.
        const int x0 = std::max(0, int(std::floor(bounds.minX())));
        const int y0 = std::max(0, int(std::floor(h - bounds.maxY())));
        const int x1 = std::min(surface.width, int(std::ceil(bounds.maxX())));
        const int y1 = std::min(h, int(std::ceil(h - bounds.minY())));
        if (x0 >= x1 || y0 >= y1) continue;
        pixman_image_t* src = pictureFor(op);
        if (!op.image) {
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, x0, y0, x1 - x0,
                                     y1 - y0);
            continue;
        }
        // Surface pixel space (y down) -> canvas -> local -> texels.
        const engine::Affine toSurface{1, 0, 0, -1, 0, float(h)};
        const engine::Affine local = (toSurface * op.toCanvas).inverse();
        // Local y 0 is the bottom of the source rectangle: with source y from 10 to 40, it maps to
        // texel row 40, and local y 30 to row 10.
        const engine::Affine toTexels =
            engine::Affine{1, 0, 0, -1, op.source.minX(), op.source.maxY()} * local;
        // A pure shift by whole texels needs no resampling, so nearest sampling reads exact
        // texels.
        const bool whole = toTexels.a == 1 && toTexels.d == 1 && toTexels.b == 0 &&
                           toTexels.c == 0 && toTexels.tx == std::round(toTexels.tx) &&
                           toTexels.ty == std::round(toTexels.ty);
        int sx = x0, sy = y0;
        if (whole) {
            // An earlier operation may have left its transform on this shared picture.
            pixman_image_set_transform(src, nullptr);
            pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
            sx = x0 + int(toTexels.tx), sy = y0 + int(toTexels.ty);
        } else {
            pixman_f_transform_t f{};
            // pixman's transform maps destination to source, which is why the inverse goes in, and
            // why sx and sy stay at x0 and y0 here.
            f.m[0][0] = toTexels.a, f.m[0][1] = toTexels.c, f.m[0][2] = toTexels.tx;
            f.m[1][0] = toTexels.b, f.m[1][1] = toTexels.d, f.m[1][2] = toTexels.ty;
            f.m[2][2] = 1;
            pixman_transform_t t;
            pixman_transform_from_pixman_f_transform(&t, &f);
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        }
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, sx, sy, 0, 0, x0, y0, x1 - x0,
                                 y1 - y0);
    }
    pixman_image_unref(dst);
}

}  // namespace bench
