// Reminder cards ("MainGame/theWord4.png" …): a small paper card with a red
// seal saying what to mind, and the tip in Kai. The same texts are spoken by
// the reminder voices. Both writing sheets show the same three cards, at
// different characters, so a tip must hold for whichever character arrives.
#include <algorithm>
#include <string>

#include "Generator.h"
#include "common/Palette.h"
#include "common/Picture.h"
#include "common/Shapes.h"
#include "common/Text.h"
#include "sheet/TracingContent.h"

namespace assetgen {
namespace {

constexpr int kWidth = 260;
constexpr int kHeight = 120;
constexpr double kSeal = 56;  // side of the seal square
const std::string kColon = "：";

void drawSeal(cairo_t* cr, const std::string& head, double x, double y) {
    setSource(cr, palette::vermilion);
    roundedRectangle(cr, x, y, kSeal, kSeal, 6);
    cairo_fill(cr);
    setSource(cr, palette::paper);
    cairo_set_line_width(cr, 2);
    roundedRectangle(cr, x + 4, y + 4, kSeal - 8, kSeal - 8, 4);
    cairo_stroke(cr);
    // Two characters read top to bottom like a seal's.
    const std::string first = head.substr(0, 3), second = head.substr(3);
    drawTextCentred(cr, Font::Kai, 20, first, x + kSeal / 2, y + kSeal * 0.30);
    drawTextCentred(cr, Font::Kai, 20, second, x + kSeal / 2, y + kSeal * 0.70);
}

Picture drawCard(const std::string& text) {
    Picture picture(kWidth, kHeight);
    cairo_t* cr = picture.cr();
    setSource(cr, {0, 0, 0}, 0.22);
    roundedRectangle(cr, 5, 7, kWidth - 8, kHeight - 10, 16);
    cairo_fill(cr);
    setSource(cr, palette::paper);
    roundedRectangle(cr, 3, 3, kWidth - 8, kHeight - 10, 16);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    paperGrain(cr, kWidth, kHeight, 0.5, 4);
    cairo_restore(cr);
    setSource(cr, palette::gold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);

    const auto colon = text.find(kColon);
    const std::string head = colon == std::string::npos ? "" : text.substr(0, colon);
    const std::string tip = colon == std::string::npos ? text : text.substr(colon + kColon.size());
    double textLeft = 18;
    if (head.size() == 6) {  // two three-byte characters fit the seal
        drawSeal(cr, head, 16, (kHeight - 4 - kSeal) / 2);
        textLeft = 16 + kSeal + 10;
    }
    const double room = kWidth - 8 - textLeft - 12;
    double size = 34;
    while (size > 14 && measureText(cr, Font::Kai, size, tip).width > room) size -= 1;
    setSource(cr, palette::ink);
    drawTextCentred(cr, Font::Kai, size, tip, textLeft + room / 2, (kHeight - 4) / 2.0);
    return picture;
}

void generateReminders(const Context& context) {
    for (const auto& reminder : loadTracingContent(context).reminders)
        drawCard(reminder.text).save(context.out / reminder.picture);
}

const Registration registration("reminders", generateReminders);

}  // namespace
}  // namespace assetgen
