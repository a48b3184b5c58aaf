// bimo on a web page. Starts the game as a phone's host activity would,
// through the app's two native entries, then lets the browser call one
// director frame per animation frame. The page (page/bimo-page.js) passes
// what it knows about the device as program arguments and reads the
// debugging exports below.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/NativeEntries.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/web/WebAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "hosts/shared/SceneQuery.h"
#include "hosts/web/FrameSamples.h"
#include "hosts/web/ProfileChoice.h"
#include "hosts/web/WebBook.h"
#include "hosts/web/WebInput.h"
#include "hosts/web/WebPlatform.h"

extern "C" void bimo_audio_install_unlock();

namespace hosts::web {
namespace {

// Where the page's package mounts the resource tree.
constexpr const char* kResourceRoot = "/res";
// Longer gaps (a debugger stop, a slow tab) count as one frame's worth, so
// timers do not leap.
constexpr double kLongestFrame = 0.1;
// The longest piece of the director's idle work in the module, with room to
// spare: without libdeflate, the largest picture's image data inflates in
// one piece several times slower than natively.
constexpr double kLongestIdlePieceMs = 8;

// What the frames cost since the page last asked to start counting.
struct FrameCosts {
    double milliseconds = 0;
    int frames = 0;
    void add(double cost) {
        milliseconds += cost;
        ++frames;
    }
    double mean() const { return frames ? milliseconds / frames : 0; }
};

struct WebHost {
    explicit WebHost(engine::DeviceProfile profile) : platform(profile), input(platform) {}
    WebPlatform platform;
    WebInput input;
    FrameCosts costs;
    // Bench mode only: each frame's parts, timed one by one.
    bool benchMode = false;
    FrameSamples samples;
    std::size_t touchesBefore = 0;
    double lastFrame = 0;
    std::string reply;  // what the last debugging export returned
    // The progress book, when the parent turned it on (book=1).
    std::unique_ptr<book::ProgressRecorder> book;
    hosts::FrameObserver::ShownFrame shown = [] {
        return &engine::Director::instance().framebuffer().image();
    };
};

WebHost* gHost = nullptr;

// As the native benchmark times a frame: the director's step without its
// drawing, then the drawing, then (the page's own part) the presenting.
// The director draws and presents in this order anyway, except that the
// autorelease pool drains before the drawing instead of after it, which
// changes no pixel.
void benchFrame(float dt) {
    engine::Director& director = engine::Director::instance();
    const double start = emscripten_get_now();
    director.mainLoop(dt);
    const double updated = emscripten_get_now();
    director.drawScene();
    const double drawn = emscripten_get_now();
    gHost->platform.present(director.framebuffer());
    const double presented = emscripten_get_now();
    const std::size_t touches = gHost->input.queuedEvents();
    gHost->samples.add({updated - start, drawn - updated, presented - drawn,
                        static_cast<int>(touches - gHost->touchesBefore)});
    gHost->touchesBefore = touches;
    gHost->costs.add(presented - start);
}

void frame() {
    engine::Director& director = engine::Director::instance();
    WebPlatform& platform = gHost->platform;
    const double now = platform.now();
    if (!director.isAnimating()) {
        gHost->lastFrame = now;
        return;
    }
    const double elapsed = now - gHost->lastFrame;
    // A 120 Hz screen runs every other animation frame, at the game's 60;
    // the margin keeps 60 and 90 Hz screens from dropping frames to jitter.
    if (elapsed < director.getAnimationInterval() * 0.6) return;
    gHost->lastFrame = now;
    if (platform.fitCanvasToPage()) director.setFrameSize(platform.frameSize());
    const float dt = static_cast<float>(std::min(elapsed, kLongestFrame));
    if (gHost->benchMode) {
        benchFrame(dt);
        return;
    }
    book::ProgressRecorder* book = gHost->book.get();
    if (book)
        book->beforeFrame(director.pendingTouchEvents(), director.getTotalTime(), gHost->shown);
    const double before = emscripten_get_now();
    director.mainLoop(dt);
    gHost->costs.add(emscripten_get_now() - before);
    if (book) book->afterFrame(hosts::stageRoot(), director.getTotalTime());
    // Idle work in what is left of the animation frame, begun only while
    // its longest piece still fits.
    const double idleUntil = before + director.getAnimationInterval() * 1000 - kLongestIdlePieceMs;
    director.idle([idleUntil] { return emscripten_get_now() < idleUntil; });
}

int onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    engine::Application* app = engine::Application::sharedApplication();
    if (!app) return false;
    if (event->hidden) {
        gHost->input.cancelAll();
        engine::log::info("WEB", "page hidden: the game goes to the background");
        app->applicationDidEnterBackground();
    } else {
        engine::log::info("WEB", "page shown: the game comes back to the foreground");
        app->applicationWillEnterForeground();
        gHost->lastFrame = gHost->platform.now();
    }
    return true;
}

// Engine log lines reach the browser console at their own level, so an
// error shows as one (the browser test fails on any).
void logToConsole(engine::log::Level level, std::string_view subsystem, std::string_view message) {
    int flags = EM_LOG_CONSOLE;
    if (level == engine::log::Level::Warning) flags = EM_LOG_WARN;
    if (level == engine::log::Level::Error) flags = EM_LOG_ERROR;
    if (level == engine::log::Level::Debug) flags = EM_LOG_DEBUG;
    const std::string line = std::string(subsystem) + ": " + std::string(message);
    emscripten_log(flags, "%s", line.c_str());
}

// The lines of `text`, empty ones left out.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> found;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (end > 0) found.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return found;
}

}  // namespace
}  // namespace hosts::web

