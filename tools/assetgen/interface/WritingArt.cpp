// "writing": the pictures of the two writing screens and their help page: the
// desk, the mat, the panel, the buttons and sound toggles, the clock, the
// remaining-count badges, the scrolling landscape, the feedback ribbons, the
// badge of a passed character and the two brushes.
#include <cmath>
#include <string>

#include "Generator.h"
#include "audio/Parallel.h"
#include "common/Shapes.h"
#include "common/Text.h"
#include "interface/Buttons.h"
#include "interface/Designs.h"
#include "interface/Figures.h"
#include "interface/Scenery.h"

namespace assetgen::interface {
namespace {

// The clock's digits: "arial" at 30 units with its box's bottom-left corner
// 425 units left of and 207 above the centre, four digits and a point wide.
constexpr double kClockLeft = -425, kClockBottom = 207;
constexpr double kClockWidth = 76, kClockHeight = 35;

void page(const Context& context, const Design& design, const PageMargins& margins) {
    savePicture(context, design, "MainGame/mainBg5.png", [&](cairo_t* cr, int w, int h) {
        paintPage(cr, w, h, margins);
        paintClockPlaque(cr, w / 2.0 + kClockLeft - 7, h / 2.0 - kClockBottom + 3, kClockWidth + 14,
                         kClockHeight + 3);
    });
}

void pageAndMat(const Context& context) {
    page(context, kPhone, {22.4, 12, 22.4});
    // On the iPad the frame's buttons stand as far from the centre as on the
    // wider phones: the paper reaches nearly to the edges so they stay on it.
    page(context, kPad, {16, 8, 16});
    // The mat the model characters and the calligraphy maps sit on: soft felt
    // with a faint 米字 guide, so black ink stands out on it.
    savePicture(context, "MainGame/matts.png", 530, 530, [](cairo_t* cr, int w, int h) {
        roundedRectangle(cr, 0, 0, w, h, 18);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        setSource(cr, {0.93, 0.9, 0.82});
        cairo_fill(cr);
        paperGrain(cr, w, h, 0.55, 31);
        cairo_restore(cr);
        roundedRectangle(cr, 3, 3, w - 6, h - 6, 16);
        setSource(cr, palette::vermilion, 0.7);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        setSource(cr, palette::vermilion, 0.22);
        cairo_set_line_width(cr, 2);
        const double dash[] = {10, 8};
        cairo_set_dash(cr, dash, 2, 0);
        const double m = 14;
        cairo_move_to(cr, w / 2.0, m);
        cairo_line_to(cr, w / 2.0, h - m);
        cairo_move_to(cr, m, h / 2.0);
        cairo_line_to(cr, w - m, h / 2.0);
        cairo_move_to(cr, m, m);
        cairo_line_to(cr, w - m, h - m);
        cairo_move_to(cr, w - m, m);
        cairo_line_to(cr, m, h - m);
        cairo_stroke(cr);
    });
    // Nine-slice panel: corners of 20 texels stay, the middle stretches.
    savePicture(context, "MainGame/empty.png", 60, 60, [](cairo_t* cr, int w, int h) {
        roundedRectangle(cr, 2, 2, w - 4, h - 4, 16);
        setSource(cr, palette::paper, 0.85);
        cairo_fill_preserve(cr);
        setSource(cr, palette::jadeDark);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        roundedRectangle(cr, 7, 7, w - 14, h - 14, 11);
        setSource(cr, palette::gold, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
}

// The frame's buttons at full size for the phones and a size smaller for the
// iPad ("ipadHD/" is searched first there), where the same offsets from the
// centre come closer to the narrower screen's edges. The pause button's
// centre is only 50 units below the top edge: small enough, it stays on the
// paper.
void frameButtons(const Context& context, const std::string& folder, double size, int pause) {
    const auto pill = [&](const char* up, const char* down, double w, double h, const char* label,
                          Rgb face, Rgb text, double font) {
        savePillButton(context, folder + up, folder + down, static_cast<int>(w * size),
                       static_cast<int>(h * size), label, {face, text, font * size});
    };
    pill("MainGame/finish_btn_1.png", "MainGame/finish_btn_2.png", 150, 64, "完成", palette::jade,
         palette::paper, 34);
    pill("MainGame/help_btn_1.png", "MainGame/help_btn_2.png", 150, 64, "帮助", palette::gold,
         palette::ink, 34);
    pill("MainGame/back_up.png", "MainGame/back_down.png", 130, 60, "返回", palette::inkSoft,
         palette::paper, 30);
    saveButtonPair(context, folder + "MainGame/pause_up.png", folder + "MainGame/pause_down.png",
                   [pause](bool down) {
                       return roundButton(pause, {palette::jade, palette::paper}, down,
                                          [](cairo_t* cr, double cx, double cy, double r,
                                             Rgb colour) { drawPauseBars(cr, cx, cy, r, colour); });
                   });
}

void buttons(const Context& context) {
    frameButtons(context, "", 1.0, 68);
    frameButtons(context, kPad.folder, 0.8, 64);
    savePillButton(context, "AboutUs/help_back_1.png", "AboutUs/help_back_2.png", 140, 58, "返回",
                   {palette::vermilion, palette::paper, 30});
    saveButtonPair(context, "MainGame/start_up.png", "MainGame/start_down.png", [](bool down) {
        return roundButton(180, {palette::vermilion, palette::paper, 56}, down, "开始");
    });
    // Sound toggles: the "off" pictures are greyed with a red slash.
    const ButtonLook on{palette::jade, palette::paper};
    const ButtonLook off{{0.62, 0.6, 0.57}, {0.92, 0.9, 0.86}};
    const auto toggle = [&](const char* path, const ButtonLook& look, bool slashed,
                            void (*icon)(cairo_t*, double, double, double, Rgb)) {
        roundButton(64, look, false, [&](cairo_t* cr, double cx, double cy, double r, Rgb colour) {
            icon(cr, cx, cy, r * 0.9, colour);
            if (slashed) drawOffSlash(cr, cx, cy, r);
        }).save(context.out / path);
    };
    toggle("MainGame/music.png", on, false, drawMusicNote);
    toggle("MainGame/unMusic.png", off, true, drawMusicNote);
    toggle("MainGame/effect.png", on, false, drawSpeaker);
    toggle("MainGame/unEffect.png", off, true, drawSpeaker);
}

// The remaining-count badge: a round seal, 80 across, so that even at the top
// of its 1.3 pulse it keeps clear of the pause button, whose centre is only
// 95 units right of and 45 above its own.
void drawCountSeal(cairo_t* cr, int w, int h, int n) {
    const double cx = w / 2.0 - 1, cy = h / 2.0 - 1, r = w / 2.0 - 3;
    cairo_arc(cr, cx + 1.5, cy + 2, r, 0, 2 * M_PI);
    setSource(cr, {0, 0, 0}, 0.2);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setSource(cr, palette::paper);
    cairo_fill_preserve(cr);
    setSource(cr, palette::vermilion);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    setSource(cr, palette::ink);
    drawTextCentred(cr, Font::Kai, 18, "还剩", cx, cy - 16);
    // The number and its measure word as one line centred under it.
    const std::string number = std::to_string(n);
    const double numberWidth = measureText(cr, Font::SansBold, 30, number).width;
    const double unit = 16, gap = 2;
    const double left = cx - (numberWidth + gap + unit) / 2;
    drawTextCentred(cr, Font::Kai, unit, "个", left + numberWidth + gap + unit / 2, cy + 14);
    setSource(cr, palette::vermilion);
    drawTextCentred(cr, Font::SansBold, 30, number, left + numberWidth / 2, cy + 11);
}

void clockAndCounts(const Context& context) {
    // Its centre stands 46 units above the clock text's bottom-left corner: the
    // clock is drawn high in its picture, so that it sits on the top edge of
    // the digits' plaque and keeps clear of the digits.
    savePicture(context, "MainGame/timeSp.png", 52, 52,
                [](cairo_t* cr, int w, int) { drawClock(cr, w / 2.0, 23, 17); });
    for (int n = 1; n <= 20; ++n) {
        savePicture(context, "MainGame/number/" + std::to_string(n) + ".png", 80, 80,
                    [n](cairo_t* cr, int w, int h) { drawCountSeal(cr, w, h, n); });
    }
}

void landscapeTiles(const Context& context) {
    // Two tiles of one landscape that repeats every two tile widths, so tile 2
    // continues tile 1 and tile 1 continues tile 2 as they scroll. They stand
    // centred 2 units below the screen's middle: 4 units taller than the
    // screen, they still cover its top rows.
    for (const Design& design : {kPhone, kPad}) {
        for (int tile = 0; tile < 2; ++tile) {
            const std::string path = "MainGame/number/bgPng" + std::to_string(tile + 1) + ".png";
            savePicture(context, design.folder + path, design.width, design.height + 4,
                        [tile](cairo_t* cr, int w, int h) {
                            paintInkLandscape(cr, w, h, tile * w, 2.0 * w);
                        });
        }
    }
}

void feedback(const Context& context) {
    struct Entry {
        const char* path;
        const char* words;
        int stars;
        Rgb colour;
    };
    const Entry entries[] = {{"MainGame/w0.png", "再试一次", 0, palette::inkSoft},
                             {"MainGame/w1.png", "加油", 1, palette::jade},
                             {"MainGame/w2.png", "不错", 2, palette::jade},
                             {"MainGame/w3.png", "很好", 3, palette::vermilion},
                             {"MainGame/w5.png", "完美", 5, palette::vermilion}};
    for (const auto& e : entries) {
        savePicture(context, e.path, 300, 130, [&](cairo_t* cr, int w, int h) {
            const double top = 40;
            roundedRectangle(cr, 14, top + 4, w - 28, h - top - 8, 26);
            setSource(cr, {0, 0, 0}, 0.2);
            cairo_fill(cr);
            roundedRectangle(cr, 10, top, w - 28, h - top - 8, 26);
            setSource(cr, e.colour);
            cairo_fill_preserve(cr);
            setSource(cr, palette::paper, 0.9);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            setSource(cr, palette::paper);
            drawTextCentred(cr, Font::Kai, 50, e.words, w / 2.0 - 4, top + (h - top - 8) / 2.0);
            for (int i = 0; i < e.stars; ++i) {
                const double x = w / 2.0 - 4 + (i - (e.stars - 1) / 2.0) * 42;
                const double lift =
                    e.stars > 1 ? -6 * std::cos(M_PI * (i - (e.stars - 1) / 2.0) / e.stars) : -6;
                drawStar(cr, x, top - 12 + lift, 19, palette::gold);
            }
        });
    }
    // The badge of a passed character: a red plum blossom with a gold heart.
    savePicture(context, "MainGame/goodWord.png", 36, 36, [](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0;
        for (int i = 0; i < 5; ++i) {
            const double a = -M_PI / 2 + i * 2 * M_PI / 5;
            cairo_arc(cr, cx + 8 * std::cos(a), cy + 8 * std::sin(a), 8, 0, 2 * M_PI);
            setSource(cr, palette::vermilion);
            cairo_fill(cr);
        }
        cairo_arc(cr, cx, cy, 6, 0, 2 * M_PI);
        setSource(cr, palette::gold);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, 6, 0, 2 * M_PI);
        setSource(cr, palette::vermilionDark);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
}

// A round soft brush: full in the middle, fading smoothly to nothing at the
// rim, so overlapping stamps blend into an even line.
void softBrush(const Context& context, const char* path, int size, Rgb colour) {
    savePicture(context, path, size, size, [colour](cairo_t* cr, int w, int h) {
        const double c = w / 2.0, r = w / 2.0 - 1;
        cairo_pattern_t* falloff = cairo_pattern_create_radial(c, h / 2.0, 0, c, h / 2.0, r);
        const int stops = 8;
        for (int i = 0; i <= stops; ++i) {
            const double t = static_cast<double>(i) / stops;
            const double alpha = std::pow(std::cos(t * M_PI / 2), 4.0);
            cairo_pattern_add_color_stop_rgba(falloff, t, colour.r, colour.g, colour.b, alpha);
        }
        cairo_set_source(cr, falloff);
        cairo_arc(cr, c, h / 2.0, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(falloff);
    });
}

void helpPage(const Context& context) {
    savePicture(context, "AboutUs/help_text.png", 800, 500, [](cairo_t* cr, int w, int h) {
        roundedRectangle(cr, 8, 12, w - 16, h - 18, 30);
        setSource(cr, {0, 0, 0}, 0.3);
        cairo_fill(cr);
        roundedRectangle(cr, 4, 4, w - 16, h - 16, 30);
        setSource(cr, palette::jadeDark);
        cairo_fill(cr);
        roundedRectangle(cr, 16, 16, w - 40, h - 40, 22);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        setSource(cr, palette::paper);
        cairo_fill(cr);
        paperGrain(cr, w, h, 0.4, 41);
        cairo_restore(cr);
        setSource(cr, palette::vermilion);
        drawTextCentred(cr, Font::Kai, 48, "怎么玩", w / 2.0, 62);
        const char* steps[] = {"按“开始”，小闹钟开始计时。", "用手指沿着字的笔画，按笔顺书写。",
                               "写完一个字，按“完成”。", "笔顺写对了，会得到一朵小红花。",
                               "写完所有的字，看看你得了几颗星！"};
        for (int i = 0; i < 5; ++i) {
            const double y = 128 + i * 58;
            cairo_arc(cr, 92, y, 17, 0, 2 * M_PI);
            setSource(cr, palette::vermilion);
            cairo_fill(cr);
            setSource(cr, palette::paper);
            drawTextCentred(cr, Font::SansBold, 22, std::to_string(i + 1), 92, y);
            setSource(cr, palette::ink);
            const TextBox box = measureText(cr, Font::Kai, 32, steps[i]);
            drawTextCentred(cr, Font::Kai, 32, steps[i], 124 + box.width / 2, y);
        }
    });
}

void generateWriting(const Context& context) {
    audio::runParallel({[&] { pageAndMat(context); }, [&] { buttons(context); },
                        [&] { clockAndCounts(context); }, [&] { landscapeTiles(context); },
                        [&] { feedback(context); }, [&] { helpPage(context); },
                        [&] {
                            softBrush(context, "MainGame/fire.png", 64, palette::white);
                            softBrush(context, "MainGame/fireBlack.png", 40, {0, 0, 0});
                        }});
}

Registration reg("writing", generateWriting);

}  // namespace
}  // namespace assetgen::interface
