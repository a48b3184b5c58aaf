/*
 * Measures a whole game in a child process and turns its output into table rows.
 * benchPlaythrough() forks and runs this program again; there playThrough() drives a GamePlayer
 * from screen to screen and prints tab-separated lines, which the parent reads from a pipe to the
 * end before it parses them. Frame times gather in one vector that is printed and cleared around
 * each scene change, so every time carries the part it belongs to. The first failed step ends the
 * run, and the parent still reports what was printed, marked incomplete.
 */
#include "bench/Playthrough.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <utility>

#include "bench/GamePlayer.h"
#include "engine/render/TextureCache.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/lessons/LessonTable.h"
#include "screens/menu/StyleTable.h"
#include "screens/puzzle/PinziScene.h"

namespace bench {
namespace {

// The frames between scene changes belong to the screen the last one opened.
constexpr const char* kPlayingAfter = "playing after ";
constexpr const char* kWritingButton = "comFiles/xieziUp.png";
constexpr const char* kBackButton = "MainGame/back_up.png";
constexpr const char* kCancelButton = "comFiles/cancleUp.png";
// How long a child looks at a screen before tapping the button that leaves
// it; the host's idle work in those frames is counted in them.
constexpr double kGlanceSeconds = 1.0;

// Each screen's method starts on the main menu and ends by waiting for it again, which lets run()
// chain them with && and stop at the first failure.
class Playthrough {
public:
    explicit Playthrough(engine::DeviceProfile profile) : player_(profile) {
        player_.host.setDrawEveryFrame(true);
        player_.host.setIdlePieces(hosts::headless::HeadlessHost::kIdlePiecesPerFrame);
        // Recording starts before launch(), so the launch frames are counted too.
        player_.host.recordFrameTimes(&frames_);
    }
    // The host holds a pointer to frames_, which is destroyed before player_, so recording must
    // stop first.
    ~Playthrough() { player_.host.recordFrameTimes(nullptr); }

    bool run() {
        const bool done = player_.launch() && player_.waitFor("MainView") && tracing() &&
                          calligraphy() && lessons() && puzzle() && about();
        // Prints the frames since the last scene change, also when a step failed.
        printFrames(playing_);
        return done;
    }

private:
    void printFrames(const std::string& part) {
        for (const double ms : frames_) std::printf("frame\t%.4f\t%s\n", ms, part.c_str());
        frames_.clear();
    }

    // A scene change the leaving screen empties the cache in.
    bool change(const std::string& label, const std::string& picture, const std::string& next) {
        // The glance still belongs to the old screen, so its frames are printed under the old part
        // before the tap. Those from the tap until `next` is shown go under `label`. If the tap
        // changes nothing, its frames stay in frames_ and run() prints them under the old part.
        player_.advance(kGlanceSeconds);
        printFrames(playing_);
        if (!player_.changeScene(picture)) return false;
        // Counted before waitFor() can step further frames, which might load more textures.
        std::printf("%s\t%zu\n", label.c_str(), engine::TextureCache::instance().size());
        const bool arrived = player_.waitFor(next);
        printFrames(label);
        playing_ = kPlayingAfter + label;
        // Output to a pipe is buffered in blocks; flushing here keeps the lines so far if the
        // process dies later.
        std::fflush(stdout);
        return arrived;
    }

    bool writingRun() {
        return player_.startSheet() && player_.writeRemainingCharacters() &&
               player_.host.findByClass("ScoreView");
    }

    bool tracing() {
        if (!player_.tap(kWritingButton)) return false;
        return change("main menu > tracing", std::string(kTracingButtonUp), "MainGameScene") &&
               writingRun() &&
               change("score screen > main menu", "ScoreView/button/backHome_up.png", "MainView");
    }

    // Plays one full run, restarts from the score screen, then leaves the second sheet by the back
    // button just after it has started.
    bool calligraphy() {
        if (!player_.tap(kWritingButton)) return false;
        return change("main menu > calligraphy", std::string(kStyleTable[0].buttonUp),
                      "AddWordScene") &&
               writingRun() &&
               change("score screen > calligraphy (restart)", "ScoreView/button/reStart_up.png",
                      "AddWordScene") &&
               player_.startSheet() && change("calligraphy > main menu", kBackButton, "MainView");
    }

    bool lessons() {
        if (!change("main menu > lessons", "comFiles/jiangjieUp.png", "JiagouLayer") ||
            !player_.tap(kCancelButton)) {
            return false;
        }
        for (const Lesson& lesson : kLessons) {
            if (!player_.tap(lesson.buttonUp)) return false;
            // Needs at least one cue, as a cueCount of 0 would index far out of range.
            const LessonCue& last = lesson.cues[static_cast<std::size_t>(lesson.cueCount - 1)];
            // Takes the later of the two platforms' last cues, whatever the profile: cues at
            // frames 900 and 1000 give 1060 steps.
            player_.step(std::max(last.androidFrame, last.appleFrame) + 60);
            player_.writeOnMat(nullptr, 2 * 60);
        }
        return change("lessons > main menu", kBackButton, "MainView");
    }

