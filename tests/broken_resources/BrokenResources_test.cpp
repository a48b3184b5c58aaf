// Every file of the resource tree, missing and then cut short, with the
// screen that uses it running on for 300 frames: the engine reports the file
// once, on one line that names it and says what is wrong, hands the screen a
// stand-in (or plays what is left of a sound), and the game goes on. Then
// files that are whole but say something wrong, the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundDuration.h"
#include "engine/render/ImageCodec.h"
#include "engine/scene/Sprite.h"
#include "tests/broken_resources/ScreenDrives.h"
#include "tests/broken_resources/ShadowedFile.h"
#include "tests/screens/menu/GameOnStage.h"

namespace broken {
namespace {

// Ties a screen to the resource names it is the first to load. The table serves twice: allCases
// turns it into tests, and BrokenTable compares its names with the files on disk, so a misspelt
// name fails there.
struct ScreenFiles {
    Screen screen;
    std::vector<const char*> files;
};

// Each file under the first screen (in this order) that loads it on the walk
// of ScreenDrives.h; the iPhone profile reads the files under the root, the
// iPad its own copies under "ipadHD" first.
const ScreenFiles kScreenFiles[] = {
    {Screen::MainMenu,
     {"Music/backGroundMusic.mp3", "StartView/yu.plist", "StartView/yu.png",
      "comFiles/aboutDown.png", "comFiles/aboutUp.png", "comFiles/jianghuDown.png",
      "comFiles/jianghuUp.png", "comFiles/jiangjieDown.png", "comFiles/jiangjieUp.png",
      "comFiles/quanBg.png", "comFiles/xieziDown.png", "comFiles/xieziUp.png"}},
    {Screen::Splash, {"AndroidImg/Default-568h@2x.png"}},
    {Screen::About,
     {"AboutUs/xuan.plist", "AboutUs/xuan.png", "MainGame/back_down.png", "MainGame/back_up.png"}},
    {Screen::ChapterMenu,
     {"Menus/title.png", "Menus/zhangjieMenu.png", "comFiles/cancleDown.png",
      "comFiles/cancleUp.png", "comFiles/cslDown.png", "comFiles/cslUp.png", "comFiles/lgqDown.png",
      "comFiles/lgqUp.png", "comFiles/oyxDown.png", "comFiles/oyxUp.png", "comFiles/sjxDown.png",
      "comFiles/sjxUp.png", "comFiles/xsDown.png", "comFiles/xsUp.png", "comFiles/yzqDown.png",
      "comFiles/yzqUp.png", "comFiles/zmfDown.png", "comFiles/zmfUp.png"}},
    {Screen::Lessons,
     {"JiagouImage/againDown.png", "JiagouImage/againUp.png", "JiagouImage/bg_up.png",
      "JiagouImage/feiDown.png", "JiagouImage/feiUp.png", "JiagouImage/geDown.png",
      "JiagouImage/geUp.png", "JiagouImage/mizige.png", "JiagouImage/renDown.png",
      "JiagouImage/renUp.png", "JiagouImage/shaoDown.png", "JiagouImage/shaoUp.png",
      "JiagouImage/xin.mp3", "JiagouImage/xinDown.png", "JiagouImage/xinK.png",
      "JiagouImage/xinUp.png", "MainGame/fireBlack.png"}},
    {Screen::Puzzle,
     {"MainGame/matts.png", "Music/pinMusic.mp3", "PinziGame/btnRed.png", "PinziGame/btnWhite.png",
      "PinziGame/nanduDown.png", "PinziGame/nanduUp.png", "PinziGame/nextDown.png",
      "PinziGame/nextUp.png", "PinziGame/pin.plist", "PinziGame/pin.png",
      "PinziGame/rongyiDown.png", "PinziGame/rongyiUp.png", "comFiles/finishDown.png",
      "comFiles/finishUp.png"}},
    {Screen::ScoreSuccess,
     {"MainGame/spark.png",
      "Music/Fireworks.mp3",
      "Music/win.mp3",
      "ScoreView/RedRabbit.plist",
      "ScoreView/RedRabbit.png",
      "ScoreView/button/backHome_down.png",
      "ScoreView/button/backHome_up.png",
      "ScoreView/button/reStart_down.png",
      "ScoreView/button/reStart_up.png",
      "ScoreView/scoreBgS.png",
      "ScoreView/shadow.png",
      "ScoreView/star_down.png",
      "ScoreView/success/ExplodingRing.plist",
      "ScoreView/success/blueStar.png",
      "ScoreView/success/finish.png",
      "ScoreView/success/greenStar.png",
      "ScoreView/success/light.plist",
      "ScoreView/success/light.png",
      "ScoreView/success/manyStar.png",
      "ScoreView/success/redStar.png",
      "ScoreView/success/starAnimination.plist",
      "ScoreView/success/starAnimination.png"}},
    {Screen::ScoreFailure,
     {"Music/fall.mp3", "ScoreView/comeOn.png", "ScoreView/cryRabbit.plist",
      "ScoreView/cryRabbit.png", "ScoreView/failure.png"}},
    {Screen::Tracing,
     {"AboutUs/help_back_1.png",
      "AboutUs/help_back_2.png",
      "AboutUs/help_text.png",
      "MainGame/effect.png",
      "MainGame/empty.png",
      "MainGame/finish_btn_1.png",
      "MainGame/finish_btn_2.png",
      "MainGame/fire.png",
      "MainGame/firework.plist",
      "MainGame/goodWord.png",
      "MainGame/help_btn_1.png",
      "MainGame/help_btn_2.png",
      "MainGame/mainBg5.png",
      "MainGame/music.png",
      "MainGame/number/19.png",
      "MainGame/number/20.png",
      "MainGame/number/bgPng1.png",
      "MainGame/number/bgPng2.png",
      "MainGame/pause_down.png",
      "MainGame/pause_up.png",
      "MainGame/start_down.png",
      "MainGame/start_up.png",
      "MainGame/timeSp.png",
      "MainGame/unEffect.png",
      "MainGame/unMusic.png",
      "MainGame/w5.png",
      "MainGame/words.plist",
      "MainGame/words.png",
      "Music/begin.mp3",
      "Music/dabeizhou.mp3",
      "Music/finish.mp3"}},
    {Screen::Calligraphy, {"MainGame/w1.png", "maobiWord/yan20.png", "maobiWord/yan20.tmx"}},
    {Screen::TracingRun,
     {"MainGame/number/1.png",  "MainGame/number/10.png", "MainGame/number/11.png",
      "MainGame/number/12.png", "MainGame/number/13.png", "MainGame/number/14.png",
      "MainGame/number/15.png", "MainGame/number/16.png", "MainGame/number/17.png",
      "MainGame/number/18.png", "MainGame/number/2.png",  "MainGame/number/3.png",
      "MainGame/number/4.png",  "MainGame/number/5.png",  "MainGame/number/6.png",
      "MainGame/number/7.png",  "MainGame/number/8.png",  "MainGame/number/9.png",
      "MainGame/w2.png",        "MainGame/w3.png",        "MainGame/theWord14.png",
      "MainGame/theWord4.png",  "MainGame/theWord9.png",  "MainGame/w0.png",
      "Music/effect_14.wav",    "Music/effect_4.wav",     "Music/effect_9.wav"}},
    {Screen::LessonsToTheEnd,
     {"JiagouImage/fei.mp3",     "JiagouImage/fei/1.png",   "JiagouImage/fei/2.png",
      "JiagouImage/fei/3.png",   "JiagouImage/fei/4.png",   "JiagouImage/fei/fei.png",
      "JiagouImage/ge.mp3",      "JiagouImage/ge/1.png",    "JiagouImage/ge/2.png",
      "JiagouImage/ge/3.png",    "JiagouImage/ge/4.png",    "JiagouImage/ge/ge.png",
      "JiagouImage/geK.png",     "JiagouImage/ren.mp3",     "JiagouImage/ren/r0.png",
      "JiagouImage/ren/r1.png",  "JiagouImage/ren/r2.png",  "JiagouImage/ren/r3.png",
      "JiagouImage/ren/ren.png", "JiagouImage/shao.mp3",    "JiagouImage/shao/s1.png",
      "JiagouImage/shao/s2.png", "JiagouImage/shao/s3.png", "JiagouImage/shao/s4.png",
      "JiagouImage/shao/s5.png", "JiagouImage/shao/s6.png", "JiagouImage/shao/shao.png",
      "JiagouImage/xin/1.png",   "JiagouImage/xin/2.png",   "JiagouImage/xin/3.png",
      "JiagouImage/xin/4.png",   "JiagouImage/xin/5.png",   "JiagouImage/xin/6.png",
      "JiagouImage/xin/xin.png"}},
    {Screen::CalligraphyStyles,
     {"Music/startGame.mp3", "maobiWord/chu20.png", "maobiWord/chu20.tmx", "maobiWord/huai20.png",
      "maobiWord/huai20.tmx", "maobiWord/liu20.png", "maobiWord/liu20.tmx", "maobiWord/ou20.png",
      "maobiWord/ou20.tmx", "maobiWord/zhao20.png", "maobiWord/zhao20.tmx"}},
    {Screen::IPadMainMenu, {"ipadHD/comFiles/quanBg.png"}},
    {Screen::IPadTracing,
     {"ipadHD/MainGame/mainBg5.png", "ipadHD/MainGame/number/bgPng1.png",
      "ipadHD/MainGame/number/bgPng2.png", "ipadHD/MainGame/back_down.png",
      "ipadHD/MainGame/back_up.png", "ipadHD/MainGame/finish_btn_1.png",
      "ipadHD/MainGame/finish_btn_2.png", "ipadHD/MainGame/help_btn_1.png",
      "ipadHD/MainGame/help_btn_2.png", "ipadHD/MainGame/pause_down.png",
      "ipadHD/MainGame/pause_up.png"}},
};
// The puzzle's pictures, a folder per style (kStyleTable's puzzle folders),
// are broken a whole folder at a time: its 200-odd files come up as one
// character after another is shown, and each is reported on its own line.

struct Case {
    Screen screen;
    // The full resource name. SetUp matches it exactly and the test looks for it between quotes in
    // the error line, so an iPad copy keeps its "ipadHD/" prefix.
    std::string file;
    Fault fault;
};

// Crosses each listed file with both faults, in table order. IPadMainMenu lists one file and gives
// two cases; IPadTracing lists eleven and gives twenty-two.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const ScreenFiles& group : kScreenFiles) {
        for (const char* file : group.files) {
            for (Fault fault : {Fault::Removed, Fault::Truncated})
                cases.push_back({group.screen, file, fault});
        }
    }
    return cases;
}

