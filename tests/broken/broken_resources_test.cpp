// Every resource the screens load, missing and then cut short, with the
// screen that uses it running on for 300 frames: the engine reports the file
// once, on one line that names it and says what is wrong, hands the screen a
// stand-in, and the game goes on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "broken/ScreenDrives.h"
#include "broken/ShadowedFile.h"
#include "screens/menu/GameOnStage.h"

namespace broken {
namespace {

// Ties a screen to the resource names it is the first to load. The names decide which file is
// shadowed and are searched for in the error lines, so they must match the loaders' spelling, with
// case and forward slashes.
struct ScreenFiles {
    Screen screen;
    std::vector<const char*> files;
};

// Each file under the first screen (in this order) that loads it on the walk
// of ScreenDrives.h; the iPhone profile reads the files under the root.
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
     {"MainGame/matts.png",          "Music/pinMusic.mp3",          "PinziGame/btnRed.png",
      "PinziGame/btnWhite.png",      "PinziGame/nanduDown.png",     "PinziGame/nanduUp.png",
      "PinziGame/nextDown.png",      "PinziGame/nextUp.png",        "PinziGame/pin.plist",
      "PinziGame/pin.png",           "PinziGame/rongyiDown.png",    "PinziGame/rongyiUp.png",
      "PinziGame/yanPng/bi1_W.png",  "PinziGame/yanPng/bi2_W.png",  "PinziGame/yanPng/bu1_01.png",
      "PinziGame/yanPng/bu1_02.png", "PinziGame/yanPng/bu1_03.png", "PinziGame/yanPng/bu2_01.png",
      "PinziGame/yanPng/bu2_02.png", "comFiles/finishDown.png",     "comFiles/finishUp.png"}},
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
};

// One test: a single file damaged in a single way, and the screen to walk to.
struct Case {
    Screen screen;
    std::string file;
    Fault fault;
};

// Expands the table into one case per file and fault: Splash lists one file and gives two cases,
// About lists four and gives eight. A file added to the table needs no other change to be tested.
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

// GoogleTest finds this overload through the argument's type and prints the parameter of a failing
// case with it, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.file << " " << faultName(c.fault) << " on " << screenName(c.screen);
}

// Builds the readable part of the test name. GoogleTest wants the names in a suite to be unique,
// and the fault at the end keeps the two cases of one file apart.
std::string caseName(const testing::TestParamInfo<Case>& param) {
    std::string name = std::string(screenName(param.param.screen)) + "_" + param.param.file + "_" +
                       faultName(param.param.fault);
    for (char& c : name) {
        // isalnum is undefined for negative values other than EOF, and a plain char may be signed,
        // hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// Keeps the fault in place for the length of one test. The file source belongs to the shared
// FileUtils instance, which outlives the test, so it is set before the body and reset after it.
class BrokenResource : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // SetUp runs before the body creates its game, so files read during launch already go
        // through the shadowing source.
        engine::FileUtils::instance().setFileSource(shadowing(GetParam().file, GetParam().fault));
    }
    // Runs after a failed assertion too, so the fault does not leak into the next case. The game
    // is local to the test body and is already gone by now.
    void TearDown() override { engine::FileUtils::instance().setFileSource({}); }
};

TEST_P(BrokenResource, OneLineNamesTheFileAndTheScreenRunsOn) {
    const Case& c = GetParam();
    GameOnStage game(profileFor(c.screen));
    // The rest of the test drives the game's host, so a failed launch ends the case here.
    ASSERT_TRUE(game.launched);
    walkTo(game.host, c.screen);
    // Taken after the walk, so that the check covers the 300 frames alone: if the walk ends at
    // frame 120, the counter must then read 420.
    const std::uint64_t before = game.host.frameCount();
    game.host.step(300);
    EXPECT_EQ(game.host.frameCount(), before + 300);
    // This check is fatal because the next line dereferences the running scene.
    ASSERT_NE(game.running(), nullptr);
    EXPECT_FALSE(game.running()->getChildren().empty()) << "the screen is still on stage";

    // One line from the loader that met the file; a broken atlas texture
    // also fails its atlas, whose line names the texture too.
    std::string all;
    // Holds the part of each line before its first colon, so "TEXTURE: ..." is stored as
    // "TEXTURE". A line without a colon is stored whole.
    std::set<std::string> subsystems;
    for (const std::string& line : game.errors) {
        all += "\n  " + line;
        EXPECT_NE(line.find(c.file), std::string::npos) << "a line about another file: " << line;
        // insert returns false in second when the subsystem is already in the set, so two lines
        // from one loader fail the test even if their wording differs.
        EXPECT_TRUE(subsystems.insert(line.substr(0, line.find(':'))).second)
            << "a loader reported twice:" << all;
    }
    // A cut sound still holds whole MP3 frames or WAV samples, which play
    // as a decoder plays them (a streaming writer leaves a WAV's size open):
    // that much is no fault to report.
    const bool playsWhatIsLeft =
        c.fault == Fault::Truncated && (c.file.ends_with(".mp3") || c.file.ends_with(".wav"));
    // Silence is accepted for a cut sound but not demanded. If a loader did report it, the case
    // goes on to the same checks as the other files.
    if (playsWhatIsLeft && game.errors.empty()) return;
    ASSERT_FALSE(game.errors.empty()) << "nothing reported";
    EXPECT_LE(game.errors.size(), 2u) << all;
    // Two lines are allowed for one pairing, a texture and the atlas that uses it. Both names must
    // be in the set, so TEXTURE together with some other subsystem still fails.
    if (game.errors.size() == 2) {
        EXPECT_TRUE(subsystems.count("TEXTURE") && subsystems.count("ATLAS")) << all;
    }
    // The wording is checked for a removed file and left open for a truncated one. When there are
    // two lines, the phrase in either of them is enough.
    if (c.fault == Fault::Removed) {
        EXPECT_NE(all.find("not found"), std::string::npos) << all;
    }
}

// Registers one test per case. The text from caseName is what follows the last slash of the full
// test name, and so what a test filter can select by screen, file or fault.
INSTANTIATE_TEST_SUITE_P(Files, BrokenResource, testing::ValuesIn(allCases()), caseName);

}  // namespace
}  // namespace broken
