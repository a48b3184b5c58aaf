// "score": the pictures of the score screen and the puzzle's level and next
// buttons.
#include <array>
#include <cmath>
#include <random>
#include <string>

#include "Generator.h"
#include "audio/Parallel.h"
#include "common/Shapes.h"
#include "common/Text.h"
#include "interface/Buttons.h"
#include "interface/Designs.h"
#include "interface/Figures.h"

namespace assetgen::interface {
namespace {

// Paints from back to front: shadow, coloured frame, grained paper, gold line. The frame stops
// short of the canvas so that the shadow shows below it: at 700 × 450 the frame ends at y 438 and
// the shadow at 442. The paper lies 14 texels inside the frame on each side.
void paperPanel(cairo_t* cr, int w, int h, Rgb frame, Rgb paper, unsigned seed) {
    roundedRectangle(cr, 10, 14, w - 20, h - 22, 34);
    setSource(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    roundedRectangle(cr, 6, 6, w - 16, h - 18, 34);
    setSource(cr, frame);
    cairo_fill(cr);
    roundedRectangle(cr, 20, 20, w - 44, h - 46, 24);
    // The clip keeps the grain inside the rounded paper, and preserving the path lets the same
    // shape be filled. A cairo clip can only shrink, so the restore is needed to open the canvas
    // again.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    setSource(cr, paper);
    cairo_fill(cr);
    paperGrain(cr, w, h, 0.4, seed);
    cairo_restore(cr);
    roundedRectangle(cr, 32, 32, w - 68, h - 70, 16);
    setSource(cr, palette::gold, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void outlinedText(cairo_t* cr, const char* text, double size, double cx, double cy, Rgb fill,
                  Rgb outline) {
    textPathCentred(cr, Font::Kai, size, text, cx + 3, cy + 4);
    setSource(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    textPathCentred(cr, Font::Kai, size, text, cx, cy);
    setSource(cr, outline);
    cairo_set_line_width(cr, size * 0.12);
    // Round joins keep the wide line from shooting out in spikes at sharp corners.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setSource(cr, fill);
    cairo_fill(cr);
}

void panels(const Context& context) {
    // Stretched over the whole screen as a nine-slice: an even dark veil.
    savePicture(context, "ScoreView/shadow.png", 30, 30, [](cairo_t* cr, int, int) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
        cairo_paint(cr);
    });
    savePicture(context, "ScoreView/scoreBgS.png", 700, 450, [](cairo_t* cr, int w, int h) {
        paperPanel(cr, w, h, palette::vermilion, palette::paper, 51);
        // The stars fill the middle; praise goes below them.
        setSource(cr, palette::jadeDark);
        drawTextCentred(cr, Font::Kai, 46, "你真棒！", w / 2.0, 330);
    });
    savePicture(context, "ScoreView/failure.png", 600, 400, [](cairo_t* cr, int w, int h) {
        paperPanel(cr, w, h, palette::inkSoft, {0.9, 0.9, 0.88}, 53);
        // A small grey rain cloud: today it rained, tomorrow the sun comes out.
        const double cx = w / 2.0, cy = 80;
        // Offsets from the cloud's centre, then the radius. The discs overlap in one opaque
        // colour, so they merge into a single cloud from y 22 down to 136.
        for (const auto& puff :
             {std::array<double, 3>{-50, 10, 34}, {0, -12, 46}, {52, 8, 36}, {0, 20, 36}}) {
            cairo_arc(cr, cx + puff[0], cy + puff[1], puff[2], 0, 2 * M_PI);
            setSource(cr, {0.62, 0.65, 0.7});
            cairo_fill(cr);
        }
        setSource(cr, {0.45, 0.7, 0.95});
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 5);
        // Every second drop hangs 12 lower; the first runs from (240, 130) to (234, 150). They are
        // separate lines of one path, so the single stroke after the loop draws them all.
        for (int i = 0; i < 5; ++i) {
            const double x = cx - 60 + i * 30, y = cy + 50 + (i % 2) * 12;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - 6, y + 20);
        }
        cairo_stroke(cr);
        setSource(cr, palette::inkSoft);
        // The pulsing encouragement covers the lower half of the panel.
        drawTextCentred(cr, Font::Kai, 44, "没关系，别灰心", w / 2.0, 206);
    });
}

void titlesAndStars(const Context& context) {
    savePicture(context, "ScoreView/success/finish.png", 380, 112, [](cairo_t* cr, int w, int h) {
        outlinedText(cr, "完成啦！", 78, w / 2.0, h / 2.0, palette::vermilion, palette::paper);
    });
    savePicture(context, "ScoreView/comeOn.png", 260, 104, [](cairo_t* cr, int w, int h) {
        outlinedText(cr, "加油！", 76, w / 2.0, h / 2.0, palette::vermilion, palette::gold);
    });
    // Little stars scattered around the title, leaving its middle clear.
    savePicture(context, "ScoreView/success/manyStar.png", 540, 190, [](cairo_t* cr, int w, int h) {
        // A fixed seed and the raw output divided by 2^32, which lies in [0, 1), give the same
        // stars with any standard library; the standard distributions do not promise that.
        std::mt19937 random(61);
        const Rgb colours[] = {palette::gold, palette::white, {1.0, 0.85, 0.4}};
        for (int placed = 0; placed < 22;) {
            const double x = 14 + random() / 4294967296.0 * (w - 28);
            const double y = 14 + random() / 4294967296.0 * (h - 28);
            const double r = 5 + random() / 4294967296.0 * 9;
            const unsigned colour = random() % 3;
            // A star is rejected only if it is near the middle both ways: (270, 20) stays, being
            // 75 above the centre line. A rejected try does not count towards the 22. Only the
            // centre is tested, so points may reach into the clear area.
            if (std::fabs(x - w / 2.0) < 200 && std::fabs(y - h / 2.0) < 58) continue;
            drawStar(cr, x, y, r, colours[colour]);
            ++placed;
        }
    });
    const std::pair<const char*, Rgb> spinning[] = {
        {"ScoreView/success/redStar.png", palette::vermilion},
        {"ScoreView/success/greenStar.png", palette::jade},
        {"ScoreView/success/blueStar.png", {0.29, 0.52, 0.85}}};
    for (const auto& [path, colour] : spinning)
        savePicture(context, path, 56, 56, [colour](cairo_t* cr, int w, int h) {
            drawStar(cr, w / 2.0, h / 2.0 + 2, 26, colour);
        });
    savePicture(context, "ScoreView/star_down.png", 104, 104, [](cairo_t* cr, int w, int h) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        starPath(cr, w / 2.0, h / 2.0 + 4, 48, 23);
        setSource(cr, {0.25, 0.22, 0.2}, 0.45);
        cairo_fill_preserve(cr);
        setSource(cr, palette::paper, 0.8);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    });
}

void buttons(const Context& context) {
    savePillButton(context, "ScoreView/button/reStart_up.png", "ScoreView/button/reStart_down.png",
                   220, 78, "再来一次", {palette::vermilion, palette::paper, 38});
    savePillButton(context, "ScoreView/button/backHome_up.png",
                   "ScoreView/button/backHome_down.png", 220, 78, "回主页",
                   {palette::jade, palette::paper, 38});
    savePillButton(context, "PinziGame/nanduUp.png", "PinziGame/nanduDown.png", 160, 80, "难",
                   {palette::vermilion, palette::paper, 50});
    savePillButton(context, "PinziGame/rongyiUp.png", "PinziGame/rongyiDown.png", 160, 80, "易",
                   {palette::jade, palette::paper, 50});
    savePillButton(context, "PinziGame/nextUp.png", "PinziGame/nextDown.png", 190, 64, "下一个",
                   {palette::gold, palette::ink, 36});
}

void generateScore(const Context& context) {
    // The three groups write different files and share only the constant context, so their order
    // does not matter.
    audio::runParallel(
        {[&] { panels(context); }, [&] { titlesAndStars(context); }, [&] { buttons(context); }});
}

// Constructed during static initialisation, which ties the name to its generator. The unnamed
// namespace keeps it from clashing with the `reg` of other files.
Registration reg("score", generateScore);

}  // namespace
}  // namespace assetgen::interface
