// The tracing sheet's character atlas "MainGame/words.plist": one model
// character per frame, drawn so that the frame centre is the origin of the
// character table's checkpoint offsets.
#include <cmath>
#include <stdexcept>
#include <string>

#include "common/Atlas.h"
#include "common/ContentPlace.h"
#include "common/Palette.h"
#include "common/StrokeStarts.h"
#include "sheet/TracedCharacters.h"

namespace assetgen {
namespace {

constexpr int kInkRadius = 3;  // a checkpoint must have ink this close

bool inkNear(const Picture& picture, double x, double y) {
    for (int dy = -kInkRadius; dy <= kInkRadius; ++dy)
        for (int dx = -kInkRadius; dx <= kInkRadius; ++dx)
            if (dx * dx + dy * dy <= kInkRadius * kInkRadius &&
                picture.alphaAt(static_cast<int>(std::floor(x)) + dx,
                                static_cast<int>(std::floor(y)) + dy) > 0)
                return true;
    return false;
}

// The texel with ink nearest to (x, y) within `reach` texels; false if none.
bool nearestInk(const Picture& picture, double x, double y, int reach, double& inkX, double& inkY) {
    double best = reach * reach + 1;
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (dx * dx + dy * dy < best && picture.alphaAt(cx + dx, cy + dy) == 255) {
                best = dx * dx + dy * dy;
                inkX = cx + dx + 0.5;
                inkY = cy + dy + 0.5;
            }
    return best <= reach * reach;
}

// Authored checkpoints were set on another drawing of the character and a few
// stray up to ten units off the stroke data's outlines. A small round nub of
// ink from the nearest ink toward such a checkpoint brings it onto the stroke
// without changing the character's shape elsewhere.
void reachCheckpoint(const Picture& picture, double x, double y) {
    constexpr int kReach = 16;
    constexpr double kNubWidth = 8;
    double inkX = 0, inkY = 0;
    if (!nearestInk(picture, x, y, kReach, inkX, inkY)) return;
    const double length = std::hypot(x - inkX, y - inkY);
    const double ux = (x - inkX) / length, uy = (y - inkY) / length;
    cairo_t* cr = picture.cr();
    cairo_save(cr);
    cairo_set_line_width(cr, kNubWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // From inside the stroke to just short of the checkpoint, so the nub's
    // round end stops within the checkpoint's ink radius.
    cairo_move_to(cr, inkX - ux * kNubWidth, inkY - uy * kNubWidth);
    const double stop = length - (kNubWidth / 2 - 1);
    cairo_line_to(cr, inkX + ux * stop, inkY + uy * stop);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The game tints the model black; drawn at part strength it reads as a soft
// grey on the mat, under which the child's black ink stands out.
constexpr double kModelAlpha = 0.4;
// The stroke-order dots are darker than the model, their numbers cut out.
constexpr double kMarkAlpha = 0.8;

// The model at full strength, with its checkpoints checked on the ink.
Picture drawInk(const TracedCharacter& traced, int place, int frameSize) {
    Picture picture(frameSize, frameSize);
    // Dark ink, so that the atlas itself stays readable when looked at.
    setSource(picture.cr(), palette::ink);
    const int strokes = static_cast<int>(traced.strokes.strokes.size());
    fillStrokes(picture.cr(), traced.strokes, traced.pictureMapping(frameSize), 0, strokes);
    for (const DataPoint p : traced.offsets)
        if (!inkNear(picture, frameSize / 2.0 + p.x, frameSize / 2.0 - p.y))
            reachCheckpoint(picture, frameSize / 2.0 + p.x, frameSize / 2.0 - p.y);
    for (std::size_t k = 0; k < traced.offsets.size(); ++k) {
        const DataPoint p = traced.offsets[k];
        if (!inkNear(picture, frameSize / 2.0 + p.x, frameSize / 2.0 - p.y))
            contentError({kTracingList, "", place, traced.content.character},
                         "checkpoint " + std::to_string(k) + " is not on the ink of its picture");
    }
    return picture;
}

Picture drawCharacter(const TracedCharacter& traced, int place, int frameSize) {
    const Picture ink = drawInk(traced, place, frameSize);
    Picture picture(frameSize, frameSize);
    cairo_set_source_surface(picture.cr(), ink.surface(), 0, 0);
    cairo_paint_with_alpha(picture.cr(), kModelAlpha);
    const StrokeStartLayout layout{frameSize, frameSize};
    setSource(picture.cr(), palette::ink, kMarkAlpha);
    for (const StrokeStartMark& mark :
         placeStrokeStartMarks(traced.strokes, traced.pictureMapping(frameSize), layout))
        drawNumberedDot(picture.cr(), mark.centre, layout.radius, mark.number);
    return picture;
}

void generateSheet(const Context& context) {
    const TracingContent content = loadTracingContent(context);
    const auto characters = traceCharacters(context, content);
    std::vector<AtlasFrame> frames;
    for (std::size_t i = 0; i < characters.size(); ++i)
        frames.push_back(
            {std::to_string(i + 1) + ".png",
             drawCharacter(characters[i], static_cast<int>(i + 1), content.frameSize)});
    writeAtlas(frames, context.out / "MainGame/words.plist", "words.png");
}

const Registration registration("sheet", generateSheet);

}  // namespace
}  // namespace assetgen
