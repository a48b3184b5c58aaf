// The CLI's step scripts: what parses, which line an error names, and a
// short run that taps by picture and writes its screenshot and dump.
#include "hosts/headless/cli/Script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/tracing/MainGameScene.h"

namespace {

using namespace hosts::headless;

// Blank lines and comment lines give no step but still count towards line numbers. The nine lines
// therefore give seven steps: the second step carries number 3 and the last one number 9.
TEST(Script, ParsesEveryKindOfStep) {
    const char* text =
        "# a comment line\n"
        "wait 1.5s\n"
        "wait 30f   # trailing comment\n"
        "\n"
        "tap comFiles/xieziUp.png\n"
        "tap 568,320\n"
        "drag 10,20 30,40 50,60 speed 120\n"
        "screenshot a.png\n"
        "dump a.json";
    std::vector<ScriptLine> steps;
    std::string error;
    ASSERT_TRUE(parseScript(text, "s.txt", steps, error)) << error;
    ASSERT_EQ(steps.size(), 7u);
    // Seconds become frames at 60 a second: 1.5 * 60 = 90. A count with the f suffix is taken as
    // it stands.
    EXPECT_EQ(std::get<WaitStep>(steps[0].step).frames, 90);
    EXPECT_EQ(std::get<WaitStep>(steps[1].step).frames, 30);
    EXPECT_EQ(steps[1].number, 3);
    EXPECT_EQ(std::get<TapPictureStep>(steps[2].step).picture, "comFiles/xieziUp.png");
    // Both tap forms share one keyword; the argument decides. Two numbers around a comma make a
    // point, while a file name makes a picture step.
    EXPECT_EQ(std::get<TapPointStep>(steps[3].step).point, engine::Vec2(568, 320));
    const DragStep& drag = std::get<DragStep>(steps[4].step);
    EXPECT_EQ(drag.points.size(), 3u);
    EXPECT_FLOAT_EQ(drag.speed, 120);
    EXPECT_EQ(std::get<ScreenshotStep>(steps[5].step).file, "a.png");
    EXPECT_EQ(std::get<DumpStep>(steps[6].step).file, "a.json");
    EXPECT_EQ(steps[6].number, 9);
}

TEST(Script, AMistakeNamesItsLine) {
    // Most rows give only the file and line, leaving the wording free; the others also fix the
    // start of the message. Where a good line comes before the bad one, the row shows that the
    // number is that of the failing line. The length limit applies to the whole drag: 99999 out
    // and 199998 back is 299997 units, which at 50 a second takes about 6000 seconds, well past
    // the hour.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 1s\nwait soon\n", "t.txt:2: "},
        {"wait 1.5f\n", "t.txt:1: "},
        {"tap\n", "t.txt:1: "},
        {"\n\ndrag 1,2\n", "t.txt:3: "},
        {"drag 1,2 3,x\n", "t.txt:1: "},
        {"drag 1,2 3,4 speed 0\n", "t.txt:1: "},
        {"screenshot ../a.png\n", "t.txt:1: "},
        {"dump a.png\n", "t.txt:1: "},
        {"# fine\njump 1\n", "t.txt:2: unknown step 'jump'"},
        // Numbers beyond what a step can mean: no frame count, point or
        // drag that would not fit the host's integers or take past an hour.
        {"wait 1s\nwait 1e30f\n", "t.txt:2: "},
        {"wait 3600.1s\n", "t.txt:1: "},
        {"wait 216001f\n", "t.txt:1: "},
        {"wait 1e38s\n", "t.txt:1: "},
        {"tap 1e30,5\n", "t.txt:1: '1e30,5' is not a point"},
        {"\ndrag 0,0 100001,0\n", "t.txt:2: '100001,0' is not a point"},
        {"drag 0,0 100,0 speed 1e-30\n", "t.txt:1: the drag would last longer"},
        {"drag 0,0 99999,0 -99999,0 speed 50\n", "t.txt:1: the drag would last longer"},
        {"trace\n", "t.txt:1: "},
        {"trace 1.5\n", "t.txt:1: "},
        {"trace -1\n", "t.txt:1: "},
        {"trace every\n", "t.txt:1: "},
    };
    for (const auto& c : cases) {
        std::vector<ScriptLine> steps;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "t.txt", steps, error)) << c.text;
        // rfind with position 0 can match only at the very start, so this is a starts-with test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

// The other side of the limits refused above, each value being the last one allowed. 3600 seconds
// at 60 frames is 216000 frames, coordinates may reach 100000 in either direction, and 3600 units
// at 1 a second is a drag of exactly one hour.
TEST(Script, AtTheLimitsStepsStillParse) {
    std::vector<ScriptLine> steps;
    std::string error;
    ASSERT_TRUE(
        parseScript("wait 3600s\nwait 216000f\ntap -100000,100000\n"
                    "drag 0,0 3600,0 speed 1\n",
                    "t.txt", steps, error))
        << error;
    EXPECT_EQ(std::get<WaitStep>(steps[0].step).frames, 216000);
    EXPECT_EQ(std::get<WaitStep>(steps[1].step).frames, 216000);
}

// The script file itself: what is not a file that reads is an error naming it.
TEST(Script, AScriptThatIsNoReadableFileIsAnError) {
    // The process id keeps test processes running at the same time out of each other's folders,
    // and the removal clears what an earlier run with the same id left.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("bimo_scripts_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // A folder with a script's extension, so only a look at what the path really is can tell it
    // apart.
    std::filesystem::create_directories(dir / "folder.txt");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read back below.
    std::ofstream(dir / "good.txt") << "wait 1f\n";
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {(dir / "folder.txt").string(), "it is a folder"},
        {(dir / "none.txt").string(), "no such file"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        std::string text, error;
        EXPECT_FALSE(readScriptFile(c.path, text, error)) << c.path;
        EXPECT_EQ(error, "cannot read script '" + c.path + "': " + c.why);
    }
    std::string text, error;
    ASSERT_TRUE(readScriptFile((dir / "good.txt").string(), text, error)) << error;
    EXPECT_EQ(text, "wait 1f\n");
}

