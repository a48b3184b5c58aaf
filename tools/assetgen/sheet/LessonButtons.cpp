// The structure lessons' buttons: one per lesson with its character, the
// highlight frame that marks the running lesson, and the clear button.
#include <string>

#include "Generator.h"
#include "common/Button.h"
#include "common/Shapes.h"
#include "sheet/LessonPlan.h"

namespace assetgen {
namespace {

constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 80;  // the highlight frame is exactly as tall
constexpr int kHighlightWidth = 170;

ButtonLook lessonLook() {
    ButtonLook look;
    look.width = kButtonWidth;
    look.height = kButtonHeight;
    look.radius = 20;
    look.face = palette::paper;
    look.edge = palette::jadeDark;
    look.text = palette::ink;
    look.fontSize = 54;
    return look;
}

ButtonLook againLook() {
    ButtonLook look = lessonLook();
    look.height = 70;
    look.face = palette::vermilion;
    look.edge = palette::vermilionDark;
    look.text = palette::paper;
    look.fontSize = 38;
    return look;
}

// A warm gold ring with a soft glow, open in the middle so the button under
// it stays visible.
Picture drawHighlight() {
    Picture picture(kHighlightWidth, kButtonHeight);
    cairo_t* cr = picture.cr();
    for (int glow = 4; glow >= 1; --glow) {
        setSource(cr, palette::gold, 0.12);
        cairo_set_line_width(cr, 2.0 * glow + 3);
        roundedRectangle(cr, 6, 6, kHighlightWidth - 12, kButtonHeight - 12, 22);
        cairo_stroke(cr);
    }
    setSource(cr, palette::gold);
    cairo_set_line_width(cr, 4);
    roundedRectangle(cr, 6, 6, kHighlightWidth - 12, kButtonHeight - 12, 22);
    cairo_stroke(cr);
    return picture;
}

void generateLessonButtons(const Context& context) {
    const auto folder = context.out / "JiagouImage";
    for (const char* stem : kLessonStems) {
        const std::string character = loadLessonPlan(context, stem).character;
        const std::string name = stem;
        drawButton(lessonLook(), character, false).save(folder / (name + "Up.png"));
        drawButton(lessonLook(), character, true).save(folder / (name + "Down.png"));
    }
    drawHighlight().save(folder / "bg_up.png");
    drawButton(againLook(), "重写", false).save(folder / "againUp.png");
    drawButton(againLook(), "重写", true).save(folder / "againDown.png");
}

const Registration registration("lesson-buttons", generateLessonButtons);

}  // namespace
}  // namespace assetgen
