/*
 * Loads texture atlases described by a plist and checks that their frames draw as the pictures
 * they were cut from, and that unusable frames or files cost one log line. The parameterised tests
 * run once per plist layout over the same 4 x 3 picture; the plain tests write plists of their own
 * and swap the log sink to count what the loader says. Both kinds work through the process-wide
 * frame and texture caches, so they empty them before finishing, and a plist has to be loaded
 * before its frames can be looked up or drawn.
 */
#include "engine/render/SpriteFrame.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/TempResources.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

using testing::pixelAt;
using testing::setTexel;
using testing::Texel;

// The upright 3 x 2 picture of frame "turned.png": distinct opaque texels.
Texel upright(int c, int r) { return {std::uint8_t(20 + 40 * c + 100 * r), 7, 9, 255}; }
// The 2 x 2 trimmed part of frame "trimmed.png".
Texel trimmed(int c, int r) { return {5, std::uint8_t(30 + 60 * c + 120 * r), 11, 255}; }

// A 4 x 3 atlas: "trimmed.png" at (0, 0), "turned.png" stored turned 90
// degrees clockwise in the 2 x 3 texels at (2, 0).
Image atlasPicture() {
    Image atlas(4, 3);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) setTexel(atlas, c, r, trimmed(c, r));
    }
    for (int r = 0; r < 2; ++r) {
        // Upright row r becomes atlas column 2 + (1 - r) and upright column c becomes atlas row c:
        // the top-left texel (0, 0) goes to (3, 0), and the bottom-right one (2, 1) to (2, 2).
        for (int c = 0; c < 3; ++c) setTexel(atlas, 2 + (1 - r), c, upright(c, r));
    }
    return atlas;
}

// The rect of a turned frame gives its upright size, {3,2}, although it takes 2 x 3 texels of the
// atlas. Offsets have y pointing up, so {1,-1} means right and down. The texture name is relative
// to the plist's own folder.
constexpr const char* kFormat2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>trimmed.png</key><dict>
    <key>frame</key><string>{{0,0},{2,2}}</string>
    <key>offset</key><string>{1,-1}</string>
    <key>rotated</key><false/>
    <key>sourceSize</key><string>{6,6}</string>
  </dict>
  <key>turned.png</key><dict>
    <key>frame</key><string>{{2,0},{3,2}}</string>
    <key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/>
    <key>sourceSize</key><string>{3,2}</string>
  </dict>
</dict>
<key>metadata</key><dict>
  <key>format</key><integer>2</integer>
  <key>textureFileName</key><string>sheet.png</string>
</dict>
</dict></plist>)";

// The same two frames under the other layout's key names. No texture is named here, so the loader
// has to derive it from the plist's path: Atlas/sheet.plist leads to Atlas/sheet.png.
constexpr const char* kFormat3 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>trimmed.png</key><dict>
    <key>textureRect</key><string>{{0,0},{2,2}}</string>
    <key>spriteOffset</key><string>{1,-1}</string>
    <key>textureRotated</key><false/>
    <key>spriteSourceSize</key><string>{6,6}</string>
  </dict>
  <key>turned.png</key><dict>
    <key>textureRect</key><string>{{2,0},{3,2}}</string>
    <key>spriteOffset</key><string>{0,0}</string>
    <key>textureRotated</key><true/>
    <key>spriteSourceSize</key><string>{3,2}</string>
  </dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>3</integer></dict>
</dict></plist>)";

// The parameter is the text of the plist. The test framework builds a new fixture for each test,
// so each one gets its own resource directory, which outlives TearDown because it is a member.
class SpriteFrameTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(encodePng(atlasPicture(), png));
        resources_.write("Atlas/sheet.png", png);
        resources_.write("Atlas/sheet.plist", std::string(GetParam()));
    }
    // The caches outlive the fixture and the next test loads the same path again, so frames left
    // here would be handed to it in place of those from its own plist. Draining the pool lets go
    // of autoreleased objects.
    void TearDown() override {
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
    }
    testing::TempResources resources_;
};

// Draws the frame's sprite with its bottom-left corner at the canvas origin.
Canvas drawFrame(const std::string& name) {
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName(name);
    // With the anchor at (0, 0) the untrimmed picture starts in the corner, so a 3 x 2 frame
    // covers columns 0 to 2 of the bottom two image rows, 4 and 5.
    sprite->setAnchorPoint({0, 0});
    Canvas canvas(6, 6);
    sprite->visit(canvas, Affine::identity());
    return canvas;
}

