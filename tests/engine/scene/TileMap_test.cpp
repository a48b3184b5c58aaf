#include "engine/scene/TileMap.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Canvas.h"
#include "engine/render/TextureCache.h"
#include "tests/support/Fixtures.h"

namespace engine {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

// A pixel of the canvas image, rows from the top (as the map's rows run).
Pixel at(const Canvas& canvas, int x, int yFromTop) {
    const std::uint8_t* p = canvas.image().row(yFromTop) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

class TileMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::instance().setResourceRoot(BIMO_TEST_DATA_DIR "/tilemap");
        log::setSink([this](log::Level, std::string_view subsystem, std::string_view message) {
            lines_.push_back(std::string(subsystem) + ": " + std::string(message));
        });
    }
    void TearDown() override {
        log::setSink({});
        AutoreleasePool::instance().drain();
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().setResourceRoot({});
    }
    static Canvas render(TileMap& map) {
        const Size size = map.getContentSize();
        Canvas canvas(int(size.width), int(size.height));
        canvas.clear({0, 0, 0, 0});
        map.visit(canvas, Affine::identity());
        return canvas;
    }
    std::vector<std::string> lines_;
};

TEST_F(TileMapTest, LayersAreChildrenInFileOrderAndGroupsComeAlong) {
    TileMap* map = TileMap::create("grid.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(2, 2));
    EXPECT_EQ(map->getTileSize(), Size(4, 4));
    EXPECT_EQ(map->getContentSize(), Size(8, 8));
    ASSERT_EQ(map->layers().size(), 2u);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    EXPECT_EQ(map->getChildren()[0], map->layers()[0]);
    EXPECT_EQ(map->getChildren()[1], map->layers()[1]);
    EXPECT_EQ(map->layers()[0]->getLayerName(), "first");
    EXPECT_EQ(map->layerNamed("second"), map->layers()[1]);
    EXPECT_FALSE(map->layers()[1]->isVisible());
    EXPECT_EQ(map->layers()[1]->getOpacity(), 128);
    EXPECT_EQ(map->layers()[0]->tileGidAt(0, 1), 3u);
    EXPECT_EQ(map->layers()[0]->tileGidAt(5, 0), 0u);
    ASSERT_EQ(map->objectGroups().size(), 2u);
    EXPECT_EQ(map->objectGroups()[0]->getGroupName(), "points");
    EXPECT_TRUE(map->objectGroups()[1]->objects().empty());
    const ValueMap* end = map->objectGroups()[0]->objectNamed("end");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->at("x").asNumber(), 6);
    EXPECT_EQ(end->at("y").asNumber(), 8 - 7 - 1);
    EXPECT_EQ(map->properties().at("style").string, "test");
}

TEST_F(TileMapTest, DrawsEachTileFromItsPlaceInTheTileset) {
    TileMap* map = TileMap::create("grid.tmx");
    ASSERT_NE(map, nullptr);
    Canvas canvas = render(*map);
    EXPECT_EQ(at(canvas, 0, 0), kRed);     // tile 1, left half
    EXPECT_EQ(at(canvas, 3, 3), kGreen);   // tile 1, right half
    EXPECT_EQ(at(canvas, 5, 0), kBlue);    // tile 2, top half
    EXPECT_EQ(at(canvas, 6, 3), kYellow);  // tile 2, bottom half
    EXPECT_EQ(at(canvas, 0, 4), kCyan);    // tile 3
    EXPECT_EQ(at(canvas, 1, 5), kClear);   // its colour-keyed centre
    EXPECT_EQ(at(canvas, 4, 4), kRed);     // tile 4's top-left texel
    EXPECT_EQ(at(canvas, 7, 7), kBlack);
    // The hidden second layer would put tile 4 over the top-left cell.
    map->layers()[1]->setVisible(true);
    map->layers()[1]->setOpacity(255);
    canvas = render(*map);
    EXPECT_EQ(at(canvas, 3, 3), kBlack);
    map->layers()[0]->setVisible(false);
    map->layers()[1]->setVisible(false);
    canvas = render(*map);
    EXPECT_EQ(at(canvas, 0, 0), kClear);
}

TEST_F(TileMapTest, APartlyVisibleMapDrawsItsVisibleEdges) {
    TileMap* map = TileMap::create("grid.tmx");
    ASSERT_NE(map, nullptr);
    // Shifted left and down by 5 units in an 8x8 canvas: only the right
    // column's last three texels and the top row's three lowest stay on it.
    Canvas canvas(8, 8);
    canvas.clear({0, 0, 0, 0});
    map->visit(canvas, Affine::translation(-5, -5));
    EXPECT_EQ(at(canvas, 0, 5), kBlue);    // tile 2, column 1 of its top half
    EXPECT_EQ(at(canvas, 2, 7), kYellow);  // tile 2, bottom half
    EXPECT_EQ(at(canvas, 3, 7), kClear);   // past the map's right edge
    EXPECT_EQ(at(canvas, 0, 4), kClear);   // above the map's top edge
    canvas.clear({0, 0, 0, 0});
    map->visit(canvas, Affine::translation(100, 100));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_EQ(at(canvas, x, y), kClear);
    }
}

