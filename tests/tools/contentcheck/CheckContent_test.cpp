// A small check-content: the default lists written in the headless game by a
// careful child, and what the check says of a character that fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "hosts/headless/GameLaunch.h"
#include "tools/contentcheck/ContentLines.h"
#include "tools/contentcheck/Verdict.h"

namespace {

using namespace contentcheck;
using hosts::headless::HeadlessHost;

const engine::Size kWin{1136, 640};

std::vector<PracticeList> defaultLists() {
    assetgen::Context context;
    context.source = BIMO_SOURCE_DIR;
    return loadPracticeLists(context, kWin);
}

// Returns a reference into the given vector, so that vector must outlive it. An unknown name is
// recorded as a failure and the first list stands in, which needs a vector that is not empty.
const PracticeList& listNamed(const std::vector<PracticeList>& lists, const std::string& name) {
    for (const PracticeList& list : lists)
        if (list.name == name) return list;
    ADD_FAILURE() << "no list " << name;
    return lists.front();
}

// Plays one list in a freshly launched game and returns the grade pictures that writeSheet
// collects. If the launch fails the result is empty, which the caller's count of 20 then catches.
std::vector<std::string> writeList(const PracticeList& list, const WritingRun& run) {
    HeadlessHost host(engine::DeviceProfile::Android,
                      hosts::headless::surfaceFor(engine::DeviceProfile::Android));
    if (!hosts::headless::launchGame(host, BIMO_RESOURCE_DIR)) return {};
    EXPECT_TRUE(hosts::headless::openPractice(host, list.button)) << list.name;
    return hosts::headless::writeSheet(
        host,
        [&](int index) {
            // The list holds characters for indexes 0 to 19 only; any later index gets empty lines
            // instead of a read past the end.
            return index < 20 ? list.characters[static_cast<std::size_t>(index)].lines
                              : hosts::headless::CharacterLines{};
        },
        run.writing);
}

// The fastest speed each practice counts and the offset run, on the tracing
// sheet and one style.
TEST(CheckContent, ACarefulChildPassesTheDefaultListsAtTheirFastestAndOffTheMiddle) {
    const std::vector<PracticeList> lists = defaultLists();
    // One speed yields more than one run: runs[0] is written at that speed and runs[1] is the
    // offset run. The calligraphy case takes its plain run from a separate call with 1000.
    const std::vector<WritingRun> runs = writingRuns({1500});
    const struct {
        const char* list;
        WritingRun run;
    } cases[] = {{"tracing", runs[0]},
                 {"tracing", runs[1]},
                 {"liu", writingRuns({1000})[0]},
                 {"liu", runs[1]}};
    std::vector<ListResult> results;
    std::vector<WritingRun> written;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " at " + c.run.label);
        const PracticeList& list = listNamed(lists, c.list);
        const std::vector<std::string> grades = writeList(list, c.run);
        // Fatal, so that a sheet broken off early is reported as such and not judged by the grades
        // it happens to have.
        ASSERT_EQ(grades.size(), 20u) << "the sheet was not written to its end";
        // The result points to the list instead of owning it, and holds one row of grades per run;
        // here there is one row, matched by the single run passed below.
        const ListResult result{&list, {grades}};
        EXPECT_EQ(carefulFailures({result}, {c.run}), std::vector<std::string>{});
    }
}

TEST(CheckContent, NamesTheListPlaceAndCharacterThatFailsAndHowItWasWritten) {
    PracticeList tracing{"tracing", "content/tracing.json", "comFiles/xsUp.png", false, {}};
    PracticeList style{"liu", "content/styles.json", "comFiles/lgqUp.png", true, {}};
    // Only the place that should be reported has a character of its own, 水 at 2 and 禾 at 3, so a
    // message that picks the wrong place also shows the wrong character.
    for (int place = 1; place <= 3; ++place) {
        tracing.characters.push_back({place, place == 2 ? "水" : "大", {}});
        style.characters.push_back({place, place == 3 ? "禾" : "十", {}});
    }
    // Two speeds give three runs, 600, 1500 and the offset run 600+8, in the order of the three
    // rows of grades below.
    const std::vector<WritingRun> runs = writingRuns({600, 1500});
    const std::string pass = "MainGame/w5.png";
    // Character 1 of the tracing sheet is the game's own and not counted;
    // calligraphy at 1,500 is shown but not counted.
    const ListResult tracingResult{
        &tracing,
        {{"MainGame/w1.png", pass, pass}, {pass, "MainGame/w1.png", pass}, {pass, pass, pass}}};
    // Rows are runs and columns are places: w3 is place 3 at 600, and w1 is place 1 at 1500.
    const ListResult styleResult{
        &style,
        {{pass, pass, "MainGame/w3.png"}, {"MainGame/w1.png", pass, pass}, {pass, pass, pass}}};
    // Comparing the whole list also proves what is left out: neither the w1 of tracing place 1 nor
    // the w1 of calligraphy at 1500 may appear. The same w3 rule gives calligraphy the words "not
    // perfect", where tracing says "not passed".
    EXPECT_EQ(
        carefulFailures({tracingResult, styleResult}, runs),
        (std::vector<std::string>{
            "content/tracing.json, place 2 (水): not passed at 1500 units/s (w1)",
            "content/styles.json, style liu, place 3 (禾): not perfect at 600 units/s (w3)"}));

    // The table turns the rows round, with one line per place and one column per run, so place 2
    // reads pass, w1, pass.
    const std::string table = resultTable(tracingResult, runs);
    EXPECT_NE(table.find("600+8"), std::string::npos) << table;
    EXPECT_NE(table.find("(fixed by the game)"), std::string::npos) << table;
    EXPECT_NE(table.find("      2 水     pass     w1   pass"), std::string::npos) << table;
    EXPECT_NE(resultTable(styleResult, runs).find("(1500: shown, not counted)"), std::string::npos);
}

}  // namespace