TEST_P(SpriteFrameTest, LoadingTwiceKeepsTheSameFrames) {
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("Atlas/sheet.plist"));
    SpriteFrame* first = SpriteFrameCache::instance().spriteFrameByName("turned.png");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("Atlas/sheet.plist"));
    // Comparing pointers shows that the second load left the existing frame in place instead of
    // building an equal one, so pointers held by callers still name the cached frame.
    EXPECT_EQ(SpriteFrameCache::instance().spriteFrameByName("turned.png"), first);
    EXPECT_TRUE(first->rotated());
    // The rect keeps the upright 3 x 2 size from the plist; rotated() alone tells that the texels
    // lie on their side.
    EXPECT_EQ(first->rect(), Rect(2, 0, 3, 2));
    EXPECT_EQ(first->name(), "turned.png");
    EXPECT_EQ(SpriteFrameCache::instance().spriteFrameByName("absent.png"), nullptr);
}

TEST_P(SpriteFrameTest, TrimmedFrameLandsAtItsOffsetInTheUntrimmedPicture) {
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("Atlas/sheet.plist"));
    const SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName("trimmed.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->originalSize(), Size(6, 6));
    EXPECT_EQ(frame->offset(), Vec2(1, -1));
    // Trimmed centre = untrimmed centre (3, 3) + (1, -1) = (4, 2): the 2 x 2
    // part covers canvas (3..5) x (1..3), image rows 3 and 4.
    const Canvas canvas = drawFrame("trimmed.png");
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 3 && x <= 4 && y >= 3 && y <= 4;
            // Pixels outside the part must still be fully transparent, which catches a frame that
            // is stretched or drawn twice as well as one that is misplaced.
            EXPECT_EQ(pixelAt(canvas, x, y), inside ? trimmed(x - 3, y - 3) : Texel{})
                << x << "," << y;
        }
    }
}

TEST_P(SpriteFrameTest, RotatedFrameIsDrawnUpright) {
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("Atlas/sheet.plist"));
    const Canvas canvas = drawFrame("turned.png");
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(pixelAt(canvas, c, 4 + r), upright(c, r)) << c << "," << r;
    }
    // These are the pixels just right of and just above the upright picture. A frame drawn without
    // being turned back would be 2 wide and 3 high and would reach (0, 3).
    EXPECT_EQ(pixelAt(canvas, 3, 4), Texel{});
    EXPECT_EQ(pixelAt(canvas, 0, 3), Texel{});
}

// Each TEST_P above runs twice, once per layout, with the same expectations.
INSTANTIATE_TEST_SUITE_P(AtlasFormats, SpriteFrameTest, ::testing::Values(kFormat2, kFormat3));

// A frame must lie inside its 4 x 3 texture (a turned one on its side) and
// keep a picture's size: the others are dropped with a warning, and the
// atlas keeps its good frames.
TEST(SpriteFrameCacheTest, FramesOutsideTheirTextureAreDropped) {
    struct Case {
        const char* rect;
        bool rotated;
        const char* sourceSize;
        bool kept;
    };
    // A turned rect is tested with its sides swapped. {{2,0},{3,2}} takes 2 x 3 texels and ends
    // exactly at column 4 and row 3, so it is kept; {{2,0},{2,3}} takes 3 x 2 and would end at
    // column 5. The last case has a rect that fits and is dropped for its source size alone.
    const Case cases[] = {
        {"{{0,0},{4,3}}", false, "{4,3}", true},
        {"{{2,0},{3,2}}", true, "{3,2}", true},
        {"{{0,0},{100000000,100000000}}", false, "{100000000,100000000}", false},
        {"{{0,0},{5,3}}", false, "{5,3}", false},
        {"{{2,0},{2,3}}", true, "{2,3}", false},
        {"{{-1,0},{2,2}}", false, "{2,2}", false},
        {"{{0,0},{2,-2}}", false, "{2,2}", false},
        {"{{0,0},{2,2}}", false, "{20000,2}", false},
    };
    testing::TempResources resources;
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(atlasPicture(), png));
    resources.write("Atlas/sheet.png", png);
    for (const Case& c : cases) {
        // The same path is rewritten for each case. Frame good.png leaves out the offset, rotated
        // and sourceSize keys, so it also shows that a frame can do without them.
        resources.write("Atlas/sheet.plist",
                        std::string(R"(<plist version="1.0"><dict><key>frames</key><dict>)") +
                            "<key>f.png</key><dict><key>frame</key><string>" + c.rect +
                            "</string><key>rotated</key><" + (c.rotated ? "true" : "false") +
                            "/><key>sourceSize</key><string>" + c.sourceSize +
                            "</string></dict><key>good.png</key><dict><key>frame</key>"
                            "<string>{{0,0},{1,1}}</string></dict></dict></dict></plist>");
        int warnings = 0;
        // The sink refers to the local counter, so the previous sink has to be back before the
        // counter goes out of scope at the end of the pass.
        const log::Sink previous =
            log::setSink([&](log::Level level, std::string_view, std::string_view) {
                warnings += level == log::Level::Warning;
            });
        // Dropping a frame does not make the load fail: the result stays true even when f.png is
        // refused.
        EXPECT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("Atlas/sheet.plist"));
        log::setSink(previous);
        EXPECT_EQ(SpriteFrameCache::instance().spriteFrameByName("f.png") != nullptr, c.kept)
            << c.rect;
        EXPECT_EQ(warnings, c.kept ? 0 : 1) << c.rect;
        EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName("good.png"), nullptr) << c.rect;
        // Without this the next pass would find the frames of this one still cached and would not
        // judge the new rect.
        SpriteFrameCache::instance().removeAll();
    }
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();
}

