// "slides": the about page's slide show (what the game is and how to play it)
// and the four steps of the puzzle's introduction. Characters on the slides
// are drawn from the real stroke data, in writing order.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Generator.h"
#include "audio/Parallel.h"
#include "common/Atlas.h"
#include "common/Shapes.h"
#include "common/StrokeData.h"
#include "common/Text.h"
#include "interface/Brush.h"
#include "interface/Buttons.h"
#include "interface/Figures.h"

namespace assetgen::interface {
namespace {

// Must run before a slide's own content, because its opaque paper covers whatever is already
// there. The title is centred at y 64, so content has to start below it. The paper lies 12 texels
// inside the green frame on each side.
void slideFrame(cairo_t* cr, int w, int h, const std::string& title) {
    roundedRectangle(cr, 8, 12, w - 16, h - 18, 30);
    setSource(cr, {0, 0, 0}, 0.25);
    cairo_fill(cr);
    roundedRectangle(cr, 4, 4, w - 14, h - 16, 30);
    setSource(cr, palette::jadeDark);
    cairo_fill(cr);
    roundedRectangle(cr, 16, 16, w - 38, h - 40, 22);
    cairo_save(cr);
    // Without the clip the grain would spill over the frame; the restore lifts it before the title
    // and the slide's content are drawn.
    cairo_clip_preserve(cr);
    setSource(cr, palette::paper);
    cairo_fill(cr);
    paperGrain(cr, w, h, 0.35, 71);
    cairo_restore(cr);
    setSource(cr, palette::vermilion);
    drawTextCentred(cr, Font::Kai, 46, title, w / 2.0, 64);
}

void textLines(cairo_t* cr, const std::vector<std::string>& lines, double left, double top,
               double size, double spacing) {
    setSource(cr, palette::ink);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextBox box = measureText(cr, Font::Kai, size, lines[i]);
        drawTextCentred(cr, Font::Kai, size, lines[i], left + box.width / 2, top + i * spacing);
    }
}

// A character in a box of `size` texels whose top-left is (x, y): strokes
// before `from` in ink, strokes [from, to) in vermilion, the rest as a pale model.
void character(cairo_t* cr, const StrokeData& data, double x, double y, double size, int from,
               int to) {
    // Scales the data's 1024 units to `size` and places the origin 900/1024 of the way down the
    // box: for y 120 and size 250 that is 120 + 219.7 = 339.7.
    const DataMapping mapping{size / 1024.0, x, y + 900.0 * size / 1024.0};
    const int count = static_cast<int>(data.strokes.size());
    setSource(cr, palette::ink, 0.12);
    // Clamping to the stroke count lets callers pass indices past the end. With five strokes,
    // `from` 2 and `to` 3 leave 3 and 4 pale, 0 and 1 in ink and 2 in vermilion. `from` must not
    // exceed `to`, or the ranges would overlap.
    fillStrokes(cr, data, mapping, std::min(to, count), count);
    setSource(cr, palette::ink);
    fillStrokes(cr, data, mapping, 0, std::min(from, count));
    setSource(cr, palette::vermilion);
    fillStrokes(cr, data, mapping, std::min(from, count), std::min(to, count));
}

// Passed as both `from` and `to`, it clamps to the stroke count, which empties the pale and the
// vermilion ranges.
constexpr int kAllInk = 1000;  // a stroke index past every character's last stroke

void gridSquare(cairo_t* cr, double x, double y, double size) {
    cairo_rectangle(cr, x, y, size, size);
    setSource(cr, {0.99, 0.97, 0.92});
    cairo_fill_preserve(cr);
    setSource(cr, palette::vermilion, 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    const double dash[] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    setSource(cr, palette::vermilion, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, x + size / 2, y);
    cairo_line_to(cr, x + size / 2, y + size);
    cairo_move_to(cr, x, y + size / 2);
    cairo_line_to(cr, x + size, y + size / 2);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + size, y + size);
    cairo_move_to(cr, x + size, y);
    cairo_line_to(cr, x, y + size);
    // All four guides are one path, so the translucent colour does not darken where they cross in
    // the middle.
    cairo_stroke(cr);
    // The dash pattern stays in the cairo state, so without this reset a later stroke such as the
    // arrow's would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void paste(cairo_t* cr, const Picture& picture, double x, double y, double scale) {
    cairo_save(cr);
    // Translating before scaling keeps x and y in the slide's own texels, whatever the scale.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    setSource(cr, palette::gold);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    // Both control points lie halfway across, each 40 above its own end, which bows the line
    // upwards.
    cairo_curve_to(cr, (x0 + x1) / 2, y0 - 40, (x0 + x1) / 2, y1 - 40, x1, y1);
    cairo_stroke(cr);
    // The curve arrives along the line from its second control point, so the head takes that
    // direction. From (140, 290) to (250, 220) it is atan2(40, 55), about 36 degrees downwards.
    const double a = std::atan2(y1 - (y1 - 40), x1 - (x0 + x1) / 2);
    // The tip goes 6 past the end and the two barbs lie 22 back from it, 0.5 radians to either
    // side, so the head covers the line's round cap.
    cairo_move_to(cr, x1 + 6 * std::cos(a), y1 + 6 * std::sin(a));
    cairo_line_to(cr, x1 - 22 * std::cos(a - 0.5), y1 - 22 * std::sin(a - 0.5));
    cairo_line_to(cr, x1 - 22 * std::cos(a + 0.5), y1 - 22 * std::sin(a + 0.5));
    cairo_close_path(cr);
    cairo_fill(cr);
}

void aboutSlides(const Context& context) {
    const StrokeData yong = loadStrokeData(context, "永");
    const StrokeData xin = loadStrokeData(context, "心");
    const StrokeData woman = loadStrokeData(context, "女");
    const StrokeData child = loadStrokeData(context, "子");
    const int w = 700, h = 450;
    std::vector<AtlasFrame> frames;
    auto slide = [&](const std::string& title, const auto& paint) {
        Picture picture(w, h);
        slideFrame(picture.cr(), w, h, title);
        paint(picture.cr());
        // The name uses the count before this frame is added, so the order of the slide() calls
        // gives xuan1 to xuan5. The picture is moved away here, so painting has to be finished.
        frames.push_back({"xuan" + std::to_string(frames.size() + 1) + ".png", std::move(picture)});
    };
    slide("欢迎来到笔墨", [&](cairo_t* cr) {
        drawInkSwash(cr, 50, 330, 330, 300, -24, 34, 0.25);
        drawKoi(cr, 170, 200, 170, -0.2, 0.5, 0);
        drawSeal(cr, 310, 360, 46, "墨");
        textLines(cr, {"和小鱼一起，", "快乐学写字！", "写一写，听一听，", "拼一拼。"}, 390, 160,
                  34, 62);
    });
    slide("写字", [&](cairo_t* cr) {
        gridSquare(cr, 60, 120, 250);
        character(cr, yong, 60, 120, 250, 2, 3);
        drawSeal(cr, 290, 350, 40, "好");
        textLines(cr, {"跟着笔顺描一描，", "一笔一画写端正。", "写对了，", "得到一朵小红花！"}, 350,
                  160, 32, 60);
    });
    slide("讲解", [&](cairo_t* cr) {
        gridSquare(cr, 60, 120, 250);
        character(cr, xin, 60, 120, 250, 1, 2);
        drawSpeaker(cr, 340, 135, 26, palette::jade);
        textLines(cr, {"听老师讲一讲", "字的结构，", "看笔画一笔一笔", "出现。"}, 380, 160, 32, 60);
    });
    slide("拼字", [&](cairo_t* cr) {
        character(cr, woman, 40, 130, 150, kAllInk, kAllInk);
        character(cr, child, 190, 230, 130, kAllInk, kAllInk);
        arrow(cr, 140, 290, 250, 220);
        textLines(cr, {"把部件和笔画", "拖到一起，", "拼出一个完整的字。"}, 360, 170, 32, 62);
    });
    slide("得星星", [&](cairo_t* cr) {
        for (int i = 0; i < 5; ++i)
            drawStar(cr, 90 + i * 62, 190 - (i % 2) * 16, 26, palette::gold);
        cairo_save(cr);
        // drawRabbit takes no position, so the origin is moved instead; the restore keeps the text
        // below from moving with it.
        cairo_translate(cr, 200, 400);
        drawRabbit(cr, 150, {.stretch = 0.4, .ears = 0.4});
        cairo_restore(cr);
        textLines(cr, {"写完所有的字，", "看看你能得", "几颗星星！"}, 400, 190, 34, 64);
    });
    writeAtlas(frames, context.out / "AboutUs/xuan.plist", "xuan.png");
}

void puzzleSteps(const Context& context) {
    const StrokeData good = loadStrokeData(context, "好");
    const int w = 600, h = 400;
    std::vector<AtlasFrame> frames;
    auto step = [&](const std::string& title, const auto& paint) {
        Picture picture(w, h);
        slideFrame(picture.cr(), w, h, title);
        paint(picture.cr());
        frames.push_back({"pin" + std::to_string(frames.size() + 1) + ".png", std::move(picture)});
    };
    step("第一步：选字体", [&](cairo_t* cr) {
        const char* styles[] = {"颜", "柳", "欧", "赵", "褚", "怀"};
        // i % 3 is the column and i / 3 the row: i = 4 lands at (230, 210). Only the third button
        // gets `true`, which sets it apart from the others.
        for (int i = 0; i < 6; ++i) {
            const Picture button =
                pillButton(120, 56, styles[i], {palette::jade, palette::paper, 30}, i == 2);
            paste(cr, button, 70 + (i % 3) * 160, 130 + (i / 3) * 80, 1.0);
        }
        textLines(cr, {"点一种你喜欢的书法字体。"}, 110, 320, 30, 0);
    });
    step("第二步：选难易", [&](cairo_t* cr) {
        paste(cr, pillButton(160, 80, "易", {palette::jade, palette::paper, 50}, false), 90, 130,
              1.0);
        paste(cr, pillButton(160, 80, "难", {palette::vermilion, palette::paper, 50}, false), 350,
              130, 1.0);
        textLines(cr, {"易：用部件拼"}, 90, 260, 30, 0);
        textLines(cr, {"难：用笔画拼"}, 350, 260, 30, 0);
    });
    step("第三步：点一点，拖一拖", [&](cairo_t* cr) {
        for (int i = 0; i < 6; ++i) {
            roundedRectangle(cr, 60 + (i % 3) * 58, 130 + (i / 3) * 58, 50, 50, 8);
            setSource(cr, {0.98, 0.63, 0.04}, 0.85);
            cairo_fill(cr);
        }
        // Drawn after the loop so that it lies on top of the first square, with 2 texels to spare
        // on each side.
        character(cr, good, 62, 132, 46, kAllInk, kAllInk);
        gridSquare(cr, 350, 105, 180);
        // Starting from 0 leaves nothing in ink: the first three strokes, the part 女, are
        // vermilion and the rest stays pale.
        character(cr, good, 350, 105, 180, 0, 3);
        arrow(cr, 150, 150, 390, 200);
        textLines(cr, {"点小方块，拿出一块，", "拖到格子里拼起来。"}, 60, 292, 28, 36);
    });
    step("第四步：看一看", [&](cairo_t* cr) {
        gridSquare(cr, 60, 110, 220);
        // Set after gridSquare(), which changes the colour itself. character() paints its strokes
        // opaque, so the translucent ones are filled directly here, with the same mapping for a
        // box of 220.
        setSource(cr, palette::vermilion, 0.4);
        const DataMapping mapping{220 / 1024.0, 60, 110 + 900.0 * 220 / 1024.0};
        fillStrokes(cr, good, mapping, 0, static_cast<int>(good.strokes.size()));
        paste(cr, pillButton(150, 62, "完成", {palette::jade, palette::paper, 34}, false), 340, 150,
              1.0);
        textLines(cr, {"按“完成”，红色的字", "会出来和你的字比一比。"}, 300, 270, 23, 38);
    });
    writeAtlas(frames, context.out / "PinziGame/pin.plist", "pin.png");
}

void generateSlides(const Context& context) {
    // Each job loads its own stroke data and fills its own frames, so the two share nothing they
    // change.
    audio::runParallel({[&] { aboutSlides(context); }, [&] { puzzleSteps(context); }});
}

Registration reg("slides", generateSlides);

}  // namespace
}  // namespace assetgen::interface
