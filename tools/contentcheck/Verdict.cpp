/*
 * Turns the grade pictures earned in each run into a printed table and a list of failure messages.
 * Grades are looked up by run index and then character index, so the runs given to resultTable and
 * carefulFailures must be the ones the sheets were written with, in the same order. Both functions
 * share the rule for which runs count, but the table also shows the results that are excused.
 */
#include "Verdict.h"

#include <cmath>
#include <cstdio>

namespace contentcheck {
namespace {

constexpr const char* kPassed = "MainGame/w5.png";
constexpr float kOffset = 8;
constexpr float kOffsetSpeed = 600;

// The calligraphy judge tests one point a move (the brush's last stamp, next
// to where the move began) against squares 19 units wide: faster than this a
// move steps over a square, wherever the checkpoints lie.
constexpr float kCalligraphyCarefulSpeed = 1000;

// Reduces a picture path to its bare name: "MainGame/w3.png" has its slash at 8 and its dot at 11,
// so 2 characters from 9 give "w3". A path without a slash also works, because npos + 1 wraps to
// 0.
std::string shortGrade(const std::string& picture, bool calligraphy) {
    if (picture.empty()) return "-";
    if (!calligraphy && picture == kPassed) return "pass";
    const std::size_t slash = picture.rfind('/'), dot = picture.rfind('.');
    return picture.substr(slash + 1, dot - slash - 1);
}

// A run may hold fewer grades than the list has characters, or none if the game did not open the
// practice. The missing ones read as "", which the table shows as "-" and carefulFailures treats
// as a failure.
std::string gradeAt(const ListResult& result, std::size_t run, std::size_t character) {
    const auto& grades = result.grades[run];
    return character < grades.size() ? grades[character] : "";
}

bool fixedByTheGame(const PracticeList& list, const ListedCharacter& character) {
    return !list.calligraphy && character.place == 1;
}

// The limit is inclusive: at speeds 600, 1000 and 1500 a calligraphy list is judged on the first
// two. A tracing list is judged on each run.
bool counts(const PracticeList& list, const WritingRun& run) {
    return !list.calligraphy || run.writing.speed <= kCalligraphyCarefulSpeed;
}

}  // namespace

std::vector<WritingRun> writingRuns(const std::vector<float>& speeds) {
    std::vector<WritingRun> runs;
    for (float speed : speeds) runs.push_back({std::to_string(std::lround(speed)), {speed, {}}});
    // Splits the offset evenly over both axes: 8 / √2 ≈ 5.66 each way makes a diagonal of length
    // 8. Screen y runs up, so the negative y moves down.
    const float side = kOffset / std::sqrt(2.0f);
    // This run comes last and is added even when no speeds are given. The "+8" is written out by
    // hand and has to follow any change to kOffset.
    runs.push_back(
        {std::to_string(std::lround(kOffsetSpeed)) + "+8", {kOffsetSpeed, {side, -side}}});
    return runs;
}

std::string resultTable(const ListResult& result, const std::vector<WritingRun>& runs) {
    const PracticeList& list = *result.list;
    std::string text = "\n" + list.name + " (" + list.file + "), " +
                       (list.calligraphy ? "grade" : "passed or not") + " by design units a second";
    for (const WritingRun& run : runs)
        if (!counts(list, run)) text += " (" + run.label + ": shown, not counted)";
    text += ":\n  place char";
    char cell[64];
    for (const WritingRun& run : runs) {
        // The width of 6 matches the grade cells below, which keeps the labels above their
        // columns.
        std::snprintf(cell, sizeof cell, " %6s", run.label.c_str());
        text += cell;
    }
    text += "\n";
    for (std::size_t c = 0; c < list.characters.size(); ++c) {
        const ListedCharacter& character = list.characters[c];
        std::snprintf(cell, sizeof cell, "  %5d %s  ", character.place,
                      character.character.c_str());
        text += cell;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            std::snprintf(cell, sizeof cell, " %6s",
                          shortGrade(gradeAt(result, r, c), list.calligraphy).c_str());
            text += cell;
        }
        if (fixedByTheGame(list, character)) text += "   (fixed by the game)";
        text += "\n";
    }
    return text;
}

std::vector<std::string> carefulFailures(const std::vector<ListResult>& results,
                                         const std::vector<WritingRun>& runs) {
    std::vector<std::string> failures;
    for (const ListResult& result : results) {
        const PracticeList& list = *result.list;
        for (std::size_t c = 0; c < list.characters.size(); ++c) {
            const ListedCharacter& character = list.characters[c];
            // Left out of the failures whatever it earned; the table still prints its grades with
            // a note.
            if (fixedByTheGame(list, character)) continue;
            std::string where = list.file;
            if (list.calligraphy) where += ", style " + list.name;
            where +=
                ", place " + std::to_string(character.place) + " (" + character.character + ")";
            // Reports per run, so one character can appear several times, once for each counted
            // speed it fails at.
            for (std::size_t r = 0; r < runs.size(); ++r) {
                if (!counts(list, runs[r])) continue;
                const std::string grade = gradeAt(result, r, c);
                // Compares the full path, so both kinds of list need the same top picture here; a
                // missing grade fails too.
                if (grade == kPassed) continue;
                failures.push_back(where + ": " +
                                   (list.calligraphy ? "not perfect" : "not passed") + " at " +
                                   runs[r].label + " units/s (" + shortGrade(grade, true) + ")");
            }
        }
    }
    return failures;
}

}  // namespace contentcheck
