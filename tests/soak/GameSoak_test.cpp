// The whole game played at random for a long time (fixed seed): taps, drags
// and presses on whatever buttons are shown, across every screen the buttons
// lead to. Under AddressSanitizer any fault stops the run, LeakSanitizer
// checks the exit, and resident memory must settle: at the end within 10 %
// of what it was a sixth of the way in (5 minutes of a 30-minute run), both
// taken on a fresh main menu after a first tour of every screen. The heap
// the game holds there, as the sanitizer counts it, must stay within 5 %:
// resident memory also carries the allocator's own keeping of freed pages,
// and would let a cache that only grows hide under its 10 %.
// BIMO_SOAK_SECONDS sets the game time (default 180 s; `make soak` runs 1800).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/MenuItem.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/menu/MainView.h"
#include "tests/screens/menu/GameOnStage.h"

// A small quarantine, so freed blocks held back by the sanitizer do not read
// as growth.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4"; }
// Bytes in live allocations; absent without a sanitizer.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace soak {
namespace {

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

int soakSeconds() {
    const char* text = std::getenv("BIMO_SOAK_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 180;
}

// The shown, enabled buttons on stage.
std::vector<engine::Node*> buttons(engine::Node* root) {
    std::vector<engine::Node*> shown;
    for (const char* kind : {"MenuItemImage", "MenuItemSprite", "MenuItemToggle"}) {
        for (engine::Node* node : hosts::findAllByClass(root, kind)) {
            auto* item = dynamic_cast<engine::MenuItem*>(node);
            if (item && item->isEnabled() && hosts::isShown(node)) shown.push_back(node);
        }
    }
    return shown;
}

// The classes of the layers on stage, gathered as the run goes.
std::set<std::string> screensSeen;

void noteScreens(const hosts::headless::HeadlessHost& host) {
    if (engine::Node* root = host.root()) {
        for (engine::Node* layer : root->getChildren()) screensSeen.insert(layer->describe());
    }
}

void tapShown(hosts::headless::HeadlessHost& host, const std::string& picture, double settle) {
    engine::Node* node = host.findByPicture(picture);
    if (node && hosts::isShown(node)) host.tapNode(node);
    host.advance(settle);
    noteScreens(host);
}

// Every screen once, each calligraphy style and puzzle style too, so that
// what the game keeps for good (fonts, atlases, maps) is loaded before the
// first measurement and only growth is left to show.
void tourEveryScreen(hosts::headless::HeadlessHost& host) {
    noteScreens(host);
    host.advance(5);  // past the splash
    for (const char* style :
         {"comFiles/xsUp.png", "comFiles/yzqUp.png", "comFiles/lgqUp.png", "comFiles/oyxUp.png",
          "comFiles/zmfUp.png", "comFiles/cslUp.png", "comFiles/sjxUp.png"}) {
        tapShown(host, "comFiles/xieziUp.png", 0.2);
        tapShown(host, style, 1.2);
        tapShown(host, "MainGame/start_up.png", 4);
        tapShown(host, "MainGame/back_up.png", 1.5);
    }
    tapShown(host, "comFiles/jiangjieUp.png", 0.5);
    tapShown(host, "comFiles/cancleUp.png", 0.2);
    tapShown(host, "JiagouImage/xinUp.png", 5);
    tapShown(host, "MainGame/back_up.png", 1.5);
    tapShown(host, "comFiles/jianghuUp.png", 0.5);
    tapShown(host, "comFiles/cancleUp.png", 0.2);
    for (const char* style : {"comFiles/yzqUp.png", "comFiles/lgqUp.png", "comFiles/oyxUp.png",
                              "comFiles/zmfUp.png", "comFiles/cslUp.png", "comFiles/sjxUp.png"}) {
        tapShown(host, style, 0.5);
        tapShown(host, "PinziGame/nanduUp.png", 0.5);
    }
    tapShown(host, "MainGame/back_up.png", 1.5);
    tapShown(host, "comFiles/aboutUp.png", 2);
    tapShown(host, "MainGame/back_up.png", 2);
}

struct Footprint {
    double resident = 0, held = 0;  // MB
};

// Measured at the same place each time, a fresh main menu, so what a screen
// holds while it is up does not count as growth.
Footprint footprintOnTheMainMenu(hosts::headless::HeadlessHost& host) {
    engine::Director::instance().replaceScene(MainView::scene());
    host.step(120);
    const double held = __sanitizer_get_current_allocated_bytes
                            ? double(__sanitizer_get_current_allocated_bytes()) / (1 << 20)
                            : 0;
    return {residentMegabytes(), held};
}

TEST(GameSoak, RandomPlayAcrossEveryScreenStaysCleanAndFlat) {
    const int totalFrames = soakSeconds() * 60;
    std::mt19937 random(20261223);
    Footprint early, late;
    bool measuredEarly = false;
    {
        GameOnStage game(engine::DeviceProfile::Android);
        ASSERT_TRUE(game.launched);
        tourEveryScreen(game.host);
        const engine::Size win = engine::Director::instance().getWinSize();
        auto anywhere = [&] {
            return engine::Vec2{std::uniform_real_distribution<float>(0, win.width)(random),
                                std::uniform_real_distribution<float>(0, win.height)(random)};
        };
        while (game.host.frameCount() < static_cast<std::uint64_t>(totalFrames)) {
            if (engine::Node* root = game.host.root()) {
                for (engine::Node* layer : root->getChildren())
                    screensSeen.insert(layer->describe());
            }
            const int roll = std::uniform_int_distribution<int>(0, 99)(random);
            if (roll < 12) {
                // Mostly the topmost few (an overlay's), which are the ones
                // that answer; the rest now and then.
                const std::vector<engine::Node*> shown = buttons(game.host.root());
                if (!shown.empty()) {
                    const std::size_t top = std::min<std::size_t>(shown.size(), 8);
                    const std::size_t from = roll < 9 ? shown.size() - top : 0;
                    game.host.tapNode(shown[std::uniform_int_distribution<std::size_t>(
                        from, shown.size() - 1)(random)]);
                }
            } else if (roll < 20) {
                game.host.drag({anywhere(), anywhere(), anywhere()}, 1500);
            } else if (roll < 26) {
                game.host.tap(anywhere());
            }
            game.host.step(std::uniform_int_distribution<int>(1, 40)(random));
            if (!measuredEarly && game.host.frameCount() >= std::uint64_t(totalFrames / 6)) {
                early = footprintOnTheMainMenu(game.host);
                measuredEarly = true;
            }
        }
        late = footprintOnTheMainMenu(game.host);
        EXPECT_LE(late.resident, early.resident * 1.10)
            << "resident " << early.resident << " MB a sixth in, " << late.resident
            << " MB at the end";
        EXPECT_LE(late.held, early.held * 1.05)
            << "heap " << early.held << " MB a sixth in, " << late.held << " MB at the end";
    }
    std::string seen;
    for (const std::string& name : screensSeen) seen += " " + name;
    std::printf(
        "soak: %d s of play; a sixth in and at the end, resident %.1f and %.1f MB, heap "
        "%.1f and %.1f MB; layers seen:%s\n",
        totalFrames / 60, early.resident, late.resident, early.held, late.held, seen.c_str());
    for (const char* screen : {"SplashScene", "MainView", "AboutView", "MainGameScene",
                               "AddWordScene", "JiagouLayer", "PinziScene"})
        EXPECT_TRUE(screensSeen.count(screen)) << screen << " was never reached;" << seen;
}

}  // namespace
}  // namespace soak