// GoogleTest picks this overload by the argument's type to print the parameter of a failing case.
// The overloads for the other two case types below work the same way.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.file << " " << faultName(c.fault) << " on " << screenName(c.screen);
}

// Turns a free-form name into one GoogleTest accepts, with an underscore for each character that
// is not a letter or digit: "MainGame/w5.png" becomes "MainGame_w5_png". The argument is taken by
// value and edited in place. All three suites build their names with it, and each must keep its
// results distinct, as GoogleTest rejects duplicates.
std::string identifier(std::string name) {
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

std::string caseName(const testing::TestParamInfo<Case>& param) {
    return identifier(std::string(screenName(param.param.screen)) + "_" + param.param.file + "_" +
                      faultName(param.param.fault));
}

// The file an error line is about: the first name it quotes that the
// shadowed source reads (an atlas line quotes its plist before its texture).
std::string fileNamed(const std::string& line, const std::function<bool(const std::string&)>& is) {
    // Walks the quoted parts from left to right, one pair of quotes at a time. For "ATLAS:
    // 'a.plist' needs 'b.png'", where the predicate accepts b.png alone, the first round skips
    // a.plist and the second returns b.png. A quote without a partner ends the search, and an
    // empty result means that no quoted name was accepted.
    for (std::size_t open = line.find('\''); open != std::string::npos;) {
        const std::size_t close = line.find('\'', open + 1);
        if (close == std::string::npos) break;
        const std::string quoted = line.substr(open + 1, close - open - 1);
        if (is(quoted)) return quoted;
        // The search resumes after the closing quote. Starting at the closing quote itself would
        // take the text between two names for a name.
        open = line.find('\'', close + 1);
    }
    return {};
}

// Puts each line on a row of its own under a failure message. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

// Breaks one file for the length of one test, through the file source of the shared FileUtils
// instance.
class BrokenResource : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The name is copied and then captured by value, because the predicate is used after SetUp
        // has returned, whenever the game asks for a file.
        const std::string file = GetParam().file;
        engine::FileUtils::instance().setFileSource(
            shadowing([file](const std::string& name) { return name == file; }, GetParam().fault));
    }
    // An empty source takes the fault out again, also after a failed assertion, so the next test
    // starts without it. The game, a local of the test body, is destroyed before this runs.
    void TearDown() override { engine::FileUtils::instance().setFileSource({}); }
};

