/*
 * Tests how Tiled maps are read: layer data in its encodings, tilesets, objects, templates, and
 * the refusals for bad or oversized input. Most texts are built in memory by mapWithData() and
 * base64Data() and go through TmxTest::parse(), which places them at a fixed path in a maps
 * folder. Tests that need neighbouring files set the root of the shared FileUtils instance and
 * load by name, and TearDown clears it. The expected values also fix the conventions handed to the
 * engine: flip bits split from gids, paths counted from the resource root, and object positions
 * measured from the bottom.
 */
#include "engine/io/TmxMap.h"

#include <gtest/gtest.h>

#include <numeric>

#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"
#include "tests/engine/io/DeflateTestData.h"
#include "tests/support/Fixtures.h"

namespace engine {
namespace {

// A 3x2 map of 8x8 tiles over one embedded 2x2-tile tileset (gids 1..4).
std::string mapWithData(std::string_view dataElement, std::string_view extra = "") {
    // The data element goes inside the single layer and extra after it, at map level, so object
    // groups can be added without touching the layer.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="3" height="2" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="4" columns="2">
  <image source="t.png" width="16" height="16"/>
 </tileset>
 <layer id="1" name="ground" width="3" height="2">
  )") + std::string(dataElement) +
           "\n </layer>\n" + std::string(extra) + "</map>\n";
}

// The top bits of a gid carry the flips: 0x80000000 is horizontal, and 0x60000000 is vertical
// (0x40000000) plus diagonal (0x20000000). The last two entries are thus gid 4 and gid 1 with
// flips, and they read 2147483652 and 1610612737 in the decimal encodings.
const std::vector<std::uint32_t> kRawGids = {1, 2, 0, 3, 4 | 0x80000000u, 1 | 0x60000000u};
// What must remain once the flip bits are taken off; 0 is an empty cell.
const std::vector<std::uint32_t> kGids = {1, 2, 0, 3, 4, 1};

std::string base64Data(std::string_view compression, const std::vector<std::uint8_t>& bytes) {
    std::string element = R"(<data encoding="base64")";
    // Without compression the attribute is left out altogether, not written as an empty one.
    if (!compression.empty()) element += " compression=\"" + std::string(compression) + "\"";
    // The line breaks and indentation around the payload mean that the reader has to skip
    // whitespace before decoding.
    return element + ">\n   " + encodeBase64(bytes) + "\n  </data>";
}

class TmxTest : public ::testing::Test {
protected:
    void TearDown() override { FileUtils::instance().setResourceRoot({}); }
    static bool parse(const std::string& text, TmxMap& map, std::string& error) {
        // The path matters even though no map file is read: relative names start from maps/, so
        // "../objects/none.tx" means objects/none.tx, and "../../a.png" is already outside the
        // root.
        return parseTmxMap(text, "maps/m.tmx", map, error);
    }
};

TEST_F(TmxTest, EveryLayerEncodingGivesTheSameTiles) {
    const std::vector<std::uint8_t> bytes = testdata::gidBytes(kRawGids);
    // In the XML form a tile element without a gid is an empty cell, so the third one must come
    // out as 0 like the 0 in the CSV.
    const std::pair<const char*, std::string> cases[] = {
        {"csv", "<data encoding=\"csv\">\n1,2,0,\n3,2147483652,1610612737\n</data>"},
        {"base64", base64Data("", bytes)},
        {"base64+zlib", base64Data("zlib", testdata::storedZlib(bytes))},
        {"base64+gzip", base64Data("gzip", testdata::storedGzip(bytes))},
        {"xml",
         "<data><tile gid=\"1\"/><tile gid=\"2\"/><tile/><tile gid=\"3\"/>"
         "<tile gid=\"2147483652\"/><tile gid=\"1610612737\"/></data>"},
    };
    for (const auto& [name, data] : cases) {
        TmxMap map;
        std::string error;
        ASSERT_TRUE(parse(mapWithData(data), map, error)) << name << ": " << error;
        ASSERT_EQ(map.layers.size(), 1u) << name;
        const TmxLayer& layer = map.layers[0];
        EXPECT_EQ(layer.gids, kGids) << name;
        EXPECT_EQ(layer.flips, (std::vector<std::uint8_t>{0, 0, 0, 0, kFlipHorizontal,
                                                          kFlipVertical | kFlipDiagonal}))
            << name;
        // Column first, then row: (0, 1) is index 1 * 3 + 0 = 3, which holds gid 3. With the
        // arguments swapped it would be index 1 and gid 2.
        EXPECT_EQ(layer.gidAt(0, 1), 3u) << name;
    }
}

TEST_F(TmxTest, GridTilesetsCutTheirImageByMarginAndSpacing) {
    FileUtils::instance().setResourceRoot(BIMO_TEST_DATA_DIR "/tmx");
    TmxMap map;
    std::string error;
    ASSERT_TRUE(loadTmxMap("maps/external.tmx", map, error)) << error;
    ASSERT_EQ(map.tilesets.size(), 1u);
    const TmxTileset& set = map.tilesets[0];
    EXPECT_EQ(set.image, "sets/tiles.png");  // relative to the .tsx, not the map
    EXPECT_EQ(set.margin, 1);
    EXPECT_EQ(set.spacing, 1);
    EXPECT_EQ(set.tileOffset, Vec2(2, -3));
    EXPECT_TRUE(set.hasColorKey);
    EXPECT_EQ(set.colorKey, (Color3B{255, 0, 255}));
    std::string picture;
    Rect rect;
    // Tile 3 counts from 0 within the tileset, so it is not a gid.
    ASSERT_TRUE(set.tileSource(3, picture, rect));
    // Tile 3 sits in column 1, row 1. Each coordinate is the margin plus one step of tile and
    // spacing: 1 + 1 * (4 + 1) = 6.
    EXPECT_EQ(rect, Rect(6, 6, 4, 4));
    // The set holds four tiles, so 3 is the last valid index and 4 must be refused instead of
    // giving a rectangle beyond the grid.
    EXPECT_FALSE(set.tileSource(4, picture, rect));
    EXPECT_EQ(map.layers[0].gids, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(map.pixelSize(), Size(8, 8));
}

TEST_F(TmxTest, ObjectsAreHandedOverFromTheBottomLeftWithTypedProperties) {
    // The objects differ in what decides their position: a plain box, a point with fractions, one
    // whose properties are themselves called x and y, and a tile object. The note property keeps
    // its value in the element's text, since a line break in an attribute would be turned into a
    // space.
    const std::string groups = R"(
 <objectgroup id="2" name="second">
  <object id="1" name="a" x="10" y="5" width="4" height="3"/>
  <object id="2" x="7.9" y="12.7"><point/></object>
  <object id="3" x="1" y="1">
   <properties>
    <property name="x" type="float" value="33.5"/>
    <property name="y" type="float" value="44.25"/>
    <property name="count" type="int" value="-3"/>
    <property name="on" type="bool" value="true"/>
    <property name="label" value="hi &amp; bye"/>
    <property name="tint" type="color" value="#ff112233"/>
    <property name="note">line one
line two</property>
   </properties>
  </object>
  <object id="4" gid="2" x="8" y="16" width="8" height="8"/>
 </objectgroup>
 <objectgroup id="3" name="first">
  <object id="5" x="0" y="0"/>
 </objectgroup>
)";
    TmxMap map;
    std::string error;
    ASSERT_TRUE(parse(mapWithData("<data encoding=\"csv\">0,0,0,0,0,0</data>", groups), map, error))
        << error;
    ASSERT_EQ(map.objectGroups.size(), 2u);
    EXPECT_EQ(map.objectGroups[0].name, "second");  // file order, not by name
    EXPECT_EQ(map.objectGroups[1].name, "first");
    const std::vector<ValueMap>& objects = map.objectGroups[0].objects;
    ASSERT_EQ(objects.size(), 4u);
    // Map height 2 tiles * 8 = 16 units.
    EXPECT_EQ(objects[0].at("x").asNumber(), 10);
    // Tiled measures y downwards to the top edge, so both y and height come off the map height: 16
    // - 5 - 3 = 8 is the bottom edge measured upwards.
    EXPECT_EQ(objects[0].at("y").asNumber(), 16 - 5 - 3);
    EXPECT_EQ(objects[0].at("name").string, "a");
    EXPECT_EQ(objects[0].at("width").asNumber(), 4);
    // 7.9 is cut to 7, not rounded to 8.
    EXPECT_EQ(objects[1].at("x").asNumber(), 7);  // whole units
    // The cut comes before the flip: 12.7 becomes 12 and then 16 - 12 = 4. Flipping first would
    // give 3.3 and then 3.
    EXPECT_EQ(objects[1].at("y").asNumber(), 16 - 12);
    EXPECT_EQ(objects[1].at("shape").string, "point");
    EXPECT_EQ(objects[2].at("x").type, PlistValue::Type::Real);  // its own x wins
    EXPECT_EQ(objects[2].at("x").asNumber(), 33.5);
    // A custom y is passed on as written: 44.25 is neither flipped nor cut to whole units.
    EXPECT_EQ(objects[2].at("y").asNumber(), 44.25);
    EXPECT_EQ(objects[2].at("count").type, PlistValue::Type::Integer);
    EXPECT_EQ(objects[2].at("count").integer, -3);
    EXPECT_EQ(objects[2].at("on").type, PlistValue::Type::Boolean);
    EXPECT_TRUE(objects[2].at("on").boolean);
    EXPECT_EQ(objects[2].at("label").string, "hi & bye");
    // Colours stay text, unlike numbers and booleans, which get a type of their own.
    EXPECT_EQ(objects[2].at("tint").string, "#ff112233");
    EXPECT_EQ(objects[2].at("note").string, "line one\nline two");
    // A tile object's y is its bottom edge already.
    EXPECT_EQ(objects[3].at("y").asNumber(), 16 - 16);
    EXPECT_EQ(objects[3].at("gid").integer, 2);
    std::vector<int> ids;
    for (const ValueMap& o : objects) ids.push_back(static_cast<int>(o.at("id").integer));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(TmxTest, TiledExampleMaps) {
    // The example maps are optional, and without them the test is skipped, not failed.
    SKIP_WITHOUT_FIXTURES("tiled");
    FileUtils::instance().setResourceRoot(BIMO_FIXTURES_DIR "/tiled");
    TmxMap desert;
    std::string error;
    ASSERT_TRUE(loadTmxMap("desert.tmx", desert, error)) << error;
    EXPECT_EQ(desert.width, 40);
    EXPECT_EQ(desert.tileWidth, 32);
    ASSERT_EQ(desert.layers.size(), 1u);
    ASSERT_EQ(desert.tilesets.size(), 1u);
    EXPECT_EQ(desert.tilesets[0].tileCount, 48);
    EXPECT_EQ(desert.tilesets[0].columns, 8);
    EXPECT_EQ(desert.tilesets[0].image, "tmw_desert_spacing.png");
    const auto& ground = desert.layers[0].gids;
    ASSERT_EQ(ground.size(), 1600u);
    // One sum stands for all 1600 gids, so a single wrong one nearly always shows. Starting from
    // 0u keeps the addition unsigned.
    EXPECT_EQ(std::accumulate(ground.begin(), ground.end(), 0u), 47054u);
    // The highest gid equals the tile count, so the map uses the tileset up to its last tile and
    // nothing beyond.
    EXPECT_EQ(*std::max_element(ground.begin(), ground.end()), 48u);

    TmxMap sewers;
    ASSERT_TRUE(loadTmxMap("sewers.tmx", sewers, error)) << error;
    ASSERT_EQ(sewers.layers.size(), 2u);
    EXPECT_EQ(sewers.layers[1].name, "Top");
    EXPECT_FLOAT_EQ(sewers.layers[1].opacity, 0.49f);
    EXPECT_EQ(sewers.tilesets[0].tileCount, 8 * 9);  // 217 px hold 9 whole rows of 24
    EXPECT_TRUE(sewers.tilesets[0].hasColorKey);
    EXPECT_EQ(sewers.tilesets[0].colorKey, (Color3B{255, 0, 255}));
    const auto& top = sewers.layers[1].gids;
    // The count of filled cells is checked beside the sum, because two errors could cancel out in
    // the sum alone.
    EXPECT_EQ(std::count_if(top.begin(), top.end(), [](auto g) { return g != 0; }), 30);
    EXPECT_EQ(std::accumulate(top.begin(), top.end(), 0u), 916u);

    TmxMap forest;
    ASSERT_TRUE(loadTmxMap("forest/forest.tmx", forest, error)) << error;
    ASSERT_EQ(forest.layers.size(), 1u);
    ASSERT_EQ(forest.objectGroups.size(), 4u);
    EXPECT_EQ(forest.objectGroups[0].name, "bg0");
    EXPECT_EQ(forest.objectGroups[3].name, "characters");
    std::size_t objects = 0;
    for (const auto& g : forest.objectGroups) objects += g.objects.size();
    EXPECT_EQ(objects, 13u);
    const auto& platforms = forest.layers[0].gids;
    EXPECT_EQ(std::accumulate(platforms.begin(), platforms.end(), 0u), 22u);
    // In this tileset each tile has a picture of its own, so there is no grid to compute
    // rectangles from.
    ASSERT_EQ(forest.tilesets[0].tileImages.size(), 7u);
    std::string picture;
    Rect rect;
    ASSERT_TRUE(forest.tilesets[0].tileSource(6, picture, rect));
    // The picture's path is given from the resource root, with the folder of the map file in
    // front.
    EXPECT_EQ(picture, "forest/squirrel.png");
    // A tile may use just a part of its picture, and that part is what tileSource() hands back.
    EXPECT_EQ(rect, Rect(521, 114, 160, 208));
    EXPECT_FALSE(forest.tilesets[0].tileSource(7, picture, rect));
    // The character (gid 14 = tile 13) stands with its feet at y = 256 - 160.
    EXPECT_EQ(forest.objectGroups[3].objects[0].at("y").asNumber(), 96);

    TmxMap infinite;
    // The map must be refused with a reason that names the feature, not loaded as an empty one.
    EXPECT_FALSE(loadTmxMap("tests/automapping/infinite-target-map/map.tmx", infinite, error));
    EXPECT_NE(error.find("infinite"), std::string::npos) << error;
}

TEST_F(TmxTest, BadMapsGiveErrorsNotCrashes) {
    const std::vector<std::uint8_t> bytes = testdata::gidBytes(kRawGids);
    std::vector<std::uint8_t> badZlib = testdata::storedZlib(bytes);
    // Two bytes of zlib header and one of block header come first, so index 3 is the low byte of
    // the stored length.
    badZlib[3] ^= 0xff;  // stored length no longer matches its complement
    // Dropping four bytes removes one gid: 20 bytes are left where six tiles need 24.
    const std::vector<std::uint8_t> shortBytes(bytes.begin(), bytes.end() - 4);
    std::string deep = "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\">";
    // The groups are nested and left open. A reader that calls itself for each level has to stop
    // with an error before the stack runs out.
    for (int i = 0; i < 5000; ++i) deep += "<group>";

    // Some cases fail in the decoder, others only against the map. "zlib of short data" is a sound
    // stream with too few gids, gid 5 is past the tileset's 1..4, and nine tiles of 8x8 do not fit
    // a 16x16 picture that holds four. A side of 100000 gives 10000000000 tiles, more than 32 bits
    // can count, and 1e82 and 1e40 are beyond what a float can hold.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", mapWithData("<data encoding=\"csv\">1,2").substr(0, 300)},
        {"bad base64", mapWithData("<data encoding=\"base64\">AAAA$AAA</data>")},
        {"bad zlib", mapWithData(base64Data("zlib", badZlib))},
        {"zlib of short data", mapWithData(base64Data("zlib", testdata::storedZlib(shortBytes)))},
        {"gzip as zlib", mapWithData(base64Data("zlib", testdata::storedGzip(bytes)))},
        {"zstd", mapWithData(base64Data("zstd", bytes))},
        {"wrong size", mapWithData(base64Data("", shortBytes))},
        {"csv too short", mapWithData("<data encoding=\"csv\">1,2,0,3,4</data>")},
        {"csv too long", mapWithData("<data encoding=\"csv\">1,2,0,3,4,1,1</data>")},
        {"csv junk", mapWithData("<data encoding=\"csv\">1,2,0,3,x,1</data>")},
        {"gid out of range", mapWithData("<data encoding=\"csv\">1,2,0,3,5,1</data>")},
        {"no data", mapWithData("")},
        {"deep xml", deep},
        {"isometric",
         R"(<map orientation="isometric" width="1" height="1" tilewidth="1" tileheight="1"/>)"},
        {"zero tile size", R"(<map width="1" height="1" tilewidth="0" tileheight="8"/>)"},
        {"huge map", R"(<map width="100000" height="100000" tilewidth="8" tileheight="8"/>)"},
        {"negative size", R"(<map width="-1" height="1" tilewidth="8" tileheight="8"/>)"},
        {"not a number", R"(<map width="three" height="1" tilewidth="8" tileheight="8"/>)"},
        {"not a map", "<tileset/>"},
        {"tileset zero tile", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
            <tileset firstgid="1" tilewidth="0" tileheight="8"><image source="a.png" width="8" height="8"/></tileset></map>)"},
        {"tiles beyond image", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
            <tileset firstgid="1" tilewidth="8" tileheight="8" tilecount="9"><image source="a.png" width="16" height="16"/></tileset></map>)"},
        {"image leaves root", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
            <tileset firstgid="1" tilewidth="8" tileheight="8"><image source="../../a.png" width="8" height="8"/></tileset></map>)"},
        {"huge object size", R"(<map width="1" height="1" tilewidth="8" tileheight="8"><objectgroup>
            <object x="1" height="1e82"/></objectgroup></map>)"},
        {"huge layer offset", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
            <layer width="1" height="1" offsetx="1e40"><data encoding="csv">0</data></layer></map>)"},
        {"collection tile without id", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
            <tileset firstgid="1" tilewidth="8" tileheight="8"><tile><image source="a.png" width="8" height="8"/></tile></tileset></map>)"},
        {"collection tile outside its picture",
         R"(<map width="1" height="1" tilewidth="8" tileheight="8">
            <tileset firstgid="1" tilewidth="8" tileheight="8"><tile id="0" x="-4"><image source="a.png" width="8" height="8"/></tile></tileset></map>)"},
        {"bad int property", R"(<map width="1" height="1" tilewidth="8" tileheight="8"><objectgroup>
            <object><properties><property name="n" type="int" value="1.5"/></properties></object></objectgroup></map>)"},
    };
    // The name labels each failure, since several texts are too long to tell apart in the output.
    for (const auto& [name, text] : cases) {
        TmxMap map;
        std::string error;
        EXPECT_FALSE(parse(text, map, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

// Tiled's object templates: an object takes its template's attributes,
// shape and properties unless it has its own, and a tile template's gid is
// told in the map's numbering (its tileset is the map's second here).
TEST_F(TmxTest, ObjectsTakeWhatTheirTemplateGivesUnlessTheyHaveTheirOwn) {
    FileUtils::instance().setResourceRoot(BIMO_TEST_DATA_DIR "/tmx");
    TmxMap map;
    std::string error;
    ASSERT_TRUE(loadTmxMap("maps/templated.tmx", map, error)) << error;
    ASSERT_EQ(map.objectGroups.size(), 1u);
    const std::vector<ValueMap>& objects = map.objectGroups[0].objects;
    ASSERT_EQ(objects.size(), 4u);
    // at() throws when a key is missing, so a value that was not passed on from the template fails
    // the test instead of reading as empty.
    const auto text = [&](int k, const char* key) { return objects[k].at(key).asString(); };
    const auto number = [&](int k, const char* key) { return objects[k].at(key).asNumber(); };

    EXPECT_EQ(text(0, "name"), "tree");
    EXPECT_EQ(text(0, "type"), "plant");
    EXPECT_EQ(number(0, "gid"), 6);
    EXPECT_EQ(text(0, "shape"), "tile");
    EXPECT_EQ(number(0, "width"), 4);
    EXPECT_EQ(number(0, "x"), 4);
    // A tile object again, so its y of 12 is the bottom edge already and only the map height of 16
    // comes in.
    EXPECT_EQ(number(0, "y"), 16 - 12);
    EXPECT_EQ(text(0, "kind"), "pine");
    EXPECT_EQ(number(0, "rings"), 3);

    EXPECT_EQ(text(1, "name"), "big tree");
    EXPECT_EQ(text(1, "type"), "plant");
    EXPECT_EQ(number(1, "width"), 8);
    EXPECT_EQ(number(1, "y"), 0);
    EXPECT_EQ(text(1, "kind"), "oak") << "its own property over the template's";
    // Properties are merged one by one: replacing kind leaves the template's rings in place.
    EXPECT_EQ(number(1, "rings"), 3);

    EXPECT_EQ(text(2, "name"), "ring");
    EXPECT_EQ(text(2, "shape"), "ellipse");
    // An object that is not a tile must have no gid entry at all, not one holding 0; count() can
    // ask without throwing.
    EXPECT_EQ(objects[2].count("gid"), 0u);
    // An ellipse is placed by its top edge like a box, so its height of 6 comes off as well: 16 -
    // 3 - 6 = 7.
    EXPECT_EQ(number(2, "y"), 16 - 3 - 6);
    EXPECT_TRUE(objects[2].at("checkpoint").boolean);
    EXPECT_EQ(text(3, "shape"), "point") << "its own shape over the template's";
}

// A template that cannot be used refuses the map, naming the template.
TEST_F(TmxTest, AMissingOrBrokenTemplateRefusesTheMapNamingIt) {
    FileUtils::instance().setResourceRoot(BIMO_TEST_DATA_DIR "/tmx");
    // Builds a map with one object whose template is the given source; its only tileset is the
    // embedded one, which is why tree.tx finds no match for its own.
    const auto templated = [](const char* source) {
        return mapWithData("<data encoding=\"csv\">1,2,0,3,4,1</data>",
                           std::string("<objectgroup name=\"o\"><object id=\"1\" template=\"") +
                               source + "\" x=\"1\" y=\"1\"/></objectgroup>");
    };
    // Messages give the path as resolved from the root, "../objects/none.tx" being
    // "objects/none.tx". A source that leaves the root has no such form, so it is quoted as
    // written.
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"../objects/none.tx", "object group 'o': template 'objects/none.tx': not found"},
        {"../objects/broken.tx", "object group 'o': template 'objects/broken.tx': line "},
        {"../sets/more.tsx", "object group 'o': template 'sets/more.tsx': no <template> element"},
        {"../objects/tree.tx",
         "object group 'o': template 'objects/tree.tx': its tileset '../sets/more.tsx' is not "
         "one of the map's"},
        {"../../../t.tx",
         "object group 'o': template '../../../t.tx': path leaves the resource root"},
    };
    for (const auto& c : cases) {
        TmxMap map;
        std::string error;
        EXPECT_FALSE(parse(templated(c.source), map, error)) << c.source;
        // Only the start is compared, because for the broken file a line number and the parser's
        // own words follow.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.source << ": " << error;
    }
}

// A whole map within each per-element cap can still ask for seconds and
// hundreds of megabytes: its layers, tilesets, groups and objects are
// counted together.
TEST_F(TmxTest, AMapBeyondTheWholeMapLimitsIsRefusedSayingWhich) {
    const auto repeat = [](const std::string& part, int times) {
        std::string all;
        for (int i = 0; i < times; ++i) all += part;
        return all;
    };
    // Layers of half the tiles a map may hold, each within the per-layer cap.
    const std::string head = R"(<map width="2048" height="1024" tilewidth="1" tileheight="1">)";
    // A list of n values has n - 1 commas, so the last 0 is added separately; a trailing comma
    // would make the data malformed.
    const std::string halfLayer = R"(<layer width="2048" height="1024"><data encoding="csv">)" +
                                  repeat("0,", 2048 * 1024 - 1) + "0</data></layer>";
    // One-texel tiles: a 200 x 200 picture holds 40000 of them.
    const std::string pixelTiles = R"(<tileset firstgid="FIRST" tilewidth="1" tileheight="1">)"
                                   R"(<image source="p.png" width="200" height="200"/></tileset>)";
    std::string twoSets = repeat(pixelTiles, 2);
    // Each call replaces the first FIRST still left, so the second one reaches the second tileset.
    // The sets then take gids 1..40000 and 40001..80000 without overlapping; each is within 65536,
    // but together they are over.
    twoSets.replace(twoSets.find("FIRST"), 5, "1");
    twoSets.replace(twoSets.find("FIRST"), 5, "40001");
    // The last three cases go one past their limit: 1025, 4097 and 16385. Object groups alone can
    // use up the shared limit on layers and groups.
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"tiles",
         head + halfLayer + halfLayer + R"(<layer><data encoding="csv">0</data></layer>)" +
             "</map>",
         "layer '': the map's layers hold more than 4194304 tiles together"},
        {"tile slots", head + twoSets + "</map>", "tilesets of more than 65536 tiles together"},
        {"tilesets",
         head + repeat(R"(<tileset firstgid="1" tilewidth="1" tileheight="1"/>)", 1025) + "</map>",
         "more than 1024 tilesets"},
        {"layers", head + repeat("<objectgroup/>", 4097) + "</map>",
         "the map holds more than 4096 layers and object groups"},
        {"objects",
         head + "<objectgroup name=\"o\">" + repeat("<object/>", 16385) + "</objectgroup></map>",
         "object group 'o': the map holds more than 16384 objects"},
    };
    for (const auto& c : cases) {
        TmxMap map;
        std::string error;
        EXPECT_FALSE(parse(c.text, map, error)) << c.name;
        // The whole message is compared, so a text refused for some other reason does not count as
        // a pass.
        EXPECT_EQ(error, c.error) << c.name;
    }
    TmxMap map;
    std::string error;
    // The other side of the boundary: this fails if the limit is tested with "at least" instead of
    // "more than".
    EXPECT_TRUE(parse(head + halfLayer + halfLayer + "</map>", map, error))
        << "exactly the tiles a map may hold: " << error;
}

TEST_F(TmxTest, TilesetFilesThatAreMissingOrOutsideTheRootAreErrors) {
    FileUtils::instance().setResourceRoot(BIMO_TEST_DATA_DIR "/tmx");
    // One map has a tileset outside the root, one a tileset that is missing, and the last does not
    // exist itself; the loop asks only that each fails with a message.
    for (const char* path : {"maps/escape.tmx", "maps/missing_tileset.tmx", "maps/none.tmx"}) {
        TmxMap map;
        std::string error;
        EXPECT_FALSE(loadTmxMap(path, map, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    TmxMap map;
    std::string error;
    // The loop has already checked that this load fails, so the result is ignored and just the
    // reason is looked at.
    loadTmxMap("maps/escape.tmx", map, error);
    EXPECT_NE(error.find("leaves the resource root"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
