// The calligraphy maps: the size the practice lays them out for, one layer
// and one checkpoint group per character, and checkpoints that a brush
// following the middle of the strokes meets in writing order.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "StylesFiles.h"
#include "engine/io/TmxMap.h"

namespace styles_test {
namespace {

// A map together with its decoded tileset picture, filled by SetUp, so a test can look up which
// tile a cell names and then read that tile's texels.
struct LoadedMap {
    engine::TmxMap map;
    engine::Image tileset;
};

// Within a stroke, neighbouring checkpoints are far enough apart to be
// separate targets for the finger and near enough that none is skipped
// along the stroke's middle.
constexpr double kClosestAlongStroke = 19;
constexpr double kFarthestAlongStroke = 90;
// About half of the full alpha of 255, so a checkpoint on a stroke's faint edge does not count as
// lying on the ink.
constexpr int kInkAlpha = 128;

class StyleMap : public ::testing::TestWithParam<std::string> {
protected:
    // A fatal failure here keeps the test body from running, so the tests and inkAt can take
    // tilesets.front() and the picture as present.
    void SetUp() override {
        const std::string path = "maobiWord/" + GetParam() + "20.tmx";
        const std::string text = readText(resourceDir() / path);
        ASSERT_FALSE(text.empty()) << "missing " << path;
        std::string error;
        ASSERT_TRUE(engine::parseTmxMap(text, path, loaded_.map, error)) << path << ": " << error;
        ASSERT_EQ(loaded_.map.tilesets.size(), 1u);
        const auto& tileset = loaded_.map.tilesets.front();
        ASSERT_TRUE(loadPicture(resourceDir() / tileset.image, loaded_.tileset)) << tileset.image;
        // tileSource gives rectangles from the map's own figures and inkAt uses them as texel
        // positions in the picture, so with a different picture size it would read the wrong
        // texels.
        ASSERT_EQ(loaded_.tileset.width, tileset.imageWidth);
        ASSERT_EQ(loaded_.tileset.height, tileset.imageHeight);
    }

    // Alpha of the map's picture at (x, yFromTop) as layer `layer` draws it.
    int inkAt(const engine::TmxLayer& layer, int x, int yFromTop) const {
        const auto& map = loaded_.map;
        // The division picks the cell and the remainders below pick the texel inside its tile:
        // with tiles 32 wide, x = 70 falls in column 2, 6 texels from the tile's left edge.
        const std::uint32_t gid = layer.gidAt(x / map.tileWidth, yFromTop / map.tileHeight);
        // Gid 0 marks an empty cell, which has no ink. It must leave before firstGid is
        // subtracted, since the unsigned result would wrap to a huge tile index.
        if (gid == 0) return 0;
        const auto& tileset = map.tilesets.front();
        std::string picture;
        engine::Rect rect;
        if (!tileset.tileSource(gid - tileset.firstGid, picture, rect)) return 0;
        return alphaAt(loaded_.tileset, static_cast<int>(rect.origin.x) + x % map.tileWidth,
                       static_cast<int>(rect.origin.y) + yFromTop % map.tileHeight);
    }