// The picture's width as its PNG header gives it.
int pngWidth(const std::string& name) {
    // Reads the tree directly and not through FileUtils, so the shadowing in force does not affect
    // the expected width. If the file cannot be read, the buffer stays zero and the width is 0.
    std::ifstream in(std::string(BIMO_RESOURCE_DIR) + "/" + name, std::ios::binary);
    unsigned char header[20] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A PNG starts with an 8-byte signature, a 4-byte chunk length and the 4-byte type IHDR, so
    // the width is at bytes 16 to 19, high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640. The
    // bytes are widened to unsigned before the shift, which keeps a high byte of 0x80 or more from
    // overflowing an int.
    return static_cast<int>(std::uint32_t{header[16]} << 24 | std::uint32_t{header[17]} << 16 |
                            std::uint32_t{header[18]} << 8 | header[19]);
}

// An MP3 without an Info frame tells nowhere how long it was: cut between
// two frames (our encoder's frames are all one size, so half of an even
// count is such a cut), what is left is a whole, shorter sound, and it plays
// without a word. One byte less loses a frame only at such a cut.
bool cutBetweenFramesWithoutInfo(const Case& c) {
    if (c.fault != Fault::Truncated || !c.file.ends_with(".mp3")) return false;
    std::ifstream in(std::string(BIMO_RESOURCE_DIR) + "/" + c.file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Rebuilds what the cut leaves, the first half of the file, from the whole file on disk.
    bytes.resize(bytes.size() / 2);
    // An Info or Xing tag sits in the first frame, so the first 512 bytes are enough to look
    // through. With such a tag the loader can tell that frames are missing, and the case has to
    // report an error like any other.
    const std::string head(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 512));
    if (head.find("Xing") != std::string::npos || head.find("Info") != std::string::npos)
        return false;
    // Compares the duration with and without the last byte. Take frames of 100 bytes: six frames
    // cut to 300 bytes hold three whole ones, and 299 bytes hold two, so the sound gets shorter.
    // Five frames cut to 250 bytes hold two whole ones, and so do 249, so the cut lies inside a
    // frame and the answer is false.
    double whole = 0, shorter = 0;
    std::string error;
    engine::mp3Duration(bytes, whole, error);
    bytes.pop_back();
    engine::mp3Duration(bytes, shorter, error);
    return shorter < whole;
}

