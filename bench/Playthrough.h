#pragma once
// A full playthrough in a process of its own, so that its peak resident
// memory is the game's and nothing else's: this program runs itself again
// with `kPlaythroughFlag` and a profile name.
//
// The playthrough visits every screen as a child would (a whole tracing run
// and a whole calligraphy run with their score screens, the calligraphy
// restart, all five lessons, a whole puzzle set at the hard level, the
// about page) with every frame drawn, and after each scene change where the
// leaving screen empties the texture cache it prints how many textures the
// cache still holds. Every frame is timed, from launch to the end: a fresh
// process visits each screen for the first time, as a child's first game
// does.
#include <string>
#include <vector>

#include "bench/Table.h"
#include "engine/platform/Platform.h"

namespace bench {

inline constexpr const char* kPlaythroughFlag = "--playthrough";
inline constexpr double kPeakMemoryTargetMb = 200;

// The child's side: plays `profileName` ("android", "ipad") through,
// printing one "change<TAB>textures" line per scene change, one
// "frame<TAB>ms<TAB>part" line per frame (part: the scene change it belongs
// to, from its tap until the new screen stands alone, or "playing after"
// the last one) and
// "done" at the end. Returns the process exit status.
int playThrough(const std::string& profileName);

// The parent's side: runs `self` as a playthrough of `profileName` and
// appends the "memory" rows (peak resident memory and the texture cache
// after each scene change), the "playthru" row of every frame and a
// "first" row per scene change, the first visit to its screen.
void benchPlaythrough(const std::string& self, const std::string& profileName,
                      std::vector<Row>& rows);

}  // namespace bench