    LoadedMap loaded_;
};

TEST_P(StyleMap, HasTheSizeThePracticeLaysItOutForAndATilesetEveryGpuHolds) {
    EXPECT_LE(loaded_.tileset.width, 2048);
    EXPECT_LE(loaded_.tileset.height, 2048);
    const engine::Size size = loaded_.map.pixelSize();
    // The zhao map has a size of its own, while the other five styles share one square size.
    if (GetParam() == "zhao") {
        EXPECT_EQ(size.width, 434);
        EXPECT_EQ(size.height, 428);
    } else {
        EXPECT_EQ(size.width, 530);
        EXPECT_EQ(size.height, 530);
    }
}

TEST_P(StyleMap, HoldsOneLayerAndOneGroupPerCharacterEachDrawingItsOwnCharacter) {
    const auto& map = loaded_.map;
    // Both counts are fatal because the loop below indexes layers and groups by the same k.
    ASSERT_EQ(map.layers.size(), 20u);
    ASSERT_EQ(map.objectGroups.size(), 20u);
    std::set<std::vector<std::uint32_t>> distinct;
    for (std::size_t k = 0; k < 20; ++k) {
        const std::string number = std::to_string(k + 1);
        EXPECT_EQ(map.layers[k].name, "w" + number);
        EXPECT_EQ(map.objectGroups[k].name, "o" + number);
        const auto& gids = map.layers[k].gids;
        // Counts the cells that hold a tile, so at least nine are needed for the layer to pass as
        // a drawn character.
        EXPECT_GT(std::count_if(gids.begin(), gids.end(), [](auto g) { return g != 0; }), 8)
            << "layer " << k + 1 << " has almost no ink";
        // The set compares whole gid grids, so two layers with the same tiles in the same cells
        // collapse into one entry and the size falls below 20.
        distinct.insert(gids);
    }
    EXPECT_EQ(distinct.size(), 20u) << "two layers draw the same picture";
}

TEST_P(StyleMap, CheckpointsFollowEveryStrokeInWritingOrderOnTheInk) {
    const auto& map = loaded_.map;
    const auto characters = mapCharacters(GetParam());
    ASSERT_EQ(characters.size(), 20u);
    // The loop runs over the groups but also reads the layer at the same index, so the two lengths
    // must agree first.
    ASSERT_EQ(map.objectGroups.size(), map.layers.size());
    const int width = static_cast<int>(map.pixelSize().width);
    const int height = static_cast<int>(map.pixelSize().height);
    for (std::size_t k = 0; k < map.objectGroups.size(); ++k) {
        SCOPED_TRACE("character " + std::to_string(k + 1) + " " + characters[k]);
        const auto& objects = map.objectGroups[k].objects;
        EXPECT_GE(objects.size(), 10u);
        EXPECT_LE(objects.size(), 30u);
        // Starting from 0 lets the order check below accept stroke 1 as the first and refuse a
        // group that begins with stroke 2.
        int previousStroke = 0;
        double previousX = 0, previousY = 0;
        for (const auto& object : objects) {
            const double x = object.at("x").asNumber(-1), y = object.at("y").asNumber(-1);
            const int stroke = std::stoi(object.at("name").asString());
            // The bounds differ because y counts up from the bottom: in a map 530 high, y = 530
            // becomes row 0, while y = 0 would become row 530, one past the last. A fallback of -1
            // fails here as well.
            ASSERT_TRUE(x >= 0 && x < width && y > 0 && y <= height) << x << ", " << y;
            // Each stroke in turn, none left out.
            ASSERT_TRUE(stroke == previousStroke || stroke == previousStroke + 1)
                << "stroke " << stroke << " after " << previousStroke;
            // Spacing is measured only between two checkpoints of one stroke; the jump to the next
            // stroke may have any length, as the brush is lifted there.
            if (stroke == previousStroke) {
                const double step = std::hypot(x - previousX, y - previousY);
                EXPECT_GE(step, kClosestAlongStroke) << "on stroke " << stroke;
                EXPECT_LE(step, kFarthestAlongStroke) << "on stroke " << stroke;
            }
            // The loader gives y up from the bottom; the pictures count rows from the top.
            EXPECT_GE(inkAt(map.layers[k], static_cast<int>(x), height - static_cast<int>(y)),
                      kInkAlpha)
                << "checkpoint (" << x << ", " << y << ") of stroke " << stroke
                << " is off the ink";
            previousStroke = stroke;
            previousX = x;
            previousY = y;
        }
        // The numbers rise by at most one, so ending on the character's stroke count shows that no
        // stroke was left out at the end either.
        EXPECT_EQ(previousStroke, strokeCount(characters[k])) << "a stroke has no checkpoint";
    }
}

// Each stem becomes one instance and also its name, so a failing test tells which style it was.
INSTANTIATE_TEST_SUITE_P(Styles, StyleMap, ::testing::ValuesIn(kStems),
                         [](const auto& param) { return param.param; });

}  // namespace
}  // namespace styles_test
