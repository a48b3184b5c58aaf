#pragma once
// Playing the structure lessons as a child would, through the headless
// host: closing the explanation board, pressing lesson buttons by the
// picture they show, waiting for pictures, writing on the grid, and hearing
// what was played.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/lessons/JiagouLayer.h"
#include "tests/screens/support/FileSources.h"
#include "tests/screens/support/ScreenStage.h"

namespace lessons_test {

using screens_test::diskWithout;

using engine::Vec2;
using hosts::headless::HeadlessHost;

class LessonHarness : public screens_test::ScreenStage {
public:
    explicit LessonHarness(engine::DeviceProfile profile = engine::DeviceProfile::Android,
                           engine::Size size = {1136, 640})
        : ScreenStage(profile, size) {}

    // The lesson screen as the only scene, one frame in, explanation shown.
    JiagouLayer* open() {
        host.runScene(JiagouLayer::scene());
        host.step();
        return lessons();
    }
    // Opened and the explanation board closed.
    JiagouLayer* openAndCloseExplanation() {
        open();
        EXPECT_TRUE(tap("comFiles/cancleUp.png"));
        return lessons();
    }
    JiagouLayer* lessons() const {
        return dynamic_cast<JiagouLayer*>(host.findByClass("JiagouLayer"));
    }

    engine::Node* shown(const std::string& picture) const {
        engine::Node* node = host.findByPicture(picture);
        return node && hosts::isShown(node) ? node : nullptr;
    }

    // Presses a lesson button; the frame of the press is the narration's
    // first counted frame.
    void press(const std::string& stem) {
        EXPECT_TRUE(tap("JiagouImage/" + stem + "Up.png")) << stem;
        narrationFrame = 1;
    }
    // Steps until `done` holds; the narration frame it first held on, or -1
    // after `limit` frames.
    int stepUntil(const std::function<bool()>& done, int limit = 5000) {
        while (!done()) {
            if (narrationFrame > limit) return -1;
            host.step();
            ++narrationFrame;
        }
        return narrationFrame;
    }
    int frameShowing(const std::string& picture) {
        return stepUntil([&] { return shown(picture) != nullptr; });
    }

    engine::Node* prompt() const { return host.findByTag(JiagouLayer::kPromptTag); }

    // Alpha of the lesson canvas at design point (x, y).
    int inkAt(Vec2 p) const {
        const engine::Image& image = lessons()->canvas->canvas().image();
        return image.row(image.height - 1 - static_cast<int>(p.y))[static_cast<int>(p.x) * 4 + 3];
    }
    bool anyInk() const {
        const engine::Image& image = lessons()->canvas->canvas().image();
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
            if (image.pixels[i]) return true;
        }
        return false;
    }
    // One finger movement from `from` to `to` (two touch events).
    void move(Vec2 from, Vec2 to) {
        host.touchBegan(0, from);
        host.touchMoved(0, to);
        host.touchEnded(0, to);
    }

    // The calls the screen made on the music channel, with their tracks.
    std::vector<std::string> musicCalls() const {
        std::vector<std::string> calls;
        for (const engine::AudioEvent& e : audio->log()) {
            if (e.call != "playBackgroundMusic" && e.call != "stopBackgroundMusic" &&
                e.call != "pauseBackgroundMusic" && e.call != "resumeBackgroundMusic") {
                continue;
            }
            const bool play = e.call == "playBackgroundMusic";
            calls.push_back(e.call + (play ? " " + e.path : "") + (play && e.loop ? " loop" : ""));
        }
        return calls;
    }

    Vec2 centre() const {
        const engine::Size win = engine::Director::instance().getWinSize();
        return {win.width / 2, win.height / 2};
    }

    int narrationFrame = 0;
};

}  // namespace lessons_test
