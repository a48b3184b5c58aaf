// "menus": the splash picture, the menu background, the main menu buttons, the
// chapter menu board and title, and the shared cancel and finish buttons.
#include <cmath>

#include "Generator.h"
#include "audio/Parallel.h"
#include "common/Shapes.h"
#include "common/Text.h"
#include "interface/Brush.h"
#include "interface/Buttons.h"
#include "interface/Designs.h"
#include "interface/Figures.h"
#include "interface/Scenery.h"

namespace assetgen::interface {
namespace {

// Later calls paint over earlier ones, so the paper has to come first and the swash before the
// characters. Positions are fractions of the picture size, but text sizes, the seal and the brush
// length are absolute and do not follow a change of kPhone.
void splash(const Context& context) {
    savePicture(context, kPhone, "AndroidImg/Default-568h@2x.png", [](cairo_t* cr, int w, int h) {
        paintPaper(cr, w, h, 1);
        drawInkSwash(cr, w * 0.16, h * 0.7, w * 0.7, h * 0.66, -30, 46, 0.18);
        setSource(cr, palette::ink);
        drawTextCentred(cr, Font::Kai, 250, "笔墨", w * 0.42, h * 0.44);
        drawSeal(cr, w * 0.7, h * 0.3, 76, "字");
        setSource(cr, palette::inkSoft);
        drawTextCentred(cr, Font::Kai, 44, "小朋友学写字", w * 0.42, h * 0.78);
        // The brush has just finished the swash under the name.
        drawBrush(cr, w * 0.71, h * 0.655, 440, M_PI * 0.78);
    });
}

void menuBackground(const Context& context) {
    saveForBothDesigns(context, "comFiles/quanBg.png",
                       [](cairo_t* cr, int w, int h) { paintLotusPond(cr, w, h); });
}

void mainButtons(const Context& context) {
    struct Entry {
        const char* stem;
        const char* label;
        Rgb face;
        Rgb text;
    };
    const Entry entries[] = {{"xiezi", "写字", palette::vermilion, palette::paper},
                             {"jiangjie", "讲解", palette::jade, palette::paper},
                             {"jianghu", "拼字", palette::gold, palette::ink},
                             {"about", "关于", palette::inkSoft, palette::paper}};
    // The stem is only a file name prefix: "xiezi" gives comFiles/xieziUp.png and
    // comFiles/xieziDown.png, both from the same label and colours.
    for (const auto& e : entries) {
        const std::string stem = std::string("comFiles/") + e.stem;
        savePillButton(context, stem + "Up.png", stem + "Down.png", 300, 120, e.label,
                       {e.face, e.text, 64});
    }
    saveButtonPair(context, "comFiles/cancleUp.png", "comFiles/cancleDown.png", [](bool pressed) {
        return roundButton(72, {palette::vermilion, palette::paper}, pressed,
                           [](cairo_t* cr, double cx, double cy, double r, Rgb colour) {
                               drawCross(cr, cx, cy, r, colour);
                           });
    });
    savePillButton(context, "comFiles/finishUp.png", "comFiles/finishDown.png", 150, 62, "完成",
                   {palette::jade, palette::paper, 34});
}

void chapterBoard(const Context& context) {
    // Layers go from back to front, each inside the last. On the 760 × 520 picture the frame spans
    // x 6 to 750 and the lacquer 18 to 738, which leaves a 12 pixel jade border; the gold line
    // follows 12 further in. The shadow ends at y = 514 and the frame at 510, so 4 pixels of it
    // show below.
    savePicture(context, "Menus/zhangjieMenu.png", 760, 520, [](cairo_t* cr, int w, int h) {
        roundedRectangle(cr, 10, 14, w - 20, h - 20, 28);  // shadow
        setSource(cr, {0, 0, 0}, 0.3);
        cairo_fill(cr);
        roundedRectangle(cr, 6, 6, w - 16, h - 16, 28);
        setSource(cr, palette::jadeDark);
        cairo_fill(cr);
        // Black lacquer inside: the chapter menu's red hint and the lessons'
        // white explanation are both written straight onto it.
        roundedRectangle(cr, 18, 18, w - 40, h - 40, 20);
        setSource(cr, palette::lacquer);
        cairo_fill(cr);
        roundedRectangle(cr, 30, 30, w - 64, h - 64, 14);
        setSource(cr, palette::gold, 0.9);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        for (double x : {46.0, w - 50.0})  // cloud scrolls in the corners
            for (double y : {46.0, h - 50.0}) {
                // The fill before each arc has emptied the path, so no line joins one dot to the
                // next. Both far offsets are 50 because the gold line ends at w - 34 and h - 34,
                // which keeps each centre 16 inside it.
                cairo_arc(cr, x, y, 9, 0, 2 * M_PI);
                setSource(cr, palette::vermilion, 0.8);
                cairo_fill(cr);
            }
    });
    savePicture(context, "Menus/title.png", 340, 84, [](cairo_t* cr, int w, int h) {
        // The outline is a ribbon: both short ends are notched 22 pixels inwards at half height,
        // from x = 8 to 30 on the left and from 332 to 310 on the right.
        cairo_move_to(cr, 8, 12);
        cairo_line_to(cr, w - 8, 12);
        cairo_line_to(cr, w - 30, h / 2.0);
        cairo_line_to(cr, w - 8, h - 12);
        cairo_line_to(cr, 8, h - 12);
        cairo_line_to(cr, 30, h / 2.0);
        cairo_close_path(cr);
        setSource(cr, palette::vermilion);
        cairo_fill(cr);
        setSource(cr, {0, 0, 0}, 0.25);
        // The same words are drawn twice, first as a faint black shadow 2 pixels down and right,
        // then in paper colour on top.
        drawTextCentred(cr, Font::Kai, 46, "选择练习", w / 2.0 + 2, h / 2.0 + 2);
        setSource(cr, palette::paper);
        drawTextCentred(cr, Font::Kai, 46, "选择练习", w / 2.0, h / 2.0);
    });
}

void generateMenus(const Context& context) {
    // The four jobs name different output files and none reads another's result, so they may run
    // in any order. They capture `context` by reference, so it must outlive them all.
    audio::runParallel({[&] { splash(context); }, [&] { menuBackground(context); },
                        [&] { mainButtons(context); }, [&] { chapterBoard(context); }});
}

// The constructor runs during static initialisation and is handed the generator with its name. The
// functions above have internal linkage, so this object is their one way out of the file.
Registration reg("menus", generateMenus);

}  // namespace
}  // namespace assetgen::interface