using hosts::web::gHost;

// Debugging exports for the page's window.bimoDebug; not part of the game.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* bimoWebDump() {
    gHost->reply = hosts::dumpJson(hosts::stageRoot());
    return gHost->reply.c_str();
}

// The stage as the headless CLI's dump gives it (hosts/shared/SceneQuery.h),
// with where it lands on the page: {"scene": ..., "transform": {"scale",
// "left", "top"} (a design point (x, y) is at CSS pixel (left + x * scale,
// top + (H - y) * scale)), "design": [W, H], "canvas": [left, top, width,
// height] and "viewport": [width, height] in CSS pixels}.
EMSCRIPTEN_KEEPALIVE const char* bimoWebScene() {
    const hosts::web::WebPlatform& platform = gHost->platform;
    const hosts::web::WebPlatform::Transform to = platform.designToCss();
    const engine::Size design = engine::Director::instance().getDesignResolutionSize();
    const hosts::PixelRect& canvas = platform.surface();
    const double ratio = platform.pixelRatio();
    const auto css = [&](int pixels) { return std::to_string(pixels / ratio); };
    const engine::Size viewport = platform.viewport();
    gHost->reply = "{\"scene\": " + hosts::dumpJson(hosts::stageRoot()) +
                   ", \"transform\": {\"scale\": " + std::to_string(to.scale) +
                   ", \"left\": " + std::to_string(to.left) +
                   ", \"top\": " + std::to_string(to.top) + "}, \"design\": [" +
                   std::to_string(design.width) + ", " + std::to_string(design.height) +
                   "], \"canvas\": [" + css(canvas.x) + ", " + css(canvas.y) + ", " +
                   css(canvas.width) + ", " + css(canvas.height) + "], \"viewport\": [" +
                   std::to_string(viewport.width) + ", " + std::to_string(viewport.height) + "]}";
    return gHost->reply.c_str();
}

// Where a touch at CSS pixel (x, y) of the viewport would land, as the
// page's input maps it: {"x":..,"y":..} in design units, or null beside the
// canvas, where touches reach nothing.
EMSCRIPTEN_KEEPALIVE const char* bimoWebToDesign(double x, double y) {
    if (!gHost->platform.onCanvas(x, y)) return "null";
    const engine::Vec2 at = gHost->platform.toDesign(x, y);
    gHost->reply = "{\"x\":" + std::to_string(at.x) + ",\"y\":" + std::to_string(at.y) + "}";
    return gHost->reply.c_str();
}

