// The calligraphy practice's tile maps, "maobiWord/<stem>20.tmx": each style's
// characters in the style's brush, one tile layer and one object group of
// checkpoints per character. The model is drawn in vermilion, as copybooks
// print the characters a child traces over in black ink.
#include <stdexcept>

#include "Generator.h"
#include "common/ContentPlace.h"
#include "common/Palette.h"
#include "styles/InkGrain.h"
#include "styles/MapLayout.h"
#include "styles/ParallelStyles.h"
#include "styles/StyleContent.h"
#include "styles/StyledGlyph.h"
#include "styles/TileMapWriter.h"

namespace assetgen {
namespace {

constexpr int kCharactersPerMap = 20;

MapPage drawPage(const StrokeData& data, const BrushStyle& brush, const MapLayout& layout) {
    MapPage page{Picture(layout.width, layout.height), {}};
    const StyledGlyph glyph(data, brush, layout.width, layout.height, kMapGlyphFill);
    setSource(page.picture.cr(), palette::vermilion);
    glyph.draw(page.picture.cr(), 0, glyph.strokeCount());
    applyInkGrain(page.picture.surface(), brush.texture, brush.seed);
    page.checkpoints = placeCheckpoints(glyph.centreLines());
    return page;
}

void writeStyleMap(const Context& context, const CalligraphyStyle& style) {
    if (style.characters.size() != kCharactersPerMap)
        contentError({kStylesList, style.stem},
                     "\"characters\" holds " + std::to_string(style.characters.size()) +
                         " characters; a style's practice takes exactly 20");
    const MapLayout layout = mapLayoutFor(style.stem);
    std::vector<MapPage> pages;
    for (std::size_t i = 0; i < style.characters.size(); ++i)
        pages.push_back(drawPage(
            loadListedStrokes(
                context, {kStylesList, style.stem, static_cast<int>(i + 1), style.characters[i]}),
            style.brush, layout));
    writeTileMap(context.out / "maobiWord", style.stem + "20", layout.grid, pages,
                 palette::vermilion);
}

void generateStyleMaps(const Context& context) {
    const auto styles = loadCalligraphyStyles(context);
    forEachInParallel(styles.size(), [&](std::size_t i) { writeStyleMap(context, styles[i]); });
}

const Registration registration("styles", generateStyleMaps);

}  // namespace
}  // namespace assetgen