TEST_F(TileMapTest, FlippedTilesAreMirroredAndTransposed) {
    TileMap* map = TileMap::create("flips.tmx");
    ASSERT_NE(map, nullptr);
    const Canvas canvas = render(*map);
    const struct {
        const char* what;
        int cell;
        Pixel topLeft, bottomRight;
    } cases[] = {
        {"horizontal", 0, kGreen, kRed},
        {"vertical", 1, kYellow, kBlue},
        {"diagonal of left/right", 2, kRed, kGreen},
        {"diagonal of top/bottom", 3, kBlue, kYellow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(at(canvas, c.cell * 4, 0), c.topLeft) << c.what;
        EXPECT_EQ(at(canvas, c.cell * 4 + 3, 3), c.bottomRight) << c.what;
    }
    EXPECT_EQ(at(canvas, 2 * 4 + 3, 0), kRed);  // transposed: top row all red
    EXPECT_EQ(at(canvas, 3 * 4, 3), kBlue);     // transposed: left column all blue
}

TEST_F(TileMapTest, AMapThatCannotBeLoadedIsNullWithOneLine) {
    EXPECT_EQ(TileMap::create("none.tmx"), nullptr);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "TILEMAP: cannot load 'none.tmx': not found");
    EXPECT_EQ(TileMap::create("../grid.tmx"), nullptr);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[1], "TILEMAP: cannot load '../grid.tmx': path leaves the resource root");
}

// A tileset picture smaller than its map declares, or than a tile cut from
// it (another file in its place): one line names it, and none of its tiles
// draws, as for a picture that is missing. The map itself still loads.
TEST_F(TileMapTest, ATilesetPictureSmallerThanItsMapSaysIsNamedOnceAndDrawsNothing) {
    TileMap* map = TileMap::create("small_picture.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(lines_,
              (std::vector<std::string>{
                  "TILEMAP: 'small_picture.tmx': tileset 'big': picture 'tiles.png' is 11 x "
                  "11 texels, smaller than the 22 x 22 it declares",
                  "TILEMAP: 'small_picture.tmx': tileset 'cut': picture 'tiles.png' is 11 x "
                  "11 texels, smaller than its tile 1 needs"}));
    const Canvas canvas = render(*map);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x)
            EXPECT_EQ(at(canvas, x, y), kClear) << x << "," << y;
    }
}

TEST_F(TileMapTest, TiledExampleMapsDrawTheirTilesetTexels) {
    SKIP_WITHOUT_FIXTURES("tiled");
    FileUtils::instance().setResourceRoot(BIMO_FIXTURES_DIR "/tiled");
    TileMap* desert = TileMap::create("desert.tmx");
    ASSERT_NE(desert, nullptr);
    EXPECT_EQ(desert->getContentSize(), Size(1280, 1280));
    Canvas canvas = render(*desert);
    // Every cell shows its tile, cut from the 8-column tileset with margin 1
    // and spacing 1 (so tile t starts at texel 1 + 33 * (t % 8), 1 + 33 * (t / 8)).
    Texture* tileset = TextureCache::instance().addImage("tmw_desert_spacing.png");
    ASSERT_NE(tileset, nullptr);
    const TileLayer* ground = desert->layers()[0];
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 40; ++column) {
            const int tile = static_cast<int>(ground->tileGidAt(column, row)) - 1;
            ASSERT_GE(tile, 0);
            for (int y : {0, 13, 31}) {
                for (int x : {0, 17, 31}) {
                    const std::uint8_t* texel = tileset->image().row(1 + 33 * (tile / 8) + y) +
                                                (1 + 33 * (tile % 8) + x) * 4;
                    ASSERT_EQ(at(canvas, column * 32 + x, row * 32 + y),
                              (Pixel{texel[0], texel[1], texel[2], texel[3]}))
                        << "cell " << column << "," << row << " texel " << x << "," << y;
                }
            }
        }
    }

    TileMap* sewers = TileMap::create("sewers.tmx");
    ASSERT_NE(sewers, nullptr);
    ASSERT_EQ(sewers->layers().size(), 2u);
    canvas = render(*sewers);
    int magenta = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Pixel p = at(canvas, x, y);
            magenta += p[0] == 255 && p[1] == 0 && p[2] == 255;
        }
    }
    EXPECT_EQ(magenta, 0);  // the colour key never reaches the screen
    EXPECT_TRUE(lines_.empty()) << lines_.front();
}

}  // namespace
}  // namespace engine
