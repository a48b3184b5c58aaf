#pragma once
// A small picture of part of the screen for the book: what lay inside
// `area` (design units, y up) of a design-size frame, shrunk to fit
// kPagePictureSide, in grey, as a PNG data URL. Empty when the area lies outside.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

namespace hosts::book {

constexpr int kPagePictureSide = 160;

std::string pagePicture(const engine::Image& frame, const engine::Rect& area);

}  // namespace hosts::book