TEST_P(BrokenResource, OneLineNamesTheFileAndTheScreenRunsOn) {
    const Case& c = GetParam();
    // The game is created with the fault already installed, so files read at launch are covered as
    // well as those met on the walk.
    GameOnStage game(profileFor(c.screen));
    ASSERT_TRUE(game.launched);
    walkTo(game.host, c.screen);
    // Taken after the walk, so the check below counts just the 300 frames that follow.
    const std::uint64_t before = game.host.frameCount();
    game.host.step(300);
    EXPECT_EQ(game.host.frameCount(), before + 300);
    ASSERT_NE(game.running(), nullptr);
    EXPECT_FALSE(game.running()->getChildren().empty()) << "the screen is still on stage";

    const std::string all = joined(game.errors);
    // This case is settled before the common checks, which demand an error line. A truncated iPad
    // copy is still found, so it does not come this way and must be reported.
    if (c.fault == Fault::Removed && c.file.starts_with("ipadHD/")) {
        // Without its own copy the iPad shows the phone's picture, as the
        // search path means it to: nothing is wrong with the tree.
        EXPECT_TRUE(game.errors.empty()) << all;
        // Dropping the prefix gives the phone's name for the same picture:
        // "ipadHD/comFiles/quanBg.png" becomes "comFiles/quanBg.png".
        const std::string phone = c.file.substr(std::string("ipadHD/").size());
        // dynamic_cast passes a null pointer through, so a picture that was not found and a node
        // that is no sprite both end at the assertion below.
        auto* sprite = dynamic_cast<engine::Sprite*>(game.host.findByPicture(phone));
        ASSERT_TRUE(sprite && sprite->getTexture()) << phone << " is not shown";
        // Comparing with the width in the file's own header shows that the phone's picture was
        // really loaded and not something drawn in its place.
        EXPECT_EQ(sprite->getTexture()->width(), pngWidth(phone));
        return;
    }
    // Also has to come before the demand for one line, since this kind of cut plays in silence.
    // Unlike the other cases, an error here is a failure.
    if (cutBetweenFramesWithoutInfo(c)) {
        EXPECT_TRUE(game.errors.empty()) << all;
        return;
    }
    // Fatal, because the next check reads the first line. The full list is printed, so a second
    // report shows which loader repeated it.
    ASSERT_EQ(game.errors.size(), 1u) << all;
    // The quotes are part of the search. Without them "MainGame/back_up.png" would also be found
    // in a line about "ipadHD/MainGame/back_up.png".
    EXPECT_NE(game.errors[0].find("'" + c.file + "'"), std::string::npos) << all;
    if (c.fault == Fault::Removed) {
        EXPECT_NE(all.find("not found"), std::string::npos) << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenResource, testing::ValuesIn(allCases()), caseName);

// Breaks the whole puzzle folder of one style. The style is kept as an index, from which the
// fixture, the printer and the test name each look up the row they need.
struct FolderCase {
    std::size_t style;  // row of kStyleTable
    Fault fault;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << kStyleTable[c.style].puzzleFolder << " " << faultName(c.fault);
}

// Two cases for each row of kStyleTable, so a style added there is tested without a change here.
std::vector<FolderCase> folderCases() {
    std::vector<FolderCase> cases;
    for (std::size_t style = 0; style < kStyleTable.size(); ++style) {
        for (Fault fault : {Fault::Removed, Fault::Truncated}) cases.push_back({style, fault});
    }
    return cases;
}

// Named by the style's stem and not its folder, so the stems have to stay distinct once identifier
// has replaced their other characters.
std::string folderCaseName(const testing::TestParamInfo<FolderCase>& param) {
    return identifier(std::string(kStyleTable[param.param.style].stem) + "_" +
                      faultName(param.param.fault));
}

// The files under a folder of the resource tree, by resource name.
std::set<std::string> filesUnder(const std::string& folder) {
    std::set<std::string> names;
    const std::filesystem::path root(BIMO_RESOURCE_DIR);
    // Reads the disk itself, so the result is the same whether or not a fault is installed. A
    // folder that does not exist makes the iterator throw, which fails the test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
        // Makes the name relative to the resource root with forward slashes, the form used in the
        // tables and in the error lines.
        const std::string name = entry.path().lexically_relative(root).generic_string();
        // Directories are left out, and so are files whose name starts with a dot, which are not
        // resources of the game.
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with('.'))
            names.insert(name);
    }
    return names;
}

