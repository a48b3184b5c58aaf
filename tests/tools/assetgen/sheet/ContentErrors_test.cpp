// What a teacher reads when a changed list cannot be used: every fault names
// the list, the style, the place and the character and says what to do; a
// spacing unlike the original sheet's is only a warning, and traditional
// characters work.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SheetFiles.h"
#include "tests/support/RunCommand.h"

namespace sheet_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the repository's own list afresh on each call, so one case's edit cannot carry over into
// the next.
json contentFile(const std::string& name) {
    return json::parse(readText(repositoryDir() / "content" / name));
}

// One style only, so the generator stops at the fault instead of drawing
// five styles first.
json firstStyleOnly(json content) {
    // The first style is copied into the new array before the assignment replaces the old one.
    // content is a by-value copy, so the caller's document stays whole.
    content["styles"] = json::array({content["styles"][0]});
    return content;
}

// One faulty or unusual edit and the outcome it should have. edit takes the parsed content of file
// and returns the changed version; each text in said must occur somewhere in the generator's
// output, whether or not the run fails.
struct Case {
    const char* name;
    const char* file;
    std::function<json(json)> edit;
    const char* generate;  // what the generator is asked to write
    bool fails;
    std::vector<std::string> said;
};

TEST(ContentErrors, NameTheListPlaceAndCharacterAndWhatToDo) {
    // index counts from 0 while the messages count places from 1, so index 1 is reported as place
    // 2. The inner lambda captures by value because it outlives this call and its parameters.
    const auto character = [](int index, const char* now) {
        return [=](json content) {
            content["characters"][index]["character"] = now;
            return content;
        };
    };
    // Replaces the whole practice string of the one style kept. The two strings used below differ
    // only by a leading 㐀: with it there are 20 characters and just the stroke data is at fault,
    // without it there are 19 and the count is.
    const auto styleCharacters = [](const char* now) {
        return [=](json content) {
            content = firstStyleOnly(content);
            content["styles"][0]["characters"] = now;
            return content;
        };
    };
    const Case cases[] = {
        {"a traditional character",
         "tracing.json",
         character(10, "書"),
         "--print-character-table",
         false,
         {"// 書"}},
        {"checkpoints closer than the original sheet's",
         "tracing.json",
         character(1, "氵"),
         "--print-character-table",
         false,
         {"assetgen: warning: content/tracing.json, place 2 (氵): checkpoints", "// 氵"}},
        {"too many strokes for the place",
         "tracing.json",
         character(1, "墨"),
         "--print-character-table",
         true,
         {"content/tracing.json, place 2 (墨): 墨 has 15 strokes, but this place has 20 "
          "checkpoints",
          "move it to one of places 14 to 20"}},
        {"not in the stroke data",
         "tracing.json",
         character(13, "㐀"),
         "--print-character-table",
         true,
         {"content/tracing.json, place 14 (㐀): the stroke data (hanzi-writer-data) has no 㐀"}},
        {"two characters in one place",
         "tracing.json",
         character(4, "土木"),
         "--print-character-table",
         true,
         {"place 5 (土木): \"土木\" is not one character"}},
        {"place 1 changed",
         "tracing.json",
         character(0, "大"),
         "--print-character-table",
         true,
         {"content/tracing.json, place 1 (大): place 1 must stay 之"}},
        {"a style's character missing from the stroke data",
         "styles.json",
         styleCharacters("㐀大天中正王山上下人文心书年生长东方田主"),
         "--only styles",
         true,
         {"content/styles.json, style yan, place 1 (㐀): the stroke data"}},
        {"a style one character short",
         "styles.json",
         styleCharacters("大天中正王山上下人文心书年生长东方田主"),
         "--only styles",
         true,
         {"content/styles.json, style yan: \"characters\" holds 19 characters; a style's "
          "practice takes exactly 20"}},
        {"puzzle parts that do not fit the place",
         "puzzle.json",
         [](json content) {
             // 2 and 9 do add up to the 11 strokes of 做, so the fault lies in the number of parts
             // alone: two where the place needs three.
             content = firstStyleOnly(content);
             content["styles"][0]["characters"][0]["components"] = json::array({2, 9});
             return content;
         },
         "--only puzzle",
         true,
         {"content/puzzle.json, style yan, place 1 (做): 做 has 11 strokes",
          "this place needs 11 strokes in 3 parts: list 3 part sizes adding up to 11"}},
        {"a puzzle character of another stroke count",
         "puzzle.json",
         [](json content) {
             // Only the character changes and its part sizes stay as they were, so the mismatch
             // comes from 水 having 4 strokes where the place needs 9.
             content = firstStyleOnly(content);
             content["styles"][0]["characters"][1]["character"] = "水";
             return content;
         },
         "--only puzzle",
         true,
         {"content/puzzle.json, style yan, place 2 (水): 水 has 4 strokes",
          "choose a character of 9 strokes that splits into 2 parts"}},
    };
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("bimo-content-" + std::to_string(getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path content = base / "content";
        // Clears the previous case's edited list and output; a folder that does not exist yet is
        // no error. base is then created anew, because the copy makes the content folder but not
        // its parents.
        fs::remove_all(base);
        fs::create_directories(base);
        fs::copy(repositoryDir() / "content", content, fs::copy_options::recursive);
        // The edited list overwrites its copy, leaving the repository's file alone. The unnamed
        // stream is destroyed at the end of this statement, which flushes and closes the file
        // before the generator starts.
        std::ofstream(content / c.file) << c.edit(contentFile(c.file)).dump(2);
        // The table request is passed as it is; the drawing requests also get an output folder
        // inside base, so what they write is removed with it.
        const std::string generate = std::string(c.generate) == "--print-character-table"
                                         ? c.generate
                                         : "--out " + (base / "out").string() + " " + c.generate;
        const CommandOutcome result = runCommand(assetgenProgram().string() + " --content " +
                                                 content.string() + " " + generate);
        // Only zero or nonzero matters, not the exact status. The checks are EXPECT, so after a
        // mismatch the remaining texts and cases still run, with the case's name in the trace.
        EXPECT_EQ(result.status != 0, c.fails) << result.output;
        for (const std::string& words : c.said)
            EXPECT_NE(result.output.find(words), std::string::npos) << result.output;
    }
    fs::remove_all(base);
}

}  // namespace
}  // namespace sheet_test
