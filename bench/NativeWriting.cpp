#include "bench/NativeWriting.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "bench/GamePlayer.h"
#include "screens/menu/StyleTable.h"

namespace bench {
namespace {

// The page draws a frame per animation frame, with the browser's own work
// between them; the native frames come as often, as any game's do. Run back
// to back, each would find the caches warm from the one before and the core
// awake, and here take a third of the time they take a 60th of a second after
// the last.
constexpr std::chrono::microseconds kFrameInterval{16667};

// Puts the finger on the sheet the page writes on; false when a step failed.
bool openSheet(GamePlayer& player) {
    if (!player.launch() || !player.waitFor("MainView") || !player.tap("comFiles/xieziUp.png") ||
        !player.tap(std::string(kTracingButtonUp)) || !player.waitFor("MainGameScene") ||
        !player.startSheet()) {
        return false;
    }
    player.fastStrokes(120, player.sheet(), nullptr);
    if (!player.finish() || !player.waitUntilWritable()) return false;
    player.advance(2.5);
    player.putFingerOnMat();
    return true;
}

}  // namespace

int writeOnRequest() {
    GamePlayer player(engine::DeviceProfile::Android);
    if (!openSheet(player)) {
        std::printf("not measured: the native tracing sheet did not open\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    int frames = 0;
    while (std::cin >> frames) {
        FrameTimes times;
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            next += kFrameInterval;
            player.moveFingerOnMat(&times, 1);
            std::this_thread::sleep_until(next);
        }
        for (std::size_t i = 0; i < times.total.size(); ++i) {
            std::printf("native %.6f %.6f\n", times.update[i], times.draw[i]);
        }
        std::printf("done\n");
        std::fflush(stdout);
    }
    player.liftFingerFromMat();
    return 0;
}

}  // namespace bench
