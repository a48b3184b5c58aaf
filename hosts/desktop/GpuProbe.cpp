#include "hosts/desktop/GpuProbe.h"

#include <SDL2/SDL_syswm.h>

#include <initializer_list>

namespace hosts::desktop {

bool displayHasNoGpu(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // A GPU draws for an X client only through one of these.
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) {
            return false;
        }
    }
    return true;
#else
    (void)window;
    return false;
#endif
}

}  // namespace hosts::desktop
