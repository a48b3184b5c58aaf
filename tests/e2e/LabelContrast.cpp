/*
 * Turns the difference between two renderings of a label, one in its own colour and one in a probe
 * colour, into a coverage value per texel, and from that into a contrast figure. Uncovered texels
 * close to covered ones form a background mask, and BoxSums answers window sums over the mask and
 * its luminances in constant time. The label's colour and opacity are put back before any texel is
 * examined, so the computing works only on the two images.
 */
#include "tests/e2e/LabelContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/Contrast.h"

namespace e2e {
namespace {

// Sums over the box [x0, x1) x [y0, y1) of a grid, from its running sums.
class BoxSums {
public:
    // The extra row and column stay 0, so a box that starts at x0 = 0 or y0 = 0 needs no special
    // case.
    BoxSums(int width, int height) : width_(width), sums_((width + 1) * (height + 1), 0) {}
    void build(const std::vector<double>& values, int height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width_; ++x)
                at(x + 1, y + 1) =
                    values[std::size_t(y) * width_ + x] + at(x, y + 1) + at(x + 1, y) - at(x, y);
    }
    // The strips above and left of the box both contain the corner block, so it is taken off twice
    // and added back once.
    double box(int x0, int y0, int x1, int y1) const {
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    }

private:
    double& at(int x, int y) { return sums_[std::size_t(y) * (width_ + 1) + x]; }
    double at(int x, int y) const { return sums_[std::size_t(y) * (width_ + 1) + x]; }
    int width_;
    std::vector<double> sums_;
};

}  // namespace

LabelContrast measureContrast(hosts::headless::HeadlessHost& host, engine::Label& label) {
    const engine::Color3B colour = label.getColor();
    const std::uint8_t opacity = label.getOpacity();
    label.setOpacity(255);
    const engine::Image shown = host.framebuffer();
    // Each channel jumps to its farther end, so it changes by at least 128 (127 goes to 255, 128
    // to 0) and span below cannot be 0.
    const engine::Color3B probe{std::uint8_t(colour.r < 128 ? 255 : 0),
                                std::uint8_t(colour.g < 128 ? 255 : 0),
                                std::uint8_t(colour.b < 128 ? 255 : 0)};
    label.setColor(probe);
    const engine::Image recoloured = host.framebuffer();
    label.setColor(colour);
    label.setOpacity(opacity);
    // The image is dropped; the call draws the label once more as it was handed in.
    host.framebuffer();

    const int w = shown.width, h = shown.height;
    const double span = std::max(
        {std::abs(colour.r - probe.r), std::abs(colour.g - probe.g), std::abs(colour.b - probe.b)});
    std::vector<double> fill(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* a = shown.row(y) + x * 4;
            const std::uint8_t* b = recoloured.row(y) + x * 4;
            const int change =
                std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            fill[std::size_t(y) * w + x] = change / span;
        }
    // Background texels: untouched by the fill, within two texels of it.
    constexpr int kRing = 2, kAround = 6;
    std::vector<double> ring(fill.size(), 0), ringLight(fill.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (fill[std::size_t(y) * w + x] > 0) continue;
            bool near = false;
            for (int dy = -kRing; dy <= kRing && !near; ++dy)
                for (int dx = -kRing; dx <= kRing && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < w && ny < h &&
                           fill[std::size_t(ny) * w + nx] > 0;
                }
            if (!near) continue;
            ring[std::size_t(y) * w + x] = 1;
            ringLight[std::size_t(y) * w + x] = contrast::luminance(shown.row(y) + x * 4);
        }
    BoxSums count(w, h), light(w, h);
    count.build(ring, h);
    light.build(ringLight, h);

    std::vector<double> ratios;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Allows for rounding: with a span of 255 a change of 248 still counts as full cover,
            // 247 does not.
            if (fill[std::size_t(y) * w + x] < 0.97) continue;
            const int x0 = std::max(0, x - kAround), y0 = std::max(0, y - kAround);
            const int x1 = std::min(w, x + kAround + 1), y1 = std::min(h, y + kAround + 1);
            const double n = count.box(x0, y0, x1, y1);
            // Deep inside a broad stroke the window may hold no background texel, and then there
            // is no mean to compare with.
            if (n == 0) continue;
            ratios.push_back(contrast::ratio(contrast::luminance(shown.row(y) + x * 4),
                                             light.box(x0, y0, x1, y1) / n));
        }
    LabelContrast result;
    result.glyphTexels = ratios.size();
    if (ratios.empty()) return result;
    // With 100 ratios this is index 5; with fewer than 20 it is index 0, the lowest ratio.
    const std::size_t fifth = ratios.size() / 20;
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(fifth), ratios.end());
    result.ratio = ratios[fifth];
    return result;
}

}  // namespace e2e
