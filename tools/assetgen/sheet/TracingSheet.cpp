// The tracing sheet's character atlas "MainGame/words.plist": one model
// character per frame, drawn so that the frame centre is the origin of the
// character table's checkpoint offsets.
#include <cmath>
#include <stdexcept>
#include <string>

#include "common/Atlas.h"
#include "common/Palette.h"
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

// Authored checkpoints were set on another drawing of the character and stray
// a few units off the stroke data's outlines; a round brush line through them,
// stroke by stroke, keeps every one on the ink while the outline stays the
// stroke data's.
void drawCheckpointBrush(cairo_t* cr, const TracedCharacter& traced, int frameSize) {
    constexpr double kBrushWidth = 12;
    cairo_save(cr);
    cairo_set_line_width(cr, kBrushWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    std::size_t k = 0;
    for (int count : traced.content.checkpointsPerStroke) {
        cairo_new_path(cr);
        for (int j = 0; j < count && k < traced.offsets.size(); ++j, ++k)
            cairo_line_to(cr, frameSize / 2.0 + traced.offsets[k].x,
                          frameSize / 2.0 - traced.offsets[k].y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

Picture drawCharacter(const TracedCharacter& traced, int frameSize) {
    Picture picture(frameSize, frameSize);
    // Dark ink: the game tints the sprite black, the atlas itself stays
    // readable when looked at.
    setSource(picture.cr(), palette::ink);
    const int strokes = static_cast<int>(traced.strokes.strokes.size());
    fillStrokes(picture.cr(), traced.strokes, traced.pictureMapping(frameSize), 0, strokes);
    drawCheckpointBrush(picture.cr(), traced, frameSize);
    for (std::size_t k = 0; k < traced.offsets.size(); ++k) {
        const DataPoint p = traced.offsets[k];
        if (!inkNear(picture, frameSize / 2.0 + p.x, frameSize / 2.0 - p.y))
            throw std::runtime_error("character " + traced.content.character + ": checkpoint " +
                                     std::to_string(k) + " is not on the ink");
    }
    return picture;
}

void generateSheet(const Context& context) {
    const TracingContent content = loadTracingContent(context);
    const auto characters = traceCharacters(context, content);
    std::vector<AtlasFrame> frames;
    for (std::size_t i = 0; i < characters.size(); ++i)
        frames.push_back(
            {std::to_string(i + 1) + ".png", drawCharacter(characters[i], content.frameSize)});
    writeAtlas(frames, context.out / "MainGame/words.plist", "words.png");
}

const Registration registration("sheet", generateSheet);

}  // namespace
}  // namespace assetgen
