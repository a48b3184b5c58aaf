#pragma once
// The 20 characters of the tracing sheet with their placement on the picture
// and their checkpoints: the numbers the game's character table holds and the
// pictures of the atlas are both made from this one computation.
#include <vector>

#include "Generator.h"
#include "common/StrokeData.h"
#include "screens/tracing/CharacterTable.h"
#include "sheet/TracingContent.h"

namespace assetgen {

struct TracedCharacter {
    TracingCharacter content;
    StrokeData strokes;
    // Design offset from the picture centre (y up) of data point (x, y):
    // (scale·x + shiftX, scale·y + shiftY).
    double scale = 1;
    double shiftX = 0;
    double shiftY = 0;
    std::vector<DataPoint> offsets;  // checkpoints, writing order, six decimals

    DataPoint toOffset(DataPoint p) const { return {scale * p.x + shiftX, scale * p.y + shiftY}; }
    DataMapping pictureMapping(int frameSize) const {
        return {scale, frameSize / 2.0 + shiftX, frameSize / 2.0 - shiftY};
    }
};

// Loads the content and stroke data and places the checkpoints; throws,
// naming the place and the character, when a character cannot have its
// place's checkpoints (too many strokes, no stroke data, off the mat), and
// warns when its spacing is unlike the original sheet's.
std::vector<TracedCharacter> traceCharacters(const Context& context, const TracingContent& content);

}  // namespace assetgen