class BrokenPuzzleFolder : public testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        // The folder name is copied into the predicate, which outlives this call. Matching by
        // prefix breaks every file below the folder at once.
        const std::string folder(kStyleTable[GetParam().style].puzzleFolder);
        engine::FileUtils::instance().setFileSource(
            shadowing([folder](const std::string& name) { return name.starts_with(folder); },
                      GetParam().fault));
    }
    void TearDown() override { engine::FileUtils::instance().setFileSource({}); }
};

// Collects the reports of a whole folder and compares them with its files on disk: each file must
// be named once, and no line may be about anything else.
TEST_P(BrokenPuzzleFolder, EachFileIsNamedByOneLineAndThePuzzleRunsOn) {
    const StyleIdentity& style = kStyleTable[GetParam().style];
    const std::string folder(style.puzzleFolder);
    const std::set<std::string> files = filesUnder(folder);
    // With no files the loops below would have nothing to check and the test would pass without
    // testing anything.
    ASSERT_FALSE(files.empty()) << folder;
    GameOnStage game(engine::DeviceProfile::iPhone);
    ASSERT_TRUE(game.launched);
    // Has to bring up every character of the style, because a picture that is not loaded is not
    // reported and would be counted as unnamed.
    walkThroughPuzzleStyle(game.host, style);
    game.host.step(300);
    ASSERT_NE(game.host.findByClass("PinziScene"), nullptr) << "the puzzle is still on stage";

    std::map<std::string, int> named;
    for (const std::string& line : game.errors) {
        const std::string file =
            fileNamed(line, [&](const std::string& name) { return files.count(name) > 0; });
        EXPECT_FALSE(file.empty()) << "a line about no file of " << folder << ": " << line;
        if (GetParam().fault == Fault::Removed) {
            EXPECT_NE(line.find("not found"), std::string::npos) << line;
        }
        // A line that names no file of the folder is counted under the empty string. It has
        // already failed above and does not disturb the counts of real files.
        ++named[file];
    }
    std::vector<std::string> unnamed, repeated;
    for (const std::string& file : files) {
        // The count comes first because operator[] on the next line adds a missing file with the
        // value 0. In the other order no file would ever look unnamed.
        if (!named.count(file)) unnamed.push_back(file);
        if (named[file] > 1) repeated.push_back(file);
    }
    // GoogleTest evaluates the streamed message when the check fails, so front() is not called on
    // an empty list. The same holds for the repeated files below.
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " of " << files.size()
                                 << " files not reported, first " << unnamed.front();
    EXPECT_TRUE(repeated.empty()) << repeated.size() << " files reported more than once, first "
                                  << repeated.front();
}

