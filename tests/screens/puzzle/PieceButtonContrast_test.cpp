// A piece button shows its piece at a tenth of its size on an orange face:
// on screen, every piece of every style, even a thin style's single stroke,
// stands out from that face as clearly as text must from its background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessHost.h"
#include "screens/menu/StyleTable.h"
#include "screens/puzzle/PinziScene.h"
#include "screens/puzzle/PuzzleTables.h"
#include "tests/screens/support/ScreenStage.h"

namespace {

// Relative luminance of an opaque framebuffer pixel (sRGB channels), and the
// contrast ratio of two luminances as it is judged for text.
double luminance(const std::uint8_t* rgb) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c) {
        const double v = rgb[c] / 255.0;
        sum += weights[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double contrast(double lighter, double darker) { return (lighter + 0.05) / (darker + 0.05); }

// The cell's face is its most frequent colour; the piece is the pixel that
// differs most from it, lighter or darker.
double pieceContrast(const engine::Image& frame, engine::Vec2 centre) {
    const int cx = static_cast<int>(std::lround(centre.x));
    const int cy = frame.height - static_cast<int>(std::lround(centre.y));
    std::map<std::uint32_t, int> counts;
    std::vector<double> cell;
    for (int y = cy - 24; y <= cy + 24; ++y) {
        for (int x = cx - 24; x <= cx + 24; ++x) {
            const std::uint8_t* p = frame.row(y) + 4 * x;
            ++counts[p[0] | p[1] << 8 | p[2] << 16];
            cell.push_back(luminance(p));
        }
    }
    const std::uint32_t face =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    const std::uint8_t rgb[] = {static_cast<std::uint8_t>(face),
                                static_cast<std::uint8_t>(face >> 8),
                                static_cast<std::uint8_t>(face >> 16)};
    const double faceLuminance = luminance(rgb);
    double most = 1;
    for (double l : cell)
        most = std::max(most, contrast(std::max(l, faceLuminance), std::min(l, faceLuminance)));
    return most;
}

class PieceButtons : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PieceButtons, EveryStrokeStandsOutFromTheOrangeFace) {
    const StyleIdentity& style = kStyleTable[GetParam()];
    screens_test::ScreenStage stage;
    stage.host.runScene(PinziScene::scene());
    stage.host.step();
    ASSERT_TRUE(stage.tap("comFiles/cancleUp.png"));
    ASSERT_TRUE(stage.tap(std::string(style.buttonUp)));
    ASSERT_TRUE(stage.tap("PinziGame/nanduUp.png"));  // single strokes: the thinnest pieces

    int seen = 0;
    for (int d = 1; d <= kMostPieces; ++d) {
        engine::Node* menu = stage.host.findByTag(PinziScene::kPieceMenuTag + d);
        if (!menu) continue;
        ++seen;
        EXPECT_GE(pieceContrast(stage.host.framebuffer(), menu->getPosition()), 4.5)
            << style.stem << " piece " << d;
    }
    EXPECT_GT(seen, 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, PieceButtons, ::testing::Range<std::size_t>(0, 6),
                         [](const auto& param) {
                             return std::string(kStyleTable[param.param].stem);
                         });

}  // namespace
