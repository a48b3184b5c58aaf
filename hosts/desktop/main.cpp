// bimo: the game in a desktop window. Starts it as a phone's host activity
// would, through the app's two native entries, then runs the frame loop:
// SDL events → touches and lifecycle → one director frame → pacing.
#include <SDL2/SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/NativeEntries.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Director.h"
#include "hosts/book/BookFolder.h"
#include "hosts/book/ProgressRecorder.h"
#include "hosts/desktop/DesktopAudio.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/DesktopWindow.h"
#include "hosts/desktop/FramePacer.h"
#include "hosts/desktop/TouchInput.h"
#include "hosts/desktop/WindowLifecycle.h"
#include "hosts/shared/SceneQuery.h"

namespace hosts::desktop {
namespace {

// The exit status when no window can be shown at all, which scripts/play.sh
// answers with another host.
constexpr int kNoDisplay = 3;

// The longest piece of the director's idle work, with room to spare
// (decoding the largest picture's image data is one piece).
constexpr double kLongestIdlePiece = 0.004;

// SDL falls back to drivers that draw nowhere when no display answers; a
// window there is one nobody sees, unless asked for by name.
bool showsOnScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return !invisible || SDL_getenv("SDL_VIDEODRIVER") != nullptr;
}

class FrameLoop {
public:
    // `book` (may be null) watches every frame; `times` (may be null) is
    // told when the first frame was shown (steady clock, seconds) and how
    // long each frame took and its presenting took (ms).
    FrameLoop(DesktopWindow& window, engine::Director& director, hosts::FrameObserver* book,
              std::FILE* times)
        : window_(window),
          director_(director),
          book_(book),
          times_(times),
          touches_(director),
          lifecycle_(window.windowId()),
          pacer_(director.getAnimationInterval(), window.vsyncAt60()) {}

    // Until the window is closed (or the process told to quit).
    void run() {
        const double start = window_.now();
        while (pumpEvents()) {
            if (!director_.isAnimating()) {
                // In the background: nothing is drawn until an event comes.
                SDL_WaitEventTimeout(nullptr, 250);
                pacer_.restart();
                continue;
            }
            if (book_)
                book_->beforeFrame(director_.pendingTouchEvents(), director_.getTotalTime(),
                                   shown_);
            const double begun = window_.now();
            director_.mainLoop(pacer_.beginFrame(begun));
            if (times_) noteFrame(window_.now() - begun, window_.takePresentSeconds());
            // Sound once the first frame is on screen (DesktopAudio.h).
            if (!soundOpened_) {
                installAudio();
                soundOpened_ = true;
            }
            if (book_) book_->afterFrame(hosts::stageRoot(), director_.getTotalTime());
            // Idle work in what is left of the frame's interval, begun only
            // while its longest piece still fits.
            const double idleUntil = begun + director_.getAnimationInterval() - kLongestIdlePiece;
            director_.idle([&] { return window_.now() < idleUntil; });
            const double sleep = pacer_.sleepAfterFrame(window_.now());
            if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
        }
        reportPace(window_.now() - start);
    }

private:
    void noteFrame(double seconds, double presenting) {
        if (director_.getTotalFrames() == 1) {
            const auto shown = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(times_, "shown %.6f\n", std::chrono::duration<double>(shown).count());
        }
        std::fprintf(times_, "frame %.3f %.3f\n", seconds * 1000, presenting * 1000);
        std::fflush(times_);
    }

    void reportPace(double seconds) const {
        const auto frames = static_cast<double>(director_.getTotalFrames());
        char line[128];
        std::snprintf(line, sizeof line, "%.0f frames in %.1f s (%.1f a second, %s)", frames,
                      seconds, seconds > 0 ? frames / seconds : 0.0,
                      pacer_.vsyncPaces() ? "paced by vsync" : "paced by a timer");
        engine::log::info("DESKTOP", line);
    }