INSTANTIATE_TEST_SUITE_P(Styles, BrokenPuzzleFolder, testing::ValuesIn(folderCases()),
                         folderCaseName);

// Faults in what a whole file says, each of which once loaded without a
// word and drew or graded wrongly: a picture smaller than the atlas or
// tileset that cuts it declares (another file put in its place), a
// character of a style map without checkpoints (any scribble would pass
// it), a checkpoint taken from an object template that is not there. One
// line names the file at fault, and the screen (or the menu that refused to
// open it) runs on.
using Rewrite = void (*)(std::vector<std::uint8_t>&);

// The result is a valid PNG, so decoding succeeds and the fault shows up when the atlas or tileset
// compares its declared size with 2 by 2.
void replaceWithATinyPicture(std::vector<std::uint8_t>& bytes) {
    engine::Image tiny(2, 2);
    for (std::uint8_t& byte : tiny.pixels) byte = 255;
    engine::encodePng(tiny, bytes);
}

// `edit` applied to the file as text.
template <void (*edit)(std::string&)>
void asText(std::vector<std::uint8_t>& bytes) {
    // The edit is a template argument, so each instance is a plain function that fits the Rewrite
    // pointer without capturing anything. Bytes and text are converted one to one, and the edit
    // may change the length.
    std::string text(bytes.begin(), bytes.end());
    edit(text);
    bytes.assign(text.begin(), text.end());
}

void emptyTheThirdGroup(std::string& map) {
    std::size_t third = 0;
    // Each search starts one past the previous match, so the third round stops at the third group.
    // The map must have at least three groups.
    for (int k = 0; k < 3; ++k) third = map.find("<objectgroup", third + 1);
    const std::size_t from = map.find('>', third) + 1;
    // Removes what lies between the opening tag and its closing tag and keeps both tags:
    // <objectgroup id="3"><object/></objectgroup> becomes <objectgroup id="3"></objectgroup>. The
    // group still exists, but without checkpoints.
    map.erase(from, map.find("</objectgroup>", from) - from);
}

void takeACheckpointFromAMissingTemplate(std::string& map) {
    // "<object " is eight characters long, so the attribute lands right after the space, inside
    // the first object's tag. That space also keeps the search from stopping at "<objectgroup".
    map.insert(map.find("<object ") + 8, "template=\"checkpoint.tx\" ");
}

// One file whose content is changed but can still be read, with the line expected for it.
struct ContentCase {
    Screen screen;
    const char* file;
    // A label for the test name and the printed parameter. It keeps apart the two cases that
    // change yan20.tmx on the same screen.
    const char* fault;
    Rewrite rewrite;
    const char* named;  // the file the line names
};