// {"x":..,"y":..} in design units: the centre of the first shown node with
// that picture, or null.
EMSCRIPTEN_KEEPALIVE const char* bimoWebFind(const char* picture) {
    const engine::Node* node = hosts::findByPicture(hosts::stageRoot(), picture);
    if (!node) return "null";
    const engine::Vec2 centre = hosts::screenCentre(node);
    gHost->reply =
        "{\"x\":" + std::to_string(centre.x) + ",\"y\":" + std::to_string(centre.y) + "}";
    return gHost->reply.c_str();
}

EMSCRIPTEN_KEEPALIVE double bimoWebDesignWidth() {
    return engine::Director::instance().getDesignResolutionSize().width;
}

EMSCRIPTEN_KEEPALIVE double bimoWebDesignHeight() {
    return engine::Director::instance().getDesignResolutionSize().height;
}

// Mean milliseconds of director work per frame since the last reset,
// presenting included.
EMSCRIPTEN_KEEPALIVE double bimoWebFrameMilliseconds() { return gHost->costs.mean(); }

EMSCRIPTEN_KEEPALIVE void bimoWebResetFrameCosts() { gHost->costs = {}; }

EMSCRIPTEN_KEEPALIVE double bimoWebFrames() {
    return static_cast<double>(engine::Director::instance().getTotalFrames());
}

// 1 while the frame loop runs, 0 while the game is in the background.
EMSCRIPTEN_KEEPALIVE int bimoWebAnimating() {
    return engine::Director::instance().isAnimating() ? 1 : 0;
}

// Bench mode (?bench): the frames since the last call, as FrameSamples::take
// gives them; "[]" otherwise.
EMSCRIPTEN_KEEPALIVE const char* bimoWebTakeFrameSamples() {
    gHost->reply = gHost->samples.take();
    return gHost->reply.c_str();
}

// The buttons whose screens need files the page has not loaded yet, one
// picture a line (page/bimo-loader.js, each time a group arrives).
EMSCRIPTEN_KEEPALIVE void bimoWebSetWaitingButtons(const char* pictures) {
    gHost->input.setWaitingButtons(hosts::web::lines(pictures));
    // A group came, so a picture the idle time could not prepare for want of
    // its file may be there now.
    engine::TextureCache::instance().retryFailedPreparations();
}

// The profile main will play in with these program arguments (one a line):
// the page fetches that profile's first files before it runs main.
EMSCRIPTEN_KEEPALIVE int bimoWebChooseProfile(const char* arguments) {
    using namespace hosts::web;
    return static_cast<int>(chooseProfile(parseProfileClues(lines(arguments))));
}

// 1 while a tap waits for its screen's files.
EMSCRIPTEN_KEEPALIVE int bimoWebHolding() { return gHost->input.holding() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int bimoWebProfile() {
    return static_cast<int>(gHost->platform.deviceProfile());
}
}

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const engine::DeviceProfile profile =
        hosts::web::chooseProfile(hosts::web::parseProfileClues(arguments));
    engine::log::setSink(&hosts::web::logToConsole);
    static hosts::web::WebHost host(profile);
    gHost = &host;
    host.benchMode = std::find(arguments.begin(), arguments.end(), "bench=1") != arguments.end();
    if (std::find(arguments.begin(), arguments.end(), "book=1") != arguments.end()) {
        host.book = hosts::web::makeWebBook();
    }

    engine::FileUtils& files = engine::FileUtils::instance();
    files.setResourceRoot(hosts::web::kResourceRoot);
    files.setSearchPaths({});
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::WebAudioBackend>());
    bimo_audio_install_unlock();

    engine::Director& director = engine::Director::instance();
    host.platform.fitCanvasToPage();
    director.setPlatform(&host.platform);
    // Bench frames draw and present themselves, to time each part.
    if (host.benchMode) director.setDrawsEveryFrame(false);
    host.input.install();
    emscripten_set_visibilitychange_callback(nullptr, false, &hosts::web::onVisibility);

    bimoLibraryLoaded(&host.platform);
    const engine::Size surface = host.platform.frameSize();
    bimoRendererStarted(static_cast<int>(surface.width), static_cast<int>(surface.height));
    host.lastFrame = host.platform.now();
    emscripten_set_main_loop(&hosts::web::frame, 0, 0);
    return 0;
}
