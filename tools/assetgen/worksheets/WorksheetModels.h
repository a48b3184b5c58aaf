#pragma once
// The model characters of every list as the game shows them, for the
// worksheets: the tracing sheet's characters placed as in its atlas, each
// calligraphy style's in its brush as on its tile map.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "Generator.h"
#include "common/StrokeData.h"
#include "common/StrokeStarts.h"

namespace assetgen {

struct ModelCharacter {
    int place = 0;  // 1-based
    std::string character;
    int strokes = 0;
    int width = 0, height = 0;  // of the model picture
    // Draws strokes [first, last) with the current source into a picture of
    // width × height whose matrix is the identity.
    std::function<void(cairo_t*, int first, int last)> draw;
    std::vector<StrokeStartMark> marks;  // numbered dots beside the stroke starts, picture texels
    double markRadius = 0;               // of a dot, picture texels
};

struct WorksheetList {
    std::string name;   // "tracing" or the style's stem: the file names
    std::string title;  // printed at the top of each page
    std::string file;   // the content/ file the list comes from
    bool calligraphy = false;
    double grain = 0;  // the style's dry-brush grain, 0 for the tracing sheet
    unsigned seed = 1;
    std::vector<ModelCharacter> characters;
};

// Throws std::runtime_error with the content error of the list at fault.
std::vector<WorksheetList> worksheetLists(const Context& context);

}  // namespace assetgen
