/*
 * Keeps the host's handle for later callers and turns the renderer's first start into the launch
 * of the game.
 */
#include "app/NativeEntries.h"

#include "app/GameApp.h"
#include "engine/runtime/Director.h"

namespace {
void* gHostHandle = nullptr;
}

extern "C" int bimoLibraryLoaded(void* hostHandle) {
    gHostHandle = hostHandle;
    return 0x00010004;
}

extern "C" void* bimoHostHandle() { return gHostHandle; }

extern "C" void bimoRendererStarted(int widthPixels, int heightPixels) {
    engine::Director& director = engine::Director::instance();
    if (director.isViewAttached()) return;
    // Handed over before run(), because the launch attaches the view and sets the design size.
    director.setFrameSize({static_cast<float>(widthPixels), static_cast<float>(heightPixels)});
    // Never destroyed: the application object lives as long as the process.
    static GameApp* app = new GameApp();
    app->run();
}