// A texture too small for many frames (and no size declared to tell it by)
// is one line naming the texture, not one per frame.
TEST(SpriteFrameCacheTest, FramesOutsideTheirTextureAreCountedOnOneLineNamingIt) {
    testing::TempResources resources;
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(atlasPicture(), png));
    resources.write("Atlas/sheet.png", png);
    std::string frames;
    // Each rect is 4 texels high against 3 rows in the texture, so even f0.png, which starts at
    // column 0, does not fit.
    for (int k = 0; k < 12; ++k) {
        frames += "<key>f" + std::to_string(k) + ".png</key><dict><key>frame</key><string>{{" +
                  std::to_string(k) + ",0},{4,4}}</string></dict>";
    }
    resources.write("Atlas/sheet.plist", R"(<plist version="1.0"><dict><key>frames</key><dict>)" +
                                             frames + "</dict></dict></plist>");
    std::vector<std::string> lines;
    // Lines of every level are gathered, so comparing with a single-element list also proves that
    // nothing else was logged.
    const log::Sink previous =
        log::setSink([&](log::Level, std::string_view subsystem, std::string_view message) {
            lines.push_back(std::string(subsystem) + ": " + std::string(message));
        });
    EXPECT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("Atlas/sheet.plist"));
    log::setSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "ATLAS: 'Atlas/sheet.plist': 12 of its 12 frames have no rectangle inside "
                         "its texture 'Atlas/sheet.png' (4 x 3 texels), first 'f0.png'"}));
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();
}

// One line per broken atlas, from the loader that met it, naming the broken
// file and what is wrong with it; loading again or showing the texture by
// path adds none.
TEST(SpriteFrameCacheTest, ABrokenAtlasOrTextureFailsWithOneLine) {
    struct Case {
        const char* plist;
        const char* brokenFile;
        const char* fault;
    };
    const Case cases[] = {
        {"Atlas/none.plist", "Atlas/none.plist", "not found"},
        {"Atlas/orphan.plist", "Atlas/orphan.png", "not found"},
        {"Atlas/cut.plist", "Atlas/cut.png", ""},
        // Another picture in its place, smaller than the atlas was cut from.
        {"Atlas/small.plist", "Atlas/small.png",
         "4 x 3 texels, smaller than the {8,6} it declares"},
    };
    testing::TempResources resources;
    resources.write("Atlas/orphan.plist", std::string(kFormat3));
    resources.write("Atlas/cut.plist", std::string(kFormat3));
    std::string declaresMore(kFormat3);
    // The 20 characters replaced are exactly the format entry, which is put back with a size entry
    // after it, inside the metadata dictionary.
    declaresMore.replace(declaresMore.find("<integer>3</integer>"), 20,
                         "<integer>3</integer><key>size</key><string>{8,6}</string>");
    resources.write("Atlas/small.plist", declaresMore);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(atlasPicture(), png));
    resources.write("Atlas/small.png", png);
    // The buffer is halved in place, so the whole picture has to be written to small.png before
    // this.
    png.resize(png.size() / 2);
    resources.write("Atlas/cut.png", png);
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const log::Sink previous = log::setSink(
            [&](log::Level level, std::string_view subsystem, std::string_view message) {
                if (level == log::Level::Error)
                    errors.push_back(std::string(subsystem) + ": " + std::string(message));
            });
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(c.plist));
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(c.plist));
        // Showing the picture by its path asks the texture cache for the file the atlas loader has
        // already reported. The missing plist is no picture, so that case skips this.
        if (std::string_view(c.brokenFile).ends_with(".png")) {
            RefPtr<Sprite> byPath = Sprite::create(c.brokenFile);
        }
        log::setSink(previous);
        ASSERT_EQ(errors.size(), 1u) << c.plist;
        // An rfind from position 0 that returns 0 is a prefix test. The next check looks for the
        // broken file anywhere in the line; for none.plist both can match the same quoted path, so
        // it need not appear twice.
        EXPECT_EQ(errors[0].rfind(std::string("ATLAS: cannot load '") + c.plist + "': ", 0), 0u)
            << errors[0];
        EXPECT_NE(errors[0].find(std::string("'") + c.brokenFile + "': " + c.fault),
                  std::string::npos)
            << errors[0];
        // All the plists written here list trimmed.png, so finding it would mean a failed load had
        // left frames behind.
        EXPECT_EQ(SpriteFrameCache::instance().spriteFrameByName("trimmed.png"), nullptr);
    }
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace engine
