// The structure lessons' writing grid (米字格), the structural frame overlays
// and the demonstration pictures: each lesson's character built up stage by
// stage, new strokes in vermilion, earlier ones in ink, all sized to the grid
// so that every picture sits on it when shown at the screen centre.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Generator.h"
#include "common/Palette.h"
#include "common/Picture.h"
#include "common/Shapes.h"
#include "common/StrokeData.h"
#include "sheet/LessonPlan.h"

namespace assetgen {
namespace {

constexpr int kGrid = 500;               // side of the grid and of every lesson picture
constexpr double kCharacterScale = 0.4;  // data units to texels: the character fills ~80%

Picture drawGrid() {
    Picture picture(kGrid, kGrid);
    cairo_t* cr = picture.cr();
    // The child's ink lies under the grid, so inside the square there is only
    // a wash of paper that the ink shows through, the guide lines and a paper
    // border band.
    setSource(cr, palette::paper, 0.4);
    cairo_paint(cr);
    constexpr double band = 14;
    setSource(cr, palette::paper);
    cairo_rectangle(cr, 0, 0, kGrid, kGrid);
    cairo_rectangle(cr, band, band, kGrid - 2 * band, kGrid - 2 * band);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    setSource(cr, palette::vermilion);
    cairo_set_line_width(cr, 4);
    cairo_rectangle(cr, band, band, kGrid - 2 * band, kGrid - 2 * band);
    cairo_stroke(cr);
    setSource(cr, palette::vermilionDark, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, 4, 4, kGrid - 8, kGrid - 8);
    cairo_stroke(cr);

    const double dashes[] = {12, 8};
    cairo_set_dash(cr, dashes, 2, 0);
    setSource(cr, palette::vermilion, 0.75);
    cairo_set_line_width(cr, 2);
    const double lo = band, hi = kGrid - band, mid = kGrid / 2.0;
    cairo_move_to(cr, lo, mid);
    cairo_line_to(cr, hi, mid);
    cairo_move_to(cr, mid, lo);
    cairo_line_to(cr, mid, hi);
    cairo_move_to(cr, lo, lo);
    cairo_line_to(cr, hi, hi);
    cairo_move_to(cr, hi, lo);
    cairo_line_to(cr, lo, hi);
    cairo_stroke(cr);
    return picture;
}

// The character centred on the grid by its outline box.
DataMapping gridMapping(const StrokeData& strokes) {
    const DataBox box = outlineBox(strokes);
    return {kCharacterScale, kGrid / 2.0 - kCharacterScale * box.centreX(),
            kGrid / 2.0 + kCharacterScale * box.centreY()};
}

Picture drawStage(const StrokeData& strokes, int show, const std::vector<int>& highlight) {
    Picture picture(kGrid, kGrid);
    const DataMapping mapping = gridMapping(strokes);
    for (int i = 0; i < show; ++i) {
        const bool isNew = std::find(highlight.begin(), highlight.end(), i) != highlight.end();
        setSource(picture.cr(), isNew ? palette::vermilion : palette::ink);
        fillStrokes(picture.cr(), strokes, mapping, i, i + 1);
    }
    return picture;
}

// The shape a character's structure fits: a flat oval (心) or a slanting
// parallelogram following the main diagonal stroke (戈).
Picture drawFrame(const StrokeData& strokes, const std::string& shape) {
    Picture picture(kGrid, kGrid);
    cairo_t* cr = picture.cr();
    const DataBox box = outlineBox(strokes);
    const DataMapping mapping = gridMapping(strokes);
    constexpr double margin = 16;
    const DataPoint topLeft = mapping.toPicture({box.minX, box.maxY});
    const DataPoint bottomRight = mapping.toPicture({box.maxX, box.minY});
    const double left = topLeft.x - margin, top = topLeft.y - margin;
    const double right = bottomRight.x + margin, bottom = bottomRight.y + margin;
    if (shape == "flat") {
        cairo_save(cr);
        cairo_translate(cr, (left + right) / 2, (top + bottom) / 2);
        cairo_scale(cr, (right - left) / 2, (bottom - top) / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    } else if (shape == "slanted") {
        const double lean = (right - left) * 0.3;
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, right - lean, top);
        cairo_line_to(cr, right, bottom);
        cairo_line_to(cr, left + lean, bottom);
        cairo_close_path(cr);
    } else {
        throw std::runtime_error("unknown frame shape \"" + shape + "\"");
    }
    setSource(cr, palette::jade, 0.12);
    cairo_fill_preserve(cr);
    const double dashes[] = {16, 10};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, palette::jadeDark, 0.9);
    cairo_stroke(cr);
    return picture;
}

void generateLessonPictures(const Context& context) {
    drawGrid().save(context.out / "JiagouImage/mizige.png");
    for (const char* stem : kLessonStems) {
        const LessonPlan plan = loadLessonPlan(context, stem);
        const StrokeData strokes = loadStrokeData(context, plan.character);
        const int count = static_cast<int>(strokes.strokes.size());
        for (const auto& stage : plan.stages) {
            for (int i : stage.highlight)
                if (i < 0 || i >= stage.show)
                    throw std::runtime_error(stage.picture + ": highlights a stroke not shown");
            if (stage.show < 1 || stage.show > count)
                throw std::runtime_error(stage.picture + ": shows strokes " + plan.character +
                                         " does not have");
            drawStage(strokes, stage.show, stage.highlight).save(context.out / stage.picture);
        }
        drawStage(strokes, count, {}).save(context.out / plan.whole);
        if (!plan.frameShape.empty())
            drawFrame(strokes, plan.frameShape)
                .save(context.out / "JiagouImage" / (plan.stem + "K.png"));
    }
}

const Registration registration("lessons", generateLessonPictures);

}  // namespace
}  // namespace assetgen
