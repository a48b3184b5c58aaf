/*
 * Draws a canvas into the window's pixels in main memory and tells the display which rectangles to
 * take. present() compares the window size, frame size and framing with those kept by the last
 * place(): a difference places the game's scaler again and redraws everything, otherwise only the
 * canvas's changes since shown_ are scaled. The backdrop's bars follow, and one list gathers the
 * rectangles of both for a single send.
 */
#include "hosts/desktop/SurfacePresenter.h"

#include "engine/render/Canvas.h"
#include "hosts/desktop/CoverFit.h"

namespace hosts::desktop {
namespace {

bool sameFraming(const Framing& a, const Framing& b) {
    return a.surface == b.surface && a.backdrop == b.backdrop && a.hasBars == b.hasBars;
}

// The window outside the game's surface: above, below, left and right of it.
std::vector<PixelRect> bars(const PixelRect& surface, int width, int height) {
    // For a surface of 800 x 600 at (100, 0) in a window of 1000 x 600, `right` is 900: the bars
    // above and below have no height and are dropped, leaving two of 100 x 600 at x 0 and x 900.
    const int below = surface.y + surface.height;
    const int right = surface.x + surface.width;
    std::vector<PixelRect> out{{0, 0, width, surface.y},
                               {0, below, width, height - below},
                               {0, surface.y, surface.x, surface.height},
                               {right, surface.y, width - right, surface.height}};
    std::erase_if(out, [](const PixelRect& r) { return r.empty(); });
    return out;
}

void send(const PixelRect& rect, std::vector<SDL_Rect>& sent) {
    if (!rect.empty()) sent.push_back({rect.x, rect.y, rect.width, rect.height});
}

}  // namespace

SurfacePresenter::SurfacePresenter(SDL_Window* window)
    : window_(window), pixels_(openWindowPixels(window)) {}

engine::Size SurfacePresenter::drawableSize() const {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void SurfacePresenter::place(const engine::Image& frame, const Framing& framing, int width,
                             int height) {
    const PixelRect& surface = framing.surface;
    // The destination is relative to the surface, so the surface's corner is added below: with the
    // surface at x 100 and to.x at -20, the frame starts at window x 80.
    const PixelRect to =
        coverDestination({static_cast<float>(frame.width), static_cast<float>(frame.height)},
                         {static_cast<float>(surface.width), static_cast<float>(surface.height)});
    game_.place(frame.width, frame.height,
                {surface.x + to.x, surface.y + to.y, to.width, to.height}, surface);
    // Kept for present(), which tells from them whether the next frame needs placing again.
    width_ = width;
    height_ = height;
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
    framing_ = framing;
}

void SurfacePresenter::drawBackdrop(const Framing& framing, const SurfacePixels& pixels,
                                    std::vector<SDL_Rect>& sent) {
    const engine::Image& small = backdrop_.miniature();
    if (small.empty()) return;
    backdropScaler_.place(small.width, small.height, framing.backdrop, {0, 0, width_, height_});
    const engine::Canvas::Box whole{0, 0, small.width, small.height};
    // The miniature is placed over the whole backdrop area but scaled only into the bars, so the
    // game's pixels just drawn are not overwritten.
    for (const PixelRect& bar : bars(framing.surface, width_, height_)) {
        send(backdropScaler_.scale(small, whole, bar, pixels), sent);
    }
}

bool SurfacePresenter::present(const engine::Canvas& canvas, const Framing& framing) {
    SurfacePixels pixels;
    bool fresh = false;
    // Returning here leaves shown_ and stale_ as they were, so the next call still covers what
    // this one missed.
    if (!pixels_->begin(pixels, fresh)) return false;
    const engine::Image& frame = canvas.image();
    // New window pixels hold nothing yet; a new geometry moves every pixel.
    const bool whole = fresh || pixels.width != width_ || pixels.height != height_ ||
                       frame.width != frameWidth_ || frame.height != frameHeight_ ||
                       !sameFraming(framing, framing_);
    if (whole) place(frame, framing, pixels.width, pixels.height);
    const std::vector<engine::Canvas::Box> changed =
        whole ? std::vector<engine::Canvas::Box>{{0, 0, frame.width, frame.height}}
              : canvas.changedSince(shown_);
    std::vector<SDL_Rect> sent;
    for (const engine::Canvas::Box& box : changed) {
        send(game_.scale(frame, box, framing.surface, pixels), sent);
    }
    // Taken again every few frames at most, whatever the game's area did.
    const bool freshBackdrop = framing.hasBars && backdrop_.refresh(canvas);
    // `whole` draws the bars even from an unchanged miniature, because their place or the pixels
    // under them are new.
    if (framing.hasBars && (freshBackdrop || whole)) drawBackdrop(framing, pixels, sent);
    // What the display lost is still in the window's pixels, the frame's
    // changes drawn over it: all of them are sent again, none drawn again.
    if (stale_) sent = {{0, 0, width_, height_}};
    shown_ = canvas.contentId();
    stale_ = false;
    return pixels_->send(sent);
}

}  // namespace hosts::desktop