// In most rows the changed file is also the one named. The last row differs: the map is changed,
// but the fault is the missing template, which the error names in the map's own folder.
const ContentCase kContentFaults[] = {
    {Screen::MainMenu, "StartView/yu.png", "smaller", replaceWithATinyPicture, "StartView/yu.png"},
    {Screen::About, "AboutUs/xuan.png", "smaller", replaceWithATinyPicture, "AboutUs/xuan.png"},
    {Screen::Tracing, "MainGame/words.png", "smaller", replaceWithATinyPicture,
     "MainGame/words.png"},
    {Screen::Puzzle, "PinziGame/pin.png", "smaller", replaceWithATinyPicture, "PinziGame/pin.png"},
    {Screen::ScoreSuccess, "ScoreView/RedRabbit.png", "smaller", replaceWithATinyPicture,
     "ScoreView/RedRabbit.png"},
    {Screen::ScoreSuccess, "ScoreView/success/light.png", "smaller", replaceWithATinyPicture,
     "ScoreView/success/light.png"},
    {Screen::ScoreSuccess, "ScoreView/success/starAnimination.png", "smaller",
     replaceWithATinyPicture, "ScoreView/success/starAnimination.png"},
    {Screen::ScoreFailure, "ScoreView/cryRabbit.png", "smaller", replaceWithATinyPicture,
     "ScoreView/cryRabbit.png"},
    {Screen::Calligraphy, "maobiWord/yan20.png", "smaller", replaceWithATinyPicture,
     "maobiWord/yan20.png"},
    {Screen::Calligraphy, "maobiWord/yan20.tmx", "emptyGroup", asText<emptyTheThirdGroup>,
     "maobiWord/yan20.tmx"},
    {Screen::Calligraphy, "maobiWord/yan20.tmx", "missingTemplate",
     asText<takeACheckpointFromAMissingTemplate>, "maobiWord/checkpoint.tx"},
};

void PrintTo(const ContentCase& c, std::ostream* out) {
    *out << c.file << " " << c.fault << " on " << screenName(c.screen);
}

class ContentFault : public testing::TestWithParam<ContentCase> {
protected:
    void SetUp() override {
        // Unlike the shadowing in the other fixtures, this source delivers the file with its bytes
        // changed by the case's function.
        engine::FileUtils::instance().setFileSource(rewriting(GetParam().file, GetParam().rewrite));
    }
    void TearDown() override { engine::FileUtils::instance().setFileSource({}); }
};

TEST_P(ContentFault, OneLineNamesTheFileAtFaultAndTheGameRunsOn) {
    const ContentCase& c = GetParam();
    GameOnStage game(profileFor(c.screen));
    ASSERT_TRUE(game.launched);
    walkTo(game.host, c.screen);
    game.host.step(300);
    ASSERT_NE(game.running(), nullptr);
    EXPECT_FALSE(game.running()->getChildren().empty()) << "the screen is still on stage";
    const std::string all = joined(game.errors);
    // Exactly one line is expected even where a picture and its atlas are both involved, and the
    // next check reads that line by index.
    ASSERT_EQ(game.errors.size(), 1u) << all;
    // Looks for the file at fault, which need not be the file that was changed.
    EXPECT_NE(game.errors[0].find(std::string("'") + c.named + "'"), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(Faults, ContentFault, testing::ValuesIn(kContentFaults),
                         [](const testing::TestParamInfo<ContentCase>& param) {
                             // Adds the fault label to screen and file, as those two alone would
                             // not be unique in this table.
                             return identifier(std::string(screenName(param.param.screen)) + "_" +
                                               param.param.file + "_" + param.param.fault);
                         });

// A file added to the tree without a case here would go untested.
TEST(BrokenTable, CoversEveryFileOfTheTree) {
    // Holds the table's names in a set and strikes out each one found on disk. What is left at the
    // end are names without a file.
    std::set<std::string> covered;
    for (const ScreenFiles& group : kScreenFiles)
        covered.insert(group.files.begin(), group.files.end());
    std::size_t inFolders = 0;
    std::vector<std::string> uncovered;
    // The empty folder name stands for the whole resource tree.
    for (const std::string& name : filesUnder("")) {
        const bool inPuzzleFolder = std::any_of(
            kStyleTable.begin(), kStyleTable.end(),
            [&](const StyleIdentity& style) { return name.starts_with(style.puzzleFolder); });
        // Adds 1 for a file inside a puzzle folder and 0 otherwise.
        inFolders += inPuzzleFolder;
        // erase returns the number of names removed, so 0 means that the table lacks the file.
        // Files in puzzle folders are not looked up, so listing one in the table would leave its
        // name in the set and fail the check below.
        if (!inPuzzleFolder && !covered.erase(name)) uncovered.push_back(name);
    }
    EXPECT_TRUE(uncovered.empty())
        << uncovered.size() << " files broken by no case, first " << uncovered.front();
    // The first leftover name is read when the check fails, and then the set is not empty.
    EXPECT_TRUE(covered.empty()) << "cases for files the tree lacks, first " << *covered.begin();
    // BrokenPuzzleFolder covers the files skipped above. If the tree held none of them, the two
    // checks before this one could still pass.
    EXPECT_GT(inFolders, 0u);
}

}  // namespace
}  // namespace broken
