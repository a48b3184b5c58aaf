/*
 * Turns a text script into typed steps and plays them on a headless game host. Text goes from
 * readScriptFile to parseScript, which splits each line into words and has parseStep build a Step
 * variant, stored with its line number; runScript then hands the steps in order to runStep. The
 * inner helpers return a bare message, and parseScript and runScript put the script's name and
 * line in front of it. The host's state carries over from step to step, and a failure undoes
 * nothing that earlier steps did or wrote.
 */
#include "hosts/headless/cli/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/Scenario.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/tracing/CharacterTable.h"
#include "screens/tracing/MainGameScene.h"

namespace hosts::headless {
namespace {

// Splits at whitespace with no quoting, so an argument cannot contain a space. The '\r' of a
// Windows line ending counts as whitespace too and drops out here.
std::vector<std::string> words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// No step lasts longer than an hour of game time: a longer one is a slip
// of the keyboard ("wait 1e9f"), and its frame count would not fit an int.
constexpr double kMaxStepSeconds = 3600;
constexpr double kMaxStepFrames = kMaxStepSeconds * 60;  // frames of 1/60 s
// Points lie within this many design units of the origin: far enough past
// any surface, near enough that a drag's length is a float.
constexpr float kMaxCoordinate = 100000;

// The whole text has to be one number: "12x" stops before the end and is refused. The finite check
// is needed because from_chars also accepts "inf" and "nan". `value` may have been written even
// when the result is false.
bool parseNumber(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// "<x>,<y>" whatever the size of the numbers.
bool parseCoordinates(std::string_view text, engine::Vec2& point) {
    const std::size_t comma = text.find(',');
    return comma != std::string_view::npos && parseNumber(text.substr(0, comma), point.x) &&
           parseNumber(text.substr(comma + 1), point.y);
}

// Kept apart from parseCoordinates so that a caller can tell a point that is too far out from text
// that is no point at all.
bool parsePoint(std::string_view text, engine::Vec2& point) {
    return parseCoordinates(text, point) && std::fabs(point.x) <= kMaxCoordinate &&
           std::fabs(point.y) <= kMaxCoordinate;
}

constexpr const char* kPointForm = " is not a point <x>,<y> within 100000 units";

// "1.5s" or "30f", at most an hour.
bool parseDuration(std::string_view text, int& frames) {
    // One digit and a unit is the shortest duration, so the substr below has at least one
    // character to parse.
    if (text.size() < 2) return false;
    float amount = 0;
    if (!parseNumber(text.substr(0, text.size() - 1), amount) || amount < 0) return false;
    // Stays -1 unless the unit is known and the amount suits it, so "5m" and "1.5f" are both
    // refused by the range check below.
    double count = -1;
    if (text.back() == 'f' && amount == std::floor(amount)) count = amount;
    // Seconds go to the nearest frame: at 60 frames a second "1.5s" gives 90, and "0.001s" gives
    // 0.
    if (text.back() == 's') count = std::round(amount / HeadlessHost::kFrameSeconds);
    // Compared while still a double, before the cast: the limit is 3600 * 60 = 216000 frames,
    // which an int holds.
    if (count < 0 || count > kMaxStepFrames) return false;
    frames = static_cast<int>(count);
    return true;
}

// Seconds the drag through `points` takes at `speed` units a second.
double dragSeconds(const std::vector<engine::Vec2>& points, float speed) {
    // Adds up the straight pieces between neighbouring points. From 0,0 to 300,400 is 500 units,
    // about 0.83 s at speed 600. The caller has already made sure that `speed` is above zero.
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) length += points[i - 1].distance(points[i]);
    return length / speed;
}

// A plain file name with the given extension: outputs stay in the out folder.
bool isOutputName(const std::string& name, std::string_view extension) {
    // The length test comes first because the last line subtracts the extension's length, which
    // would wrap around for a shorter name. It also refuses a bare ".png".
    return name.size() > extension.size() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != ".." &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// One line's step, or an error message without the line prefix.
bool parseStep(const std::vector<std::string>& w, Step& step, std::string& error) {
    // parseScript skips lines without words, so w[0] exists. Each branch checks its own word count
    // and assigns `step` only once its arguments have passed.
    const std::string& verb = w[0];
    if (verb == "wait") {
        WaitStep wait;
        if (w.size() != 2 || !parseDuration(w[1], wait.frames)) {
            error = "expected 'wait <seconds>s' or 'wait <frames>f', at most 3600s";
            return false;
        }
        step = wait;
        return true;
    }
    if (verb == "tap") {
        if (w.size() != 2) {
            error = "expected 'tap <picture>' or 'tap <x>,<y>'";
            return false;
        }
        engine::Vec2 point;
        // Three outcomes: "100,200" is a point, "200000,5" is a pair of numbers but too far out
        // and is an error, and anything else is taken as a picture name. Without the middle case a
        // mistyped point would be searched for as a picture and fail only when the script runs.
        if (parsePoint(w[1], point)) {
            step = TapPointStep{point};
        } else if (parseCoordinates(w[1], point)) {
            error = "'" + w[1] + "'" + kPointForm;
            return false;
        } else {
            step = TapPictureStep{w[1]};
        }
        return true;
    }
    if (verb == "drag") {
        DragStep drag;
        std::size_t end = w.size();
        // The optional speed is taken off the end first, so that the rest can be read as points:
        // "drag 0,0 100,0 speed 300" has 5 words, and `end` drops to 3. Without it the default in
        // DragStep stands.
        if (end >= 3 && w[end - 2] == "speed") {
            if (!parseNumber(w[end - 1], drag.speed) || drag.speed <= 0) {
                error = "speed must be a positive number";
                return false;
            }
            end -= 2;
        }
        for (std::size_t i = 1; i < end; ++i) {
            engine::Vec2 point;
            if (!parsePoint(w[i], point)) {
                error = "'" + w[i] + "'" + kPointForm;
                return false;
            }
            drag.points.push_back(point);
        }
        if (drag.points.size() < 2) {
            error = "a drag needs at least two points";
            return false;
        }
        // The points are bounded one by one, but many of them or a tiny speed can still make a
        // very long drag, so the total time is checked as well.
        if (dragSeconds(drag.points, drag.speed) > kMaxStepSeconds) {
            error = "the drag would last longer than 3600s at its speed";
            return false;
        }
        step = drag;
        return true;
    }
    if (verb == "screenshot" || verb == "dump") {
        const bool shot = verb == "screenshot";
        const char* extension = shot ? ".png" : ".json";
        if (w.size() != 2 || !isOutputName(w[1], extension)) {
            error = "expected '" + verb + " NAME" + extension + "' (a file name, no folders)";
            return false;
        }
        if (shot) {
            step = ScreenshotStep{w[1]};
        } else {
            step = DumpStep{w[1]};
        }
        return true;
    }
    if (verb == "trace") {
        TraceStep trace;
        float count = 0;
        // Leaves `checkpoints` at its default of -1, which runTrace turns into the full count.
        if (w.size() == 2 && w[1] == "all") {
            step = trace;
            return true;
        }
        // A negative count is refused because below zero already means "all"; fractions are
        // refused too, while 0 is allowed.
        if (w.size() != 2 || !parseNumber(w[1], count) || count < 0 || count != std::floor(count)) {
            error = "expected 'trace <checkpoints>' or 'trace all'";
            return false;
        }
        trace.checkpoints = static_cast<int>(count);
        step = trace;
        return true;
    }
    error = "unknown step '" + verb + "'";
    return false;
}

// The wait comes before the lookup, so the sheet that is cast is the one on stage once strokes are
// taken. The cast gives null for a writing sheet of another kind, which gets its own message.
bool runTrace(HeadlessHost& host, const TraceStep& trace, std::string& error) {
    if (!waitUntilWritable(host)) {
        error = "no writing sheet takes strokes";
        return false;
    }
    auto* tracing = dynamic_cast<MainGameScene*>(writingSheet(host));
    if (!tracing) {
        error = "the sheet on stage is not the tracing practice";
        return false;
    }
    // A count above the character's own is cut down to it: "trace 50" on a character with 12
    // checkpoints traces 12.
    const int all = checkpointCountForIndex(tracing->wordIndex);
    traceCheckpoints(host, tracing->wordIndex,
                     trace.checkpoints < 0 ? all : std::min(trace.checkpoints, all));
    return true;
}

// Builds the JSON by hand: strings go through escapeJson, numbers and booleans are written bare,
// and each list puts its comma before every entry but the first.
std::string audioJson() {
    engine::SimulatedAudioBackend& audio = simulatedAudio();
    std::ostringstream out;
    out << "{\"music\":\"" << hosts::escapeJson(audio.musicPath())
        << "\",\"musicPlaying\":" << (audio.isMusicPlaying() ? "true" : "false")
        << ",\"musicPaused\":" << (audio.isMusicPaused() ? "true" : "false")
        << ",\"musicPosition\":" << audio.musicPosition()
        << ",\"musicVolume\":" << audio.musicVolume() << ",\"effectsPlaying\":[";
    const std::vector<unsigned> effects = audio.playingEffects();
    for (std::size_t i = 0; i < effects.size(); ++i) out << (i ? "," : "") << effects[i];
    out << "],\"log\":[";
    const std::vector<engine::AudioEvent>& log = audio.log();
    for (std::size_t i = 0; i < log.size(); ++i) {
        const engine::AudioEvent& e = log[i];
        out << (i ? "," : "") << "{\"time\":" << e.time << ",\"call\":\""
            << hosts::escapeJson(e.call) << "\",\"path\":\"" << hosts::escapeJson(e.path)
            << "\",\"ok\":" << (e.ok ? "true" : "false") << "}";
    }
    out << "]}";
    return out.str();
}

// Each get_if gives null unless the step holds that type, so exactly one branch runs. `error` is
// filled only when the result is false.
bool runStep(HeadlessHost& host, const Step& step, const std::string& outDir, std::string& error) {
    if (const auto* wait = std::get_if<WaitStep>(&step)) {
        host.step(wait->frames);
    } else if (const auto* tap = std::get_if<TapPictureStep>(&step)) {
        engine::Node* node = host.findByPicture(tap->picture);
        // A node that exists but is hidden counts as absent, so the script fails here instead of
        // tapping something the player could not see.
        if (!node || !hosts::isShown(node)) {
            error = "nothing on screen shows '" + tap->picture + "'";
            return false;
        }
        host.tapNode(node);
    } else if (const auto* point = std::get_if<TapPointStep>(&step)) {
        host.tap(point->point);
    } else if (const auto* drag = std::get_if<DragStep>(&step)) {
        host.drag(drag->points, drag->speed);
    } else if (const auto* shot = std::get_if<ScreenshotStep>(&step)) {
        if (!host.saveFramebuffer(outDir + "/" + shot->file)) {
            error = "cannot write '" + outDir + "/" + shot->file + "'";
            return false;
        }
    } else if (const auto* trace = std::get_if<TraceStep>(&step)) {
        return runTrace(host, *trace, error);
    } else if (const auto* dump = std::get_if<DumpStep>(&step)) {
        // A file that does not open leaves the stream in a failed state, so the one check after
        // writing covers that case too.
        std::ofstream file(outDir + "/" + dump->file, std::ios::binary);
        file << dumpGameState(host) << '\n';
        if (!file) {
            error = "cannot write '" + outDir + "/" + dump->file + "'";
            return false;
        }
    }
    // A step type without a branch above would also end here and count as done, so a new
    // alternative in Step needs a branch here as well as one in parseStep.
    return true;
}

}  // namespace

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code failed;
    const std::filesystem::file_status status = std::filesystem::status(path, failed);
    std::string why;
    // The path's kind is looked at before opening it, since some platforms let a folder be opened
    // as a stream and fail only at the read.
    if (!std::filesystem::exists(status)) {
        why = "no such file";
    } else if (std::filesystem::is_directory(status)) {
        why = "it is a folder";
    } else if (!std::filesystem::is_regular_file(status)) {
        why = "not a regular file";
    } else {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream read;
        // Copying an empty file sets the fail bit on `read`, not on `file`, so an empty script
        // still succeeds, with empty text.
        if (file) read << file.rdbuf();
        if (file && !file.bad()) {
            text = read.str();
            return true;
        }
        why = "it cannot be read";
    }
    error = "cannot read script '" + path + "': " + why;
    return false;
}

// On failure `steps` holds the lines read before the bad one, so use it only when the result is
// true.
bool parseScript(std::string_view text, const std::string& name, std::vector<ScriptLine>& steps,
                 std::string& error) {
    steps.clear();
    int number = 0;
    std::size_t start = 0;
    // With `<=` a last line without a newline is read, and an empty text passes as one blank line.
    // A text ending in a newline gives one more blank line, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // A '#' cuts the line wherever it stands, even inside a word, so a picture name cannot
        // contain one.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        ScriptLine parsed{number, {}};
        std::string why;
        if (!parseStep(w, parsed.step, why)) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        steps.push_back(std::move(parsed));
    }
    return true;
}

std::string dumpGameState(const HeadlessHost& host) {
    return "{\"scene\":" + host.dumpJson() + ",\"audio\":" + audioJson() + "}";
}

bool runScript(HeadlessHost& host, const std::vector<ScriptLine>& steps, const std::string& name,
               const std::string& outDir, std::string& error) {
    for (const ScriptLine& line : steps) {
        std::string why;
        if (!runStep(host, line.step, outDir, why)) {
            error = name + ":" + std::to_string(line.number) + ": " + why;
            return false;
        }
    }
    return true;
}

}  // namespace hosts::headless
