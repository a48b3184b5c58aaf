// The chapter menu's choice buttons: one per calligraphy style (颜 柳 欧 赵
// 褚 怀素) and the tracing practice (描红), each an up and a down picture.
#include <string>

#include "Generator.h"
#include "common/Button.h"

namespace assetgen {
namespace {

struct StyleButton {
    const char* stem;  // picture stem in comFiles/
    const char* label;
};

constexpr StyleButton kStyleButtons[] = {
    {"yzq", "颜体"}, {"lgq", "柳体"}, {"oyx", "欧体"},
    {"zmf", "赵体"}, {"csl", "褚体"}, {"sjx", "怀素"},
};

// Three buttons and two 50-unit gaps fit a 700-wide board: 3 × 180 + 100.
ButtonLook styleLook() {
    ButtonLook look;
    look.width = 180;
    look.height = 70;
    look.face = palette::paper;
    look.edge = palette::goldDark;
    look.text = palette::ink;
    look.fontSize = 36;
    return look;
}

ButtonLook tracingLook() {
    ButtonLook look = styleLook();
    look.face = palette::vermilion;
    look.edge = palette::vermilionDark;
    look.text = palette::paper;
    return look;
}

void writeButtonPair(const Context& context, const std::string& stem, const ButtonLook& look,
                     const std::string& label) {
    drawButton(look, label, false).save(context.out / "comFiles" / (stem + "Up.png"));
    drawButton(look, label, true).save(context.out / "comFiles" / (stem + "Down.png"));
}

void generateButtons(const Context& context) {
    for (const auto& button : kStyleButtons)
        writeButtonPair(context, button.stem, styleLook(), button.label);
    writeButtonPair(context, "xs", tracingLook(), "描红");
}

const Registration registration("buttons", generateButtons);

}  // namespace
}  // namespace assetgen
