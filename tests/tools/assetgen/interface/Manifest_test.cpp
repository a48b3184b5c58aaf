// The contract between the game's code and the generated resource tree: every
// picture, atlas frame, tile map, particle definition and sound the screens
// load by name exists, with the frames, sizes and lengths the screens rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ResourceTree.h"
#include "engine/audio/SoundDuration.h"
#include "engine/io/PropertyList.h"
#include "engine/scene/ParticleSystem.h"
#include "screens/puzzle/PuzzleTables.h"

namespace bimo::assets {
namespace {

// The pattern must take exactly one int: "light%04d.png" with 1 gives "light0001.png". Text beyond
// 127 characters would be cut off.
std::string format(const char* pattern, int n) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

// Both ends are included, so 1 to 4 gives four names; a first above the last gives none.
std::vector<std::string> numbered(const char* pattern, int first, int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) names.push_back(format(pattern, n));
    return names;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Every picture loaded by path (atlas textures are checked with their atlases).
std::vector<std::string> namedPictures() {
    std::vector<std::string> names = {
        // splash, main menu, about page
        "AndroidImg/Default-568h@2x.png", "comFiles/quanBg.png", "comFiles/xieziUp.png",
        "comFiles/xieziDown.png", "comFiles/jiangjieUp.png", "comFiles/jiangjieDown.png",
        "comFiles/jianghuUp.png", "comFiles/jianghuDown.png", "comFiles/aboutUp.png",
        "comFiles/aboutDown.png",
        // writing screens
        "MainGame/fire.png", "MainGame/fireBlack.png", "MainGame/start_up.png",
        "MainGame/start_down.png", "MainGame/pause_up.png", "MainGame/pause_down.png",
        "MainGame/back_up.png", "MainGame/back_down.png", "MainGame/music.png",
        "MainGame/unMusic.png", "MainGame/effect.png", "MainGame/unEffect.png",
        "MainGame/timeSp.png", "MainGame/number/bgPng1.png", "MainGame/number/bgPng2.png",
        "AboutUs/help_text.png", "AboutUs/help_back_1.png", "AboutUs/help_back_2.png",
        "MainGame/mainBg5.png", "MainGame/matts.png", "MainGame/empty.png",
        "MainGame/finish_btn_1.png", "MainGame/finish_btn_2.png", "MainGame/help_btn_1.png",
        "MainGame/help_btn_2.png", "MainGame/w0.png", "MainGame/w1.png", "MainGame/w2.png",
        "MainGame/w3.png", "MainGame/w5.png", "MainGame/goodWord.png", "MainGame/theWord4.png",
        "MainGame/theWord9.png", "MainGame/theWord14.png",
        // score screen
        "ScoreView/shadow.png", "ScoreView/button/reStart_up.png",
        "ScoreView/button/reStart_down.png", "ScoreView/button/backHome_up.png",
        "ScoreView/button/backHome_down.png", "ScoreView/scoreBgS.png",
        "ScoreView/success/finish.png", "ScoreView/success/manyStar.png",
        "ScoreView/success/redStar.png", "ScoreView/success/greenStar.png",
        "ScoreView/success/blueStar.png", "ScoreView/star_down.png", "ScoreView/failure.png",
        "ScoreView/comeOn.png",
        // chapter menu and its style buttons
        "Menus/zhangjieMenu.png", "Menus/title.png", "comFiles/cancleUp.png",
        "comFiles/cancleDown.png",
        // structure lessons
        "JiagouImage/xinK.png", "JiagouImage/geK.png", "JiagouImage/bg_up.png",
        "JiagouImage/againUp.png", "JiagouImage/againDown.png", "JiagouImage/mizige.png",
        "JiagouImage/xin/xin.png", "JiagouImage/fei/fei.png", "JiagouImage/ge/ge.png",
        "JiagouImage/shao/shao.png", "JiagouImage/ren/ren.png",
        // puzzle
        "PinziGame/nanduUp.png", "PinziGame/nanduDown.png", "PinziGame/rongyiUp.png",
        "PinziGame/rongyiDown.png", "PinziGame/nextUp.png", "PinziGame/nextDown.png",
        "comFiles/finishUp.png", "comFiles/finishDown.png", "PinziGame/btnRed.png",
        "PinziGame/btnWhite.png"};
    // These numbers are not padded: 1.png to 20.png.
    append(names, numbered("MainGame/number/%d.png", 1, 20));
    // Each stem stands for a button with two pictures, one for each state, and both must exist.
    for (const char* stem : {"yzq", "lgq", "oyx", "zmf", "csl", "sjx", "xs"}) {
        names.push_back(std::string("comFiles/") + stem + "Up.png");
        names.push_back(std::string("comFiles/") + stem + "Down.png");
    }
    for (const char* lesson : {"xin", "fei", "ge", "shao", "ren"}) {
        names.push_back(std::string("JiagouImage/") + lesson + "Up.png");
        names.push_back(std::string("JiagouImage/") + lesson + "Down.png");
    }
    append(names, numbered("JiagouImage/xin/%d.png", 1, 6));
    append(names, numbered("JiagouImage/fei/%d.png", 1, 4));
    append(names, numbered("JiagouImage/ge/%d.png", 1, 4));
    append(names, numbered("JiagouImage/shao/s%d.png", 1, 6));
    // This series starts at 0, unlike the other lessons' series, so it holds r0.png to r3.png.
    append(names, numbered("JiagouImage/ren/r%d.png", 0, 3));
    return names;
}

// Goes through all the names before it fails, so one run tells how many pictures are lacking. A
// file that is there but has no readable PNG size counts as missing too.
TEST(Manifest, EveryNamedPictureIsAPng) {
    std::vector<std::string> missing;
    for (const auto& name : namedPictures()) {
        const auto bytes = readResource(name);
        if (!bytes || !pngSize(*bytes)) missing.push_back(name);
    }
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
}

// Pictures whose size the layouts depend on. Backgrounds cover the design
// exactly (the thumbnails land on the panel only then); the iPad has its own.
TEST(Manifest, PictureSizesTheLayoutsRelyOn) {
    struct Expected {
        std::string name;
        int width, height;
        bool atLeast;  // the scrolling tiles may be larger than the screen
    };
    const Expected table[] = {
        {"AndroidImg/Default-568h@2x.png", 1136, 640, false},
        {"comFiles/quanBg.png", 1136, 640, false},
        {"ipadHD/comFiles/quanBg.png", 1024, 768, false},
        {"MainGame/mainBg5.png", 1136, 640, false},
        {"ipadHD/MainGame/mainBg5.png", 1024, 768, false},
        {"MainGame/number/bgPng1.png", 1136, 640, true},
        {"MainGame/number/bgPng2.png", 1136, 640, true},
        {"ipadHD/MainGame/number/bgPng1.png", 1024, 768, true},
        {"ipadHD/MainGame/number/bgPng2.png", 1024, 768, true},
        {"MainGame/matts.png", 530, 530, false},
    };
    // A missing file and one that is not a PNG both leave `size` empty. The assertion comes before
    // the comparisons because they read through it.
    for (const auto& e : table) {
        const auto bytes = readResource(e.name);
        const auto size = bytes ? pngSize(*bytes) : std::nullopt;
        ASSERT_TRUE(size) << e.name;
        if (e.atLeast) {
            EXPECT_GE(size->width, e.width) << e.name;
            EXPECT_GE(size->height, e.height) << e.name;
        } else {
            EXPECT_EQ(size->width, e.width) << e.name;
            EXPECT_EQ(size->height, e.height) << e.name;
        }
    }
    // The badge sits beside thumbnail rows 38 units apart.
    const auto badge = pngSize(readResource("MainGame/goodWord.png").value_or(""));
    // Asserted first because the height is read through the optional on the next line.
    ASSERT_TRUE(badge);
    EXPECT_LE(badge->height, 38);
}

TEST(Manifest, AtlasesHoldEveryFrameTheScreensName) {
    struct Expected {
        std::string plist, texture;
        std::vector<std::string> frames;
    };
    // Three sides with four frames each, so the fish atlas must hold twelve frames.
    std::vector<std::string> fish;
    for (const char* side : {"leftYu%d.png", "rightYu%d.png", "bottomYu%d.png"})
        append(fish, numbered(side, 1, 4));
    const Expected table[] = {
        {"StartView/yu.plist", "StartView/yu.png", fish},
        {"AboutUs/xuan.plist", "AboutUs/xuan.png", numbered("xuan%d.png", 1, 5)},
        {"MainGame/words.plist", "MainGame/words.png", numbered("%d.png", 1, 20)},
        {"ScoreView/success/light.plist", "ScoreView/success/light.png",
         numbered("light%04d.png", 1, 4)},
        {"ScoreView/success/starAnimination.plist", "ScoreView/success/starAnimination.png",
         numbered("star%04d.png", 1, 4)},
        {"ScoreView/RedRabbit.plist", "ScoreView/RedRabbit.png", numbered("rabbit%04d.png", 1, 23)},
        {"ScoreView/cryRabbit.plist", "ScoreView/cryRabbit.png",
         numbered("cryrabbit000%d.png", 1, 5)},
        {"PinziGame/pin.plist", "PinziGame/pin.png", numbered("pin%d.png", 1, 4)},
    };
    // Checks each atlas from the outside in: the definition parses, it names the expected texture,
    // the two agree on the size, and only then are the single frames looked up and measured
    // against that texture.
    for (const auto& e : table) {
        std::string error;
        const auto atlas = readAtlas(e.plist, error);
        ASSERT_TRUE(atlas) << e.plist << ": " << error;
        // Only the file name is compared, without the folder that the table's path carries.
        EXPECT_EQ(std::filesystem::path(e.texture).filename().string(), atlas->textureFileName)
            << e.plist;
        const auto texture = pngSize(readResource(e.texture).value_or(""));
        ASSERT_TRUE(texture) << e.texture;
        // The size written in the definition must be the real size of the picture, since the frame
        // rectangles are given within it.
        EXPECT_EQ(texture->width, atlas->textureSize.width) << e.texture;
        EXPECT_EQ(texture->height, atlas->textureSize.height) << e.texture;
        // Together with the lookups below this makes the match exact, as the table's names do not
        // repeat: a lacking frame fails the lookup, and an additional one fails the count.
        EXPECT_EQ(atlas->frames.size(), e.frames.size()) << e.plist;
        for (const auto& name : e.frames) {
            const auto frame = atlas->frames.find(name);
            // Must stop the test here, because the next line reads through the iterator.
            ASSERT_NE(frame, atlas->frames.end()) << e.plist << " lacks " << name;
            const auto& f = frame->second;
            // The far edges may touch the border: in a texture 512 wide, a frame at x 500 may be
            // 12 wide (500 + 12 = 512) but not 13. Empty rectangles fail as well.
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.width > 0 && f.height > 0 &&
                        f.x + f.width <= texture->width && f.y + f.height <= texture->height)
                << e.plist << " " << name << " lies outside its texture";
        }
    }
    // The fish sprites sit at the screen centre: each frame is a whole screen.
    std::string error;
    // Looks at the source size of the frames, which is kept apart from the size of their
    // rectangles in the texture checked above.
    const auto yu = readAtlas("StartView/yu.plist", error);
    ASSERT_TRUE(yu) << error;
    for (const auto& [name, frame] : yu->frames) {
        EXPECT_EQ(frame.sourceWidth, 1136) << name;
        EXPECT_EQ(frame.sourceHeight, 640) << name;
    }
}

// The length read frame by frame here; the engine's own reader, which the
// lesson screen's timing depends on, must agree with it.
std::optional<double> soundSeconds(const std::string& name) {
    // Empty when the file is missing or the reader here cannot make out a length; the callers
    // assert on that. Any name that does not end in .wav is read as MP3.
    const auto bytes = readResource(name);
    if (!bytes) return std::nullopt;
    const auto seconds = name.ends_with(".wav") ? wavSeconds(*bytes) : mp3Seconds(*bytes);
    double engineSeconds = 0;
    std::string error;
    const std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
    // A non-fatal check, because gtest's ASSERT macros can only be used in functions that return
    // void. If the engine fails, its length stays 0 and the comparison below fails too for any
    // sound longer than 0.1 s.
    EXPECT_TRUE(engine::soundDuration(data, engineSeconds, error)) << name << ": " << error;
    // Without a length from the reader here there is nothing to compare, and the caller reports
    // the empty result.
    if (seconds) {
        EXPECT_NEAR(engineSeconds, *seconds, 0.1) << name;
    }
    return seconds;
}

TEST(Manifest, SoundsPlayForTheirPurpose) {
    // Both limits are inclusive, in seconds.
    struct Expected {
        std::string name;
        double minSeconds, maxSeconds;
    };
    const Expected table[] = {
        // loops
        {"Music/backGroundMusic.mp3", 25, 45},
        {"Music/dabeizhou.mp3", 25, 45},
        {"Music/pinMusic.mp3", 25, 45},
        // effects: short, and a firework is over before the next one a second later
        {"Music/begin.mp3", 0.2, 3},
        {"Music/startGame.mp3", 0.1, 2},
        {"Music/finish.mp3", 0.2, 3},
        {"Music/Fireworks.mp3", 0.5, 2.5},
        {"Music/win.mp3", 0.5, 4},
        {"Music/fall.mp3", 0.5, 4},
        // reminder voices: spoken within the 3 s their card is shown, give or take
        {"Music/effect_4.wav", 0.8, 6},
        {"Music/effect_9.wav", 0.8, 6},
        {"Music/effect_14.wav", 0.8, 6},
    };
    for (const auto& e : table) {
        const auto seconds = soundSeconds(e.name);
        ASSERT_TRUE(seconds) << e.name << " is missing or not decodable";
        EXPECT_GE(*seconds, e.minSeconds) << e.name;
        EXPECT_LE(*seconds, e.maxSeconds) << e.name;
    }
    // The voices really speak: a silent file would have the right length too.
    for (const char* voice : {"Music/effect_4.wav", "Music/effect_9.wav", "Music/effect_14.wav"}) {
        // The peak has to lie strictly between the limits: above 0.3 the file holds more than
        // silence or faint noise, and a peak of 1.0 already counts as clipping.
        const auto peak = wavPeak(readResource(voice).value_or(""));
        ASSERT_TRUE(peak) << voice;
        EXPECT_GT(*peak, 0.3) << voice;
        EXPECT_LT(*peak, 1.0) << voice << " clips";
    }
}

// A lesson shows its whole character only if its narration is still playing at
// the last cue, in both the Android and the iPhone/iPad timing (60 frames a second).
TEST(Manifest, NarrationsOutlastTheirLastCue) {
    // The cues are frame numbers, not seconds, and must follow the lessons' own last cues when
    // those move.
    struct Expected {
        std::string name;
        int lastCueAndroid, lastCueApple;
    };
    // Which column is later differs by lesson: fei has its last cue later on Apple devices, the
    // other four on Android.
    const Expected table[] = {{"JiagouImage/xin.mp3", 2250, 2200},
                              {"JiagouImage/fei.mp3", 3000, 3900},
                              {"JiagouImage/ge.mp3", 3500, 3000},
                              {"JiagouImage/shao.mp3", 3400, 3100},
                              {"JiagouImage/ren.mp3", 2000, 1850}};
    for (const auto& e : table) {
        const auto seconds = soundSeconds(e.name);
        ASSERT_TRUE(seconds) << e.name;
        // The later of the two cues decides, with one second on top for the finished character to
        // be seen. For xin that is 2250 / 60 + 1 = 38.5 s, for fei 3900 / 60 + 1 = 66 s. Dividing
        // by 60.0 keeps the fraction that whole numbers would drop.
        EXPECT_GT(*seconds, std::max(e.lastCueAndroid, e.lastCueApple) / 60.0 + 1.0) << e.name;
        EXPECT_LT(*seconds, 120.0) << e.name;
    }
}

// Follows the path a screen takes: the text is parsed into a property list, the list into a
// particle definition, and the definition names the texture. Each step needs the result of the one
// before, hence the assertions that stop the test.
TEST(Manifest, ParticleDefinitionsLoadWithTheirTexture) {
    for (const char* name : {"MainGame/firework.plist", "ScoreView/success/ExplodingRing.plist"}) {
        const auto text = readResource(name);
        ASSERT_TRUE(text) << name;
        engine::PlistValue root;
        std::string error;
        ASSERT_TRUE(engine::parsePropertyList(*text, root, error)) << name << ": " << error;
        engine::ParticleDefinition definition;
        ASSERT_TRUE(engine::ParticleDefinition::fromPlist(root, definition, error))
            << name << ": " << error;
        EXPECT_GT(definition.duration, 0) << name << " must end: the bursts are left in place";
        // The name comes out of the definition itself, so a definition that loads well still fails
        // here when its picture is not in the tree.
        EXPECT_TRUE(pngSize(readResource(definition.texture).value_or(""))) << definition.texture;
    }
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Reads a whole number from the attributes of the map element, or 0 when the element or the
// attribute is not found; a 0 then makes the size comparison fail. The space put before the name
// keeps "width" from matching inside "tilewidth".
int mapAttribute(const std::string& tmx, const std::string& attribute) {
    const auto map = tmx.find("<map ");
    const auto at = tmx.find(" " + attribute + "=\"", map);
    // The 3 skips the leading space, the equals sign and the opening quote, which puts stoi on the
    // first digit; it stops by itself at the closing quote.
    return at == std::string::npos ? 0 : std::stoi(tmx.substr(at + attribute.size() + 3));
}

// One tile layer and one object group per character, and the map size that
// the calligraphy screen's fixed placement assumes.
TEST(Manifest, TileMapsOfTheSixStyles) {
    struct Expected {
        const char* stem;
        int width, height;
    };
    // The sizes are in pixels. The zhao map is the odd one out at 434 by 428, where the other five
    // are 530 by 530.
    const Expected table[] = {{"yan", 530, 530},  {"liu", 530, 530}, {"ou", 530, 530},
                              {"zhao", 434, 428}, {"chu", 530, 530}, {"huai", 530, 530}};
    for (const auto& e : table) {
        const std::string name = std::string("maobiWord/") + e.stem + "20.tmx";
        const auto tmx = readResource(name);
        ASSERT_TRUE(tmx) << name;
        // The space after the tag name matters: it leaves out closing tags and longer names that
        // begin the same way.
        EXPECT_EQ(count(*tmx, "<layer "), 20u) << name;
        EXPECT_EQ(count(*tmx, "<objectgroup "), 20u) << name;
        // The map gives its width in tiles, so it is multiplied by the width of one tile: 53 tiles
        // of 10 pixels would make 530.
        EXPECT_EQ(mapAttribute(*tmx, "width") * mapAttribute(*tmx, "tilewidth"), e.width) << name;
        EXPECT_EQ(mapAttribute(*tmx, "height") * mapAttribute(*tmx, "tileheight"), e.height)
            << name;
    }
}

TEST(Manifest, PuzzlePicturesForEveryPieceAndModel) {
    // The order is that of the styles in componentCounts and strokeCounts: the same index picks
    // the folder and the row of counts, so a folder moved here would be checked against another
    // style's numbers.
    const char* folders[] = {"PinziGame/yanPng/",  "PinziGame/liuPng/", "PinziGame/ouPng/",
                             "PinziGame/zhaoPng/", "PinziGame/chuPng/", "PinziGame/huaiPng/"};
    std::vector<std::string> missing;
    // Collects the names instead of stopping, so the final message gives the full count over all
    // six styles.
    auto check = [&](const std::string& name) {
        if (!pngSize(readResource(name).value_or(""))) missing.push_back(name);
    };
    for (int style = 0; style < 6; ++style) {
        // Characters are numbered from 1 in the file names but from 0 in the tables, hence the k -
        // 1 below.
        for (int k = 1; k <= 20; ++k) {
            const std::string folder = folders[style];
            // Each character has one "_W" picture, whatever its counts are.
            check(folder + "bi" + std::to_string(k) + "_W.png");
            // The character's number is not padded but the piece's has two digits: the first piece
            // of character 3 in the first style is PinziGame/yanPng/bu3_01.png. A count of 0 asks
            // for no picture.
            for (int piece = 1; piece <= componentCounts[style][k - 1]; ++piece)
                check(folder + "bu" + std::to_string(k) + "_" + format("%02d.png", piece));
            // The strokes share the "bi" prefix with the "_W" picture and differ from it only in
            // the ending, such as bi3_01.png beside bi3_W.png.
            for (int piece = 1; piece <= strokeCounts[style][k - 1]; ++piece)
                check(folder + "bi" + std::to_string(k) + "_" + format("%02d.png", piece));
        }
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
}

}  // namespace
}  // namespace bimo::assets
