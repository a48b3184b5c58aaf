#pragma once
// What the game holds between screens (the chosen practice and its style
// map, the sound switches) lives until the process ends, and every launch of
// the game starts a fresh process. Runs that share one process (the headless
// launch, the tests, the benchmark, the CLI) start from this instead.
void resetGameState();