TEST(Script, TraceTakesACountOfCheckpointsOrAll) {
    std::vector<ScriptLine> steps;
    std::string error;
    ASSERT_TRUE(parseScript("trace 3\ntrace all\n", "s.txt", steps, error)) << error;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(std::get<TraceStep>(steps[0].step).checkpoints, 3);
    // "all" is stored as -1. The parser refuses "trace -1" as written text, so the marker cannot
    // be reached by way of a number.
    EXPECT_EQ(std::get<TraceStep>(steps[1].step).checkpoints, -1);
}

// Traced through every checkpoint and finished, the first character counts
// as written well; on the main menu there is nothing to trace.
TEST(Script, TraceWritesTheCharacterOnTheTracingSheet) {
    HeadlessHost host(engine::DeviceProfile::iPhone, surfaceFor(engine::DeviceProfile::iPhone));
    ASSERT_TRUE(launchGame(host, BIMO_RESOURCE_DIR));
    std::vector<ScriptLine> steps;
    std::string error;
    ASSERT_TRUE(parseScript("wait 5f\ntrace 2\n", "menu.txt", steps, error)) << error;
    // The script parses, since whether a sheet is open is known only when the step runs. The run
    // then fails on its second line. The output folder is empty because neither script in this
    // test writes a file.
    EXPECT_FALSE(runScript(host, steps, "menu.txt", "", error));
    EXPECT_EQ(error, "menu.txt:2: no writing sheet takes strokes");

    // The same vector is reused, so parsing has to replace its contents: a leftover "trace 2"
    // would fail again on the main menu. The waits give each newly opened screen a second before
    // the next tap looks for its picture.
    ASSERT_TRUE(
        parseScript("tap comFiles/xieziUp.png\nwait 1s\ntap comFiles/xsUp.png\nwait 1s\n"
                    "tap MainGame/start_up.png\ntrace all\n"
                    "tap MainGame/finish_btn_1.png\nwait 10f\n",
                    "trace.txt", steps, error))
        << error;
    ASSERT_TRUE(runScript(host, steps, "trace.txt", "", error)) << error;
    // findByClass matches on the class name and returns a plain node, so the cast is needed to
    // read the scene's own passedCount.
    auto* tracing = dynamic_cast<MainGameScene*>(host.findByClass("MainGameScene"));
    ASSERT_NE(tracing, nullptr);
    EXPECT_EQ(tracing->passedCount, 1);
}

TEST(Script, RunsOnTheGameAndWritesItsOutput) {
    const std::filesystem::path out =
        std::filesystem::path(::testing::TempDir()) / ("bimo_script_" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    HeadlessHost host(engine::DeviceProfile::iPhone, surfaceFor(engine::DeviceProfile::iPhone));
    ASSERT_TRUE(launchGame(host, BIMO_RESOURCE_DIR));

    std::vector<ScriptLine> steps;
    std::string error;
    ASSERT_TRUE(
        parseScript("wait 5f\ntap comFiles/xieziUp.png\nwait 2f\nscreenshot menu.png\n"
                    "dump menu.json\ntap Menus/none.png\nwait 1s\n",
                    "run.txt", steps, error));
    EXPECT_FALSE(runScript(host, steps, "run.txt", out.string(), error));
    EXPECT_EQ(error, "run.txt:6: nothing on screen shows 'Menus/none.png'");
    EXPECT_NE(host.findByClass("ZhangjieLayer"), nullptr)
        << "the tap by picture reached the button";
    // file_size throws when the file is missing, so this also fails if no screenshot was written.
    EXPECT_GT(std::filesystem::file_size(out / "menu.png"), 0u);

    std::ifstream dump(out / "menu.json");
    std::stringstream text;
    text << dump.rdbuf();
    const std::string json = text.str();
    // The step's dump wraps the node tree in an outer object that begins with the scene and also
    // tells which music is playing.
    EXPECT_EQ(json.rfind("{\"scene\":", 0), 0u);
    EXPECT_NE(json.find("\"ZhangjieLayer\""), std::string::npos);
    EXPECT_NE(json.find("\"Music/backGroundMusic.mp3\""), std::string::npos);
    EXPECT_NE(json.find("\"musicPlaying\":true"), std::string::npos);
    std::filesystem::remove_all(out);
}

}  // namespace

namespace {

// The tour `make play` runs must stay runnable as the screens change.
TEST(Script, TheTourRunsToItsEnd) {
    // Reads the script from the source tree itself, not from a copy, so an edit to the tour is
    // tested as it stands.
    const std::filesystem::path repo = BIMO_SOURCE_DIR;
    std::ifstream file(repo / "hosts/headless/scripts/tour.txt");
    ASSERT_TRUE(file) << "tour.txt not found from " << repo;
    std::stringstream text;
    text << file.rdbuf();
    std::vector<ScriptLine> steps;
    std::string error;
    ASSERT_TRUE(parseScript(text.str(), "tour.txt", steps, error)) << error;

    const std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / "bimo_tour";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    HeadlessHost host(engine::DeviceProfile::Android, surfaceFor(engine::DeviceProfile::Android));
    ASSERT_TRUE(launchGame(host, BIMO_RESOURCE_DIR));
    // On failure the printed error names the line of the tour that could not run, which points to
    // the screen that changed.
    EXPECT_TRUE(runScript(host, steps, "tour.txt", out.string(), error)) << error;
    std::filesystem::remove_all(out);
}

}  // namespace