    // False once the app is to quit.
    bool pumpEvents() {
        // Also read each frame: moving to a screen of another pixel density
        // changes the drawable without a resize.
        director_.setFrameSize(window_.frameSize());
        SDL_Event event;
        std::vector<engine::TouchEvent> touches;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return false;
            if (event.type == SDL_WINDOWEVENT && event.window.windowID == window_.windowId()) {
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    director_.setFrameSize(window_.frameSize());
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) window_.invalidate();
            }
            applyLifecycle(lifecycle_.onEvent(event), touches);
            touches_.translate(event, window_.geometry(), touches);
        }
        for (const engine::TouchEvent& touch : touches) director_.queueTouchEvent(touch);
        return true;
    }

    void applyLifecycle(WindowLifecycle::Change change, std::vector<engine::TouchEvent>& touches) {
        engine::Application* app = engine::Application::sharedApplication();
        if (!app || change == WindowLifecycle::Change::None) return;
        if (change == WindowLifecycle::Change::ToBackground) {
            touches_.cancelAll(touches);
            engine::log::info("DESKTOP", "window hidden: the game goes to the background");
            app->applicationDidEnterBackground();
        } else {
            engine::log::info("DESKTOP", "window shown: the game comes back to the foreground");
            app->applicationWillEnterForeground();
        }
    }

    DesktopWindow& window_;
    engine::Director& director_;
    hosts::FrameObserver* book_;
    std::FILE* times_;
    bool soundOpened_ = false;
    hosts::FrameObserver::ShownFrame shown_ = [this] { return &director_.framebuffer().image(); };
    TouchInput touches_;
    WindowLifecycle lifecycle_;
    FramePacer pacer_;
};

int runGame(const DesktopOptions& options) {
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(
        {options.profile, options.windowWidth, options.windowHeight, options.fullscreen}, error);
    if (!window) {
        engine::log::error("DESKTOP", error);
        return kNoDisplay;
    }
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setResourceRoot(options.resources);
    files.setSearchPaths({});

    engine::Director& director = engine::Director::instance();
    director.setPlatform(window.get());
    bimoLibraryLoaded(window.get());
    const engine::Size surface = window->frameSize();
    bimoRendererStarted(static_cast<int>(surface.width), static_cast<int>(surface.height));
    // The progress book, when the parent asked for one; the game runs the
    // same without it.
    book::BookFolder folder;
    std::unique_ptr<book::ProgressRecorder> recorder;
    if (!options.bookFolder.empty() && folder.open(options.bookFolder)) {
        recorder = std::make_unique<book::ProgressRecorder>(
            [&folder](const book::BookEntry& entry) { folder.store(entry); });
        engine::log::info("BOOK", "keeping the progress book in " + options.bookFolder + " (" +
                                      std::to_string(folder.pages().size()) +
                                      " pages so far; open " + folder.pagePath() + ")");
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> times(
        options.frameTimes.empty() ? nullptr : std::fopen(options.frameTimes.c_str(), "w"),
        std::fclose);
    if (!options.frameTimes.empty() && !times) {
        engine::log::error("DESKTOP", "cannot write frame times to '" + options.frameTimes +
                                          "': " + std::strerror(errno));
    }
    FrameLoop(*window, director, recorder.get(), times.get()).run();

    // Everything that holds textures or sounds goes before the window and
    // the mixer, which own what they point into.
    director.reset();
    director.purgeCachedData();
    director.setPlatform(nullptr);
    uninstallAudio();
    return 0;
}

}  // namespace
}  // namespace hosts::desktop

int main(int argc, char** argv) {
    // Status lines reach a log file or pipe as they happen, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    hosts::desktop::DesktopOptions options;
    std::string error;
    if (!hosts::desktop::parseDesktopOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "bimo: %s\n%s", error.c_str(), hosts::desktop::kDesktopUsage);
        return 2;
    }
    std::error_code fault;
    if (!std::filesystem::is_directory(options.resources, fault)) {
        std::fprintf(stderr, "bimo: resource folder '%s' not found (make resources builds it)\n",
                     options.resources.c_str());
        return 1;
    }
    // Fingers are served as fingers, the mouse as the mouse: neither is
    // turned into the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bimo: no display to open a window on (%s)\n", SDL_GetError());
        return hosts::desktop::kNoDisplay;
    }
    if (!hosts::desktop::showsOnScreen()) {
        std::fprintf(stderr,
                     "bimo: no display to open a window on (SDL found only its '%s' "
                     "driver)\n",
                     SDL_GetCurrentVideoDriver());
        SDL_Quit();
        return hosts::desktop::kNoDisplay;
    }
    if (options.checkDisplayOnly) {
        SDL_Quit();
        return 0;
    }
    const int status = hosts::desktop::runGame(options);
    SDL_Quit();
    return status;
}
