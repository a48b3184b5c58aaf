// The model character is tinted black on the sheet; drawn at part strength it
// must read as a soft grey on the mat, and the child's black ink over it must
// stand out from it, measured on the frames the child sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/screens/writing/WritingHarness.h"
#include "tests/support/Contrast.h"

namespace writing_test {
namespace {

double luminance(const engine::Image& frame, std::size_t texel) {
    return contrast::luminance(frame.pixels.data() + texel * 4);
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

TEST(ModelInk, TheModelIsASoftGreyAndTracedInkStandsOutOverIt) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    engine::Sprite* model = sheet->wordSprites[0].get();
    model->setVisible(false);
    const engine::Image mat = h.host.framebuffer();
    model->setVisible(true);
    const engine::Image bare = h.host.framebuffer();
    // The whole chain, densely, so the brush lays ink along the strokes.
    std::vector<Vec2> path;
    const engine::Size win = engine::Director::instance().getWinSize();
    for (int k = 0; k + 1 < fullChain(0); ++k) {
        const Vec2 a{float(win.width / 2 + characterTable[0].offsets[k][0]),
                     float(win.height / 2 + characterTable[0].offsets[k][1])};
        const Vec2 b{float(win.width / 2 + characterTable[0].offsets[k + 1][0]),
                     float(win.height / 2 + characterTable[0].offsets[k + 1][1])};
        for (int step = 0; step < 8; ++step) path.push_back(a + (b - a) * (step / 8.0f));
    }
    h.strokeThrough(path);
    h.host.step();
    const engine::Image inked = h.host.framebuffer();
    // Where the brush laid its ink at full strength (the canvas covers the screen).
    const engine::Image ink = sheet->canvas->newImage();
    ASSERT_EQ(ink.pixels.size(), inked.pixels.size());

    // Texels of the model's body: darkened by the model about as much as
    // most of its texels are (its soft rim less, the stroke-order dots more).
    std::vector<double> darkening(mat.pixels.size() / 4), darkened;
    for (std::size_t t = 0; t < darkening.size(); ++t) {
        darkening[t] = luminance(mat, t) - luminance(bare, t);
        if (darkening[t] > 0.05) darkened.push_back(darkening[t]);
    }
    ASSERT_GT(darkened.size(), 2000u) << "no model on the mat";
    const double body = median(darkened);
    std::vector<double> matUnder, modelBare, modelInked;
    for (std::size_t t = 0; t < darkening.size(); ++t) {
        if (std::abs(darkening[t] - body) > 0.1 * body) continue;
        matUnder.push_back(luminance(mat, t));
        modelBare.push_back(luminance(bare, t));
        if (ink.pixels[t * 4 + 3] >= 250) modelInked.push_back(luminance(inked, t));
    }
    ASSERT_GT(modelBare.size(), 2000u);
    ASSERT_GT(modelInked.size(), 500u) << "the ink hardly touched the model";
    const double soft = contrast::ratio(median(matUnder), median(modelBare));
    EXPECT_GE(soft, 1.8) << "the model must still be plain to see";
    EXPECT_LE(soft, 3.5) << "the model must stay a soft grey";
    EXPECT_GE(contrast::ratio(median(modelBare), median(modelInked)), 3.0);
}

}  // namespace
}  // namespace writing_test
