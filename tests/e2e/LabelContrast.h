#pragma once
// How well a label reads in the frame as shown: the contrast (as WCAG
// defines it, 1 to 21) between its text and what lies just around its
// glyphs.
//
// The frame is drawn twice, the label in its own colour and in a far-off
// one; the texels that change are the glyphs' fill (an outline does not take
// the label's colour, so it stays, as part of what lies behind). Texels the
// fill covers fully give the text's colour; texels within two units of the
// fill that it does not touch give the background, averaged within six
// units of each glyph texel. The label is measured at full opacity, in
// whatever state of a fade it is.
#include <cstddef>

#include "engine/scene/Label.h"
#include "hosts/headless/HeadlessHost.h"

namespace e2e {

struct LabelContrast {
    double ratio = 0;             // the 5th percentile over the glyph texels
    std::size_t glyphTexels = 0;  // fully covered texels measured
};

LabelContrast measureContrast(hosts::headless::HeadlessHost& host, engine::Label& label);

}  // namespace e2e
