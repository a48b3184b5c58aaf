#pragma once
// Rounded buttons in the game's look: a raised face with a soft shadow when
// up; darker, shifted down and shaded inside when pressed.
#include <string>

#include "common/Palette.h"
#include "common/Picture.h"
#include "common/Text.h"

namespace assetgen {

struct ButtonLook {
    int width = 180;  // whole picture, shadow included
    int height = 70;
    double radius = 18;
    Rgb face = palette::paper;
    Rgb edge = palette::vermilion;
    Rgb text = palette::ink;
    Font font = Font::Kai;
    double fontSize = 36;
};

Picture drawButton(const ButtonLook& look, const std::string& label, bool pressed);

}  // namespace assetgen
