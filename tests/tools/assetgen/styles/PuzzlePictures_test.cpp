// The puzzle's pictures: for each style and character the files the game
// names from its count tables, and pieces that lie in place so that laid at
// one centre they rebuild the model, strokes and parts alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "StylesFiles.h"
#include "screens/puzzle/PuzzleTables.h"

namespace styles_test {
namespace {

namespace fs = std::filesystem;

fs::path folderOf(std::size_t style) {
    return resourceDir() / "PinziGame" / (kStems[style] + "Png");
}

fs::path pieceFile(std::size_t style, const char* stem, int character, int piece) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d_%02d.png", stem, character, piece);
    return folderOf(style) / name;
}

fs::path modelFile(std::size_t style, int character) {
    return folderOf(style) / ("bi" + std::to_string(character) + "_W.png");
}

TEST(PuzzleFiles, ExistForEveryCountOfBothTablesAndNoFurther) {
    for (std::size_t style = 0; style < kStems.size(); ++style) {
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE(kStems[style] + " character " + std::to_string(k));
            EXPECT_TRUE(fs::exists(modelFile(style, k)));
            const int parts = componentCounts[style][k - 1];
            const int strokes = strokeCounts[style][k - 1];
            for (int piece = 1; piece <= parts; ++piece)
                EXPECT_TRUE(fs::exists(pieceFile(style, "bu", k, piece))) << "part " << piece;
            EXPECT_FALSE(fs::exists(pieceFile(style, "bu", k, parts + 1)));
            for (int piece = 1; piece <= strokes; ++piece)
                EXPECT_TRUE(fs::exists(pieceFile(style, "bi", k, piece))) << "stroke " << piece;
            EXPECT_FALSE(fs::exists(pieceFile(style, "bi", k, strokes + 1)));
        }
    }
}

TEST(PuzzleContent, EachCharacterHasTheTablesCountsOfStrokesAndParts) {
    for (std::size_t style = 0; style < kStems.size(); ++style) {
        const auto entries = puzzleEntries(kStems[style]);
        ASSERT_EQ(entries.size(), 20u) << kStems[style];
        for (std::size_t k = 0; k < entries.size(); ++k) {
            SCOPED_TRACE(kStems[style] + " " + entries[k].character);
            const auto& parts = entries[k].components;
            EXPECT_EQ(static_cast<int>(parts.size()), componentCounts[style][k]);
            int strokes = 0;
            for (int run : parts) {
                EXPECT_GT(run, 0);
                strokes += run;
            }
            EXPECT_EQ(strokes, strokeCounts[style][k]);
            EXPECT_EQ(strokeCount(entries[k].character), strokeCounts[style][k]);
        }
    }
}

TEST(PuzzleButtons, PressedPictureHasThePiecesSizeAndTheBackingIsSmall) {
    engine::Image red, white, piece;
    ASSERT_TRUE(loadPicture(resourceDir() / "PinziGame/btnRed.png", red));
    ASSERT_TRUE(loadPicture(resourceDir() / "PinziGame/btnWhite.png", white));
    ASSERT_TRUE(loadPicture(pieceFile(0, "bu", 1, 1), piece));
    EXPECT_EQ(red.width, piece.width);
    EXPECT_EQ(red.height, piece.height);
    // Red at its centre, clear at its rounded corner.
    const auto* centre = red.row(red.height / 2) + 4 * (red.width / 2);
    EXPECT_GT(centre[0], 2 * centre[1]);
    EXPECT_EQ(alphaAt(red, 0, 0), 0);
    EXPECT_NEAR(white.width, 50, 10);
    EXPECT_NEAR(white.height, 50, 10);
    const auto* middle = white.row(white.height / 2) + 4 * (white.width / 2);
    EXPECT_EQ(middle[0], 255);
    EXPECT_EQ(middle[1], 255);
}

// For one character: the model, its stroke pieces and its part pieces.
struct CharacterPictures {
    engine::Image model;
    std::vector<engine::Image> strokes;
    std::vector<engine::Image> parts;
};

bool load(std::size_t style, int k, CharacterPictures& out) {
    if (!loadPicture(modelFile(style, k), out.model)) return false;
    out.strokes.resize(strokeCounts[style][k - 1]);
    out.parts.resize(componentCounts[style][k - 1]);
    for (std::size_t i = 0; i < out.strokes.size(); ++i)
        if (!loadPicture(pieceFile(style, "bi", k, static_cast<int>(i) + 1), out.strokes[i]))
            return false;
    for (std::size_t i = 0; i < out.parts.size(); ++i)
        if (!loadPicture(pieceFile(style, "bu", k, static_cast<int>(i) + 1), out.parts[i]))
            return false;
    return true;
}

