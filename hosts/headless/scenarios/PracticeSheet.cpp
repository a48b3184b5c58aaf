/*
 * Plays a practice sheet by touch alone: openPractice taps through the menus, then writeSheet
 * writes character after character until no sheet takes touches. Strokes pass through evenlyAlong,
 * which spaces their points for a steady speed, and writeStroke, which sends them as one touch.
 * Grades are read off the stage by comparing the grade nodes shown before and after the finish
 * button is tapped. Every wait is counted in game frames, not real time.
 */
#include "hosts/headless/scenarios/PracticeSheet.h"

#include <algorithm>

#include "hosts/headless/Scenario.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/writing/WritingFrame.h"

namespace hosts::headless {
namespace {

// gradesShown looks for these pictures only; a grade shown with another one would come back from
// writeSheet as "".
constexpr const char* kGradePictures[] = {"MainGame/w0.png", "MainGame/w1.png", "MainGame/w2.png",
                                          "MainGame/w3.png", "MainGame/w5.png"};
constexpr const char* kFinishButton = "MainGame/finish_btn_1.png";

// Steps until `picture` is on screen; false after `seconds` without.
bool waitFor(HeadlessHost& host, const std::string& picture, double seconds) {
    // Looks before it steps, so a picture already on screen costs no frame; 10 seconds allow up to
    // 600 steps.
    for (int frame = 0; frame < seconds * 60; ++frame) {
        if (engine::Node* node = host.findByPicture(picture); node && hosts::isShown(node))
            return true;
        host.step();
    }
    return false;
}

// Unlike the shared wait, false at once when no writing sheet is on stage:
// after the last character the score screen has taken its place.
bool writableWithin(HeadlessHost& host, double seconds) {
    for (int frame = 0; frame < seconds * 60; ++frame) {
        // Looked up again each frame, because a step can replace the scene and the old pointer
        // would no longer be valid.
        WritingFrame* sheet = writingSheet(host);
        if (!sheet) return false;
        if (sheet->isTouchEnabled()) return true;
        host.step();
    }
    return false;
}

std::vector<engine::Node*> gradesShown(HeadlessHost& host) {
    std::vector<engine::Node*> shown;
    for (const char* picture : kGradePictures)
        for (engine::Node* node : hosts::findAllByPicture(host.root(), picture))
            if (hosts::isShown(node)) shown.push_back(node);
    return shown;
}

}  // namespace

StrokeLine evenlyAlong(const StrokeLine& line, float step) {
    StrokeLine out;
    if (line.empty()) return out;
    out.push_back(line.front());
    float carried = 0;  // distance walked since the last point put out
    for (std::size_t i = 1; i < line.size(); ++i) {
        const engine::Vec2 from = line[i - 1], to = line[i];
        const float length = from.distance(to);
        float along = step - carried;
        for (; along <= length; along += step) out.push_back(from + (to - from) * (along / length));
        carried = length - (along - step);
    }
    // A line whose length is a multiple of `step` has already reached its end, up to rounding, and
    // must not get that point twice.
    if (out.back().distance(line.back()) > 1e-3f) out.push_back(line.back());
    return out;
}

void writeStroke(HeadlessHost& host, const StrokeLine& line, const Writing& writing) {
    // At speed 600 and 60 frames a second the points lie 10 units apart. The offset is added only
    // afterwards, so it shifts the stroke without changing its spacing.
    const StrokeLine points = evenlyAlong(line, writing.speed * HeadlessHost::kFrameSeconds);
    if (points.empty()) return;
    host.touchBegan(0, points.front() + writing.offset);
    for (std::size_t i = 1; i < points.size(); ++i) host.touchMoved(0, points[i] + writing.offset);
    host.touchEnded(0, points.back() + writing.offset);
}

bool openPractice(HeadlessHost& host, const std::string& practiceButton) {
    constexpr const char* kWritingButton = "comFiles/xieziUp.png";
    // The longest wait is the first, as the splash may still be up; each later picture is waited
    // for only after the tap before it succeeded.
    if (!waitFor(host, kWritingButton, 10) || !tapPicture(host, kWritingButton)) return false;
    if (!waitFor(host, practiceButton, 2) || !tapPicture(host, practiceButton)) return false;
    return waitFor(host, "MainGame/start_up.png", 3) && tapPicture(host, "MainGame/start_up.png");
}

std::vector<std::string> writeSheet(HeadlessHost& host,
                                    const std::function<CharacterLines(int)>& lines,
                                    const Writing& writing) {
    std::vector<std::string> grades;
    // A character's clock starts up to 3 s after it arrives.
    while (writableWithin(host, 6) && waitFor(host, kFinishButton, 1)) {
        // Each finished character adds exactly one entry to `grades`, even an empty one, so its
        // size is the index of the character now being written.
        for (const StrokeLine& line : lines(static_cast<int>(grades.size())))
            writeStroke(host, line, writing);
        // The previous character's grade may still be fading out.
        const std::vector<engine::Node*> before = gradesShown(host);
        if (!tapPicture(host, kFinishButton)) break;
        std::string grade;
        // Compares nodes, not pictures: two characters in a row can earn the same picture, and
        // only the node that was not there before belongs to this one.
        for (engine::Node* node : gradesShown(host))
            if (std::find(before.begin(), before.end(), node) == before.end())
                grade = node->picture();
        grades.push_back(grade);
    }
    return grades;
}

}  // namespace hosts::headless
