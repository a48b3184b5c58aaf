#pragma once
// The native half of the web row, timed in turns with the page on the same
// core (bench/web/web_bench.mjs runs this program with
// `kNativeWritingFlag`): the tracing sheet opened as the page opens it, 120
// fast strokes and a finish, 2.5 s for the thumbnail's flight, then a finger
// put down on the mat. Each number N read from standard input moves it N
// frames further round the figure of eight, one frame every 60th of a
// second, each timed as the screen rows time a frame, and prints one "native <update> <draw>" line
// (ms) per frame, then "done". The first line is "ready", or "not measured: <reason>".
namespace bench {

inline constexpr const char* kNativeWritingFlag = "--native-writing";

// Returns the process exit status.
int writeOnRequest();

}  // namespace bench
