#pragma once
// The game's buttons: rounded, lit from above, standing on a darker lip; the
// pressed picture of each button is the same button pushed down (shifted by
// the lip, darker, with an inner shadow), so a press reads as a press.
#include <functional>
#include <string>

#include "Generator.h"
#include "common/Palette.h"
#include "common/Picture.h"

namespace assetgen::interface {

// Draws a symbol inside a round button; (cx, cy) is the face centre, r its radius.
using Glyph = std::function<void(cairo_t* cr, double cx, double cy, double r, Rgb colour)>;

struct ButtonLook {
    Rgb face = palette::vermilion;
    Rgb label = palette::paper;
    double fontSize = 0;  // 0: chosen from the button height
};

// A pill-shaped button of `width` × `height` texels with a Kai label.
Picture pillButton(int width, int height, const std::string& label, const ButtonLook& look,
                   bool pressed);

// A round button of `diameter` texels with a drawn symbol or a Kai label.
Picture roundButton(int diameter, const ButtonLook& look, bool pressed, const Glyph& glyph);
Picture roundButton(int diameter, const ButtonLook& look, bool pressed, const std::string& label);

// Saves the normal and pressed pictures made by `draw(pressed)`.
void saveButtonPair(const Context& context, const std::string& normalPath,
                    const std::string& pressedPath, const std::function<Picture(bool)>& draw);
// Saves the normal and pressed pictures of a pill button.
void savePillButton(const Context& context, const std::string& normalPath,
                    const std::string& pressedPath, int width, int height, const std::string& label,
                    const ButtonLook& look);

}  // namespace assetgen::interface
