/*
 * Gives a window its pixels as a System V memory segment that this process writes and the X server
 * reads. openSharedXImage checks the visual on a new connection and makes the first image; after
 * that begin() hands out the pixels, the caller draws, and send() queues copies without waiting.
 * The next begin() waits for those copies, so a caller must write only between begin() and send().
 * When the window's size has changed, begin() replaces the image, and release() undoes whatever
 * make() got done.
 */
#include "hosts/desktop/SharedXImage.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>
#include <utility>

#include "engine/core/FreshMemory.h"
#endif

namespace hosts::desktop {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Whether the server refused the segment: attaching is the one request
// whose failure is expected (a server on another machine), and an X error
// otherwise ends the process.
Display* attaching = nullptr;
bool refused = false;
XErrorHandler previousHandler = nullptr;

// Xlib calls this for errors on every connection of the process, so those of other displays go on
// to the handler installed before. An error on the attaching display only sets the flag, which
// make() reads after its XSync.
int noteRefusal(Display* display, XErrorEvent* error) {
    if (display != attaching) return previousHandler ? previousHandler(display, error) : 0;
    refused = true;
    return 0;
}

class SharedXImage : public WindowPixels {
public:
    SharedXImage(SDL_Window* window, Display* display, Window xWindow, const XWindowAttributes& at)
        : sdlWindow_(window),
          display_(display),
          window_(xWindow),
          visual_(at.visual),
          depth_(at.depth),
          gc_(XCreateGC(display, xWindow, 0, nullptr)),
          blueFirst_(at.visual->red_mask == 0xff0000) {}

    // release() goes first because detaching the segment still needs the open connection.
    ~SharedXImage() override {
        release();
        XFreeGC(display_, gc_);
        XCloseDisplay(display_);
    }
    SharedXImage(const SharedXImage&) = delete;
    SharedXImage& operator=(const SharedXImage&) = delete;

    // An image of `width` x `height` shared with the server; false, with
    // none, when the server cannot attach it or its pixels are not 32 bits.
    bool make(int width, int height) {
        release();
        // Made without memory, since the segment's size depends on the bytes_per_line that is only
        // known from the image.
        image_ =
            XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                            &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!image_) return false;
        if (image_->bits_per_pixel != 32 || image_->byte_order != LSBFirst) return release(), false;
        const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * height;
        segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment_.shmid < 0) return release(), false;
        void* memory = shmat(segment_.shmid, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            // Nothing is attached yet and release() does not remove segments, so without this the
            // segment would outlive the process.
            shmctl(segment_.shmid, IPC_RMID, nullptr);
            return release(), false;
        }
        segment_.shmaddr = image_->data = static_cast<char*>(memory);
        segment_.readOnly = False;
        // Brings in the errors of earlier requests before the handler changes, so that none of
        // them passes for a refusal.
        XSync(display_, False);
        attaching = display_;
        refused = false;
        previousHandler = XSetErrorHandler(noteRefusal);
        XShmAttach(display_, &segment_);
        // XShmAttach is only queued; this round trip makes the server answer it while noteRefusal
        // is still installed.
        XSync(display_, False);
        XSetErrorHandler(previousHandler);
        attaching = nullptr;
        // Gone once both sides have let go of it, however this process ends.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (refused) return release(), false;
        attached_ = true;
        fresh_ = true;
        // Every page is written in the first frame: asked for at once rather
        // than faulted in one by one.
        engine::prepareForWriting(memory, bytes);
        return true;
    }

    // Failure leaves no image, so the next call tries make() again. `fresh` is true once for each
    // image made, however many sizes came before it.
    bool begin(SurfacePixels& pixels, bool& fresh) override {
        // The server handles a connection's requests in order, so its reply means the queued
        // copies are done.
        if (sending_) XSync(display_, False);
        sending_ = false;
        int width = 0, height = 0;
        SDL_GetWindowSizeInPixels(sdlWindow_, &width, &height);
        const bool resized = !image_ || image_->width != width || image_->height != height;
        if (resized && !make(width, height)) {
            return SDL_SetError("the X server cannot share a window image of %dx%d", width, height),
                   false;
        }
        fresh = std::exchange(fresh_, false);
        pixels = {reinterpret_cast<std::uint8_t*>(image_->data), image_->bytes_per_line,
                  image_->width, image_->height, blueFirst_};
        return true;
    }

    bool send(const std::vector<SDL_Rect>& rects) override {
        for (const SDL_Rect& r : rects) {
            // Image and window match pixel for pixel, hence the same position twice. False asks
            // for no completion event, as begin() waits by XSync instead.
            XShmPutImage(display_, window_, gc_, image_, r.x, r.y, r.x, r.y,
                         static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), False);
        }
        if (!rects.empty()) {
            XFlush(display_);
            sending_ = true;
        }
        return true;
    }

    std::string description() const override { return "an image shared with the X server"; }

private:
    // Each step tests its own field, so this works from whatever stage make() reached, and a
    // second call does nothing.
    void release() {
        if (attached_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);
        }
        if (segment_.shmaddr) shmdt(segment_.shmaddr);
        if (image_) {
            // XDestroyImage would also free the data, but this memory came from shmat and has just
            // been detached.
            image_->data = nullptr;
            XDestroyImage(image_);
        }
        image_ = nullptr;
        segment_ = {};
        attached_ = false;
        sending_ = false;
    }

    SDL_Window* sdlWindow_;
    Display* display_;  // its own connection: no reply or error here is SDL's
    Window window_;
    Visual* visual_;
    int depth_;
    GC gc_;
    bool blueFirst_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
    bool fresh_ = false;    // made since the last begin()
    bool sending_ = false;  // a copy asked of the server may not be done
};

}  // namespace

std::unique_ptr<WindowPixels> openSharedXImage(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!display) return nullptr;
    XWindowAttributes attributes;
    // Passes only visuals with green in the middle byte and red and blue in the outer two, either
    // way round: the two orders blueFirst_ can tell apart.
    const bool drawable =
        XShmQueryExtension(display) &&
        XGetWindowAttributes(display, info.info.x11.window, &attributes) &&
        attributes.visual->green_mask == 0xff00 &&
        ((attributes.visual->red_mask == 0xff0000 && attributes.visual->blue_mask == 0xff) ||
         (attributes.visual->red_mask == 0xff && attributes.visual->blue_mask == 0xff0000));
    if (!drawable) {
        // Closed by hand as no SharedXImage owns the connection yet; from its construction on, the
        // destructor does it.
        XCloseDisplay(display);
        return nullptr;
    }
    auto image = std::make_unique<SharedXImage>(window, display, info.info.x11.window, attributes);
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (!image->make(width, height)) return nullptr;
    return image;
}

#else
std::unique_ptr<WindowPixels> openSharedXImage(SDL_Window*) { return nullptr; }
#endif

}  // namespace hosts::desktop
