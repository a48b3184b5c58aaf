#include "bench/NativeWriting.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "bench/GamePlayer.h"
#include "screens/menu/StyleTable.h"

namespace bench {
namespace {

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
        player.moveFingerOnMat(&times, frames);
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
