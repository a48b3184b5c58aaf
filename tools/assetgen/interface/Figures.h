#pragma once
// Drawn figures of the interface art: stars, koi, the rabbit, small icons.
// Each draws around a centre in the current user space of `cr`.
#include <cairo.h>

#include "common/Palette.h"

namespace assetgen::interface {

// Adds a five-pointed star path (point up) to the current path.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner);

// A glossy star filled with `colour`, with a darker rim and a highlight.
void drawStar(cairo_t* cr, double cx, double cy, double outer, Rgb colour);

// A koi seen from above, head towards +x, `length` long. `swing` in [-1, 1]
// bends the body and tail for the swimming poses. `pattern` picks the colours.
void drawKoi(cairo_t* cr, double cx, double cy, double length, double headingRadians, double swing,
             int pattern);

// The rabbit of the score screen, standing on the baseline y = 0 at x = 0, about
// `height` tall. `crouch` in [0, 1] squashes it for a jump; `stretch` in [0, 1]
// stretches it in flight; `ears` in [-1, 1] tilts the ears back or forward.
struct RabbitPose {
    double crouch = 0;
    double stretch = 0;
    double ears = 0;
    double lift = 0;  // height above the ground, in units of `height`
    bool crying = false;
    double tears = 0;  // 0..1 how far the tears have run
    bool happy = true;
};
void drawRabbit(cairo_t* cr, double height, const RabbitPose& pose);

// Icons for the round buttons, in `colour`, fitting a circle of radius r.
void drawMusicNote(cairo_t* cr, double cx, double cy, double r, Rgb colour);
void drawSpeaker(cairo_t* cr, double cx, double cy, double r, Rgb colour);
void drawOffSlash(cairo_t* cr, double cx, double cy, double r);
void drawCross(cairo_t* cr, double cx, double cy, double r, Rgb colour);
void drawPauseBars(cairo_t* cr, double cx, double cy, double r, Rgb colour);

// A small round alarm clock.
void drawClock(cairo_t* cr, double cx, double cy, double r);

// A square red seal with a character in paper colour.
void drawSeal(cairo_t* cr, double cx, double cy, double size, const char* character);

}  // namespace assetgen::interface