    bool puzzle() {
        if (!change("main menu > puzzle", "comFiles/jianghuUp.png", "PinziScene") ||
            !player_.tap(kCancelButton) || !player_.tap(std::string(kStyleTable[1].buttonUp)) ||
            !player_.tap("PinziGame/nanduUp.png")) {
            return false;
        }
        for (int character = 0; character < kPuzzleCharacters; ++character) {
            // Piece tags count from 1, so piece d carries kPieceButtonTag + d.
            for (int d = 1; d <= PinziScene::numArr[character]; ++d) {
                player_.host.tapNode(player_.host.findByTag(PinziScene::kPieceButtonTag + d));
            }
            player_.advance(2.5);
            if (!player_.tap("comFiles/finishUp.png")) return false;
            player_.advance(1);
            if (!player_.tap("PinziGame/nextUp.png")) return false;
        }
        return change("puzzle > main menu", kBackButton, "MainView");
    }

    bool about() {
        if (!change("main menu > about page", "comFiles/aboutUp.png", "AboutView")) return false;
        player_.advance(41);
        return change("about page > main menu", kBackButton, "MainView");
    }

    GamePlayer player_;
    std::vector<double> frames_;
    std::string playing_ = kPlayingAfter + std::string("launch");
};

// Any name but "ipad" means Android; benchPlaythrough() picks the size label by the same test.
engine::DeviceProfile profileNamed(const std::string& name) {
    return name == "ipad" ? engine::DeviceProfile::iPad : engine::DeviceProfile::Android;
}

}  // namespace

// The parent judges success by the exit status; the last line has no tab, so its parser skips it.
int playThrough(const std::string& profileName) {
    const bool done = Playthrough(profileNamed(profileName)).run();
    std::printf("%s\n", done ? "done" : "stopped");
    return done ? 0 : 1;
}

namespace {

// What a 60 Hz host must fit in a frame's interval: the frame, and the
// pieces of idle work (preparing the next screen's pictures) it does after
// presenting it.
constexpr const char* kWithIdleWork = "each frame with the idle work after it";

// The rows of the frames, in the order their parts first came.
void frameRows(const std::vector<std::pair<std::string, double>>& frames, const std::string& size,
               std::vector<Row>& rows) {
    std::vector<double> all;
    // The map sorts parts by name, so their order of arrival is kept apart.
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> parts;
    for (const auto& [part, ms] : frames) {
        all.push_back(ms);
        // Frames between scene changes get no row of their own, but are already in `all` and count
        // in the playthrough row.
        if (part.rfind(kPlayingAfter, 0) == 0) continue;
        if (!parts.count(part)) order.push_back(part);
        parts[part].push_back(ms);
    }
    // With no frames there would be no worst one to dereference below.
    if (all.empty()) return;
    for (const std::string& part : order) {
        Row row = timedRow("first", part + ", tap to settled", size, parts[part], kDroppedFrameMs);
        row.targetMax = kDroppedFrameMs;
        row.note = kWithIdleWork;
        rows.push_back(row);
    }
    Row row = timedRow("playthru", "every frame of a whole playthrough, fresh process", size, all,
                       kDroppedFrameMs);
    row.targetMax = kDroppedFrameMs;
    const auto worst =
        std::max_element(frames.begin(), frames.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    row.note = "worst frame in: " + worst->first + "; " + kWithIdleWork;
    rows.push_back(row);
}

}  // namespace

void benchPlaythrough(const std::string& self, const std::string& profileName,
                      std::vector<Row>& rows) {
    int out[2];
    if (pipe(out) != 0) return;
    const pid_t child = fork();
    if (child < 0) return;
    if (child == 0) {
        // The child's printf output now goes into the pipe, and the spare descriptors are closed
        // before the new program starts.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self.c_str(), self.c_str(), kPlaythroughFlag, profileName.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl() fails. _exit() leaves alone the unflushed output copied from
        // the parent, which exit() would print a second time; status 127 marks the run incomplete.
        _exit(127);
    }
    // While the parent held a write end, read() would never report the end of the output.
    close(out[1]);
    std::string text;
    char buffer[4096];
    // Reading comes before waiting: a child that filled the pipe would block, and the parent would
    // wait for it forever.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4() returns the usage of this child, not a figure over all children.
    wait4(child, &status, 0, &usage);

    // A child killed by a signal counts as incomplete too.
    const bool done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::string size = profileName == "ipad" ? "1024x768" : "1136x640";
    std::istringstream lines(text);
    std::string line;
    std::vector<std::pair<std::string, double>> frames;
    while (std::getline(lines, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        if (line.compare(0, tab, "frame") == 0) {
            // "frame", 3.2500 and "playing after launch", parted by tabs, become the pair of
            // "playing after launch" and 3.25.
            const std::size_t second = line.find('\t', tab + 1);
            if (second == std::string::npos) continue;
            frames.emplace_back(line.substr(second + 1),
                                std::stod(line.substr(tab + 1, second - tab - 1)));
            continue;
        }
        // Other lines with a tab are cache counts: "main menu > tracing", a tab and 12 give a row
        // with the value 12.
        Row row;
        row.section = "memory";
        row.what = "textures cached after " + line.substr(0, tab);
        row.size = size;
        row.value = std::stod(line.substr(tab + 1));
        row.unit = "textures";
        row.target = 0;
        rows.push_back(row);
    }
    Row peak;
    peak.section = "memory";
    peak.what = std::string("peak resident, full playthrough") + (done ? "" : " (INCOMPLETE)");
    peak.size = size;
    // ru_maxrss is in kilobytes on Linux.
    peak.value = static_cast<double>(usage.ru_maxrss) / 1024;
    peak.unit = "MB";
    // A run cut short may not have reached its peak, so it is not held to the 200 MB target.
    peak.target = done ? kPeakMemoryTargetMb : -1;
    rows.push_back(peak);
    frameRows(frames, size, rows);
}

}  // namespace bench