// Texels with clear ink in `whole` that none of `pieces` paints, and texels
// a piece paints where `whole` has none: both should be zero when the pieces
// lie in place. Every other texel of every other row is enough to see a
// piece moved by one texel, at a quarter of the cost.
struct Mismatch {
    int uncovered = 0;
    int stray = 0;
};

Mismatch compare(const engine::Image& whole, const std::vector<const engine::Image*>& pieces) {
    Mismatch out;
    for (const auto* piece : pieces)
        if (piece->pixels.size() != whole.pixels.size()) return {-1, -1};
    for (int y = 0; y < whole.height; y += 2) {
        for (int x = 0; x < whole.width; x += 2) {
            const std::size_t alpha = (static_cast<std::size_t>(y) * whole.width + x) * 4 + 3;
            int most = 0;
            for (const auto* piece : pieces) most = std::max<int>(most, piece->pixels[alpha]);
            const int ink = whole.pixels[alpha];
            if (ink >= 64 && most == 0) ++out.uncovered;
            if (most >= 64 && ink == 0) ++out.stray;
        }
    }
    return out;
}

class PuzzlePieces : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PuzzlePieces, LaidAtOneCentreRebuildTheModelByStrokesAndByParts) {
    const std::size_t style = GetParam();
    {
        const auto entries = puzzleEntries(kStems[style]);
        ASSERT_EQ(entries.size(), 20u);
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE(kStems[style] + " character " + std::to_string(k));
            CharacterPictures pictures;
            ASSERT_TRUE(load(style, k, pictures));
            const auto& model = pictures.model;
            EXPECT_NEAR(model.width, 500, 60);
            std::vector<const engine::Image*> strokes, parts;
            for (const auto& piece : pictures.strokes) {
                EXPECT_EQ(piece.width, model.width);
                EXPECT_EQ(piece.height, model.height);
                strokes.push_back(&piece);
            }
            for (const auto& piece : pictures.parts) {
                EXPECT_EQ(piece.width, model.width);
                EXPECT_EQ(piece.height, model.height);
                parts.push_back(&piece);
            }
            const Mismatch byStrokes = compare(model, strokes);
            EXPECT_EQ(byStrokes.uncovered, 0);
            EXPECT_EQ(byStrokes.stray, 0);
            const Mismatch byParts = compare(model, parts);
            EXPECT_EQ(byParts.uncovered, 0);
            EXPECT_EQ(byParts.stray, 0);
            // Each part is exactly its run of strokes, in writing order.
            const auto& runs = entries[k - 1].components;
            ASSERT_EQ(runs.size(), pictures.parts.size());
            std::size_t first = 0;
            for (std::size_t c = 0; c < runs.size(); ++c) {
                std::vector<const engine::Image*> run(strokes.begin() + first,
                                                      strokes.begin() + first + runs[c]);
                const Mismatch part = compare(pictures.parts[c], run);
                EXPECT_EQ(part.uncovered, 0) << "part " << c + 1;
                EXPECT_EQ(part.stray, 0) << "part " << c + 1;
                first += runs[c];
            }
            // White ink: the game tints the model red and the pieces black, and a
            // tint multiplies, so any other colour would darken the red.
            int inked = 0, tinted = 0;
            for (std::size_t t = 3; t < model.pixels.size(); t += 4) {
                if (model.pixels[t] < 128) continue;
                ++inked;
                // Premultiplied white: every colour channel equals the alpha.
                for (std::size_t c = t - 3; c < t; ++c)
                    tinted += std::abs(model.pixels[c] - model.pixels[t]) > 1;
            }
            EXPECT_GT(inked, 1000);
            EXPECT_EQ(tinted, 0) << "ink that is not white";
            for (std::size_t i = 0; i < strokes.size(); ++i) {
                int ink = 0;
                for (std::size_t t = 3; t < strokes[i]->pixels.size(); t += 4)
                    ink += strokes[i]->pixels[t] >= 128;
                EXPECT_GT(ink, 100) << "stroke " << i + 1 << " is nearly empty";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, PuzzlePieces, ::testing::Range<std::size_t>(0, kStems.size()),
                         [](const auto& param) { return kStems[param.param]; });

}  // namespace
}  // namespace styles_test
