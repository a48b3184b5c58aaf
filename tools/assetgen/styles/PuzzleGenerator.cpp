// The puzzle's pictures, "PinziGame/<stem>Png/": per character k the model
// "bi<k>_W.png", its strokes "bi<k>_01.png"... and its parts "bu<k>_01.png"...,
// all of one size with only their own ink painted, in place, so that pieces
// laid at the same centre rebuild the model. The game tints the model red and
// a tint multiplies, so the model's ink is white. The pieces are tinted black
// once dragged, whatever their ink; untinted they are the faces of the piece
// buttons, shown at a tenth of their size on orange, where only dark ink keeps
// a thin style's hairlines readable.
#include <cstdio>
#include <stdexcept>

#include "Generator.h"
#include "common/ContentPlace.h"
#include "common/Palette.h"
#include "screens/menu/StyleTable.h"
#include "screens/puzzle/PuzzleTables.h"
#include "styles/InkGrain.h"
#include "styles/ParallelStyles.h"
#include "styles/PuzzleButtons.h"
#include "styles/StyleContent.h"
#include "styles/StyledGlyph.h"

namespace assetgen {
namespace {

constexpr int kPieceSide = 500;   // shown at 0.1 in the grid's 55-unit cells
constexpr int kBackingSide = 50;  // the grid cell's backing, unscaled
constexpr double kGlyphFill = 0.92;
constexpr std::size_t kCharactersPerStyle = 20;

std::string pieceName(const char* stem, std::size_t character, int piece) {
    char name[64];  // room for any counts, so the name is never cut
    std::snprintf(name, sizeof name, "%s%zu_%02d.png", stem, character, piece);
    return name;
}

void drawPiece(const StyledGlyph& glyph, const BrushStyle& brush, int first, int last, Rgb ink,
               const std::filesystem::path& file) {
    Picture picture(kPieceSide, kPieceSide);
    setSource(picture.cr(), ink);
    glyph.draw(picture.cr(), first, last);
    applyInkGrain(picture.surface(), brush.texture, brush.seed);
    // A piece is all one ink, so a palette of its opacities holds it: a byte
    // a texel, every alpha the hit test reads kept as drawn.
    picture.saveInOneColour(file, ink);
}

int puzzleIndexOf(const std::string& stem) {
    for (const StyleIdentity& style : kStyleTable)
        if (style.stem == stem) return style.puzzleIndex;
    contentError({kPuzzleList, stem},
                 "no such style; the styles are yan, liu, ou, zhao, chu "
                 "and huai");
}

std::string listed(const std::vector<int>& runs) {
    std::string text;
    for (int run : runs) text += (text.empty() ? "" : ", ") + std::to_string(run);
    return "[" + text + "]";
}

// The puzzle's piece counts are the game's, fixed per style and place: a
// character fits a place when it has that place's number of strokes and is
// split into that many parts, whose stroke counts add up to its strokes.
void checkCounts(const ContentPlace& where, const PuzzleCharacter& entry, int strokes,
                 int styleIndex, std::size_t k) {
    const int needStrokes = strokeCounts[styleIndex][k];
    const int needParts = componentCounts[styleIndex][k];
    int parts = 0;
    for (int run : entry.components) parts += run;
    const int partCount = static_cast<int>(entry.components.size());
    if (strokes == needStrokes && partCount == needParts && parts == strokes) return;
    std::string what = entry.character + " has " + std::to_string(strokes) +
                       " strokes, and \"components\" " + listed(entry.components) + " makes " +
                       std::to_string(partCount) + " parts of " + std::to_string(parts) +
                       " strokes; this place needs " + std::to_string(needStrokes) +
                       " strokes in " + std::to_string(needParts) + " parts";
    what += strokes == needStrokes
                ? ": list " + std::to_string(needParts) + " part sizes adding up to " +
                      std::to_string(strokes)
                : ": choose a character of " + std::to_string(needStrokes) +
                      " strokes that splits into " + std::to_string(needParts) + " parts";
    contentError(where, what);
}

void writeCharacter(const Context& context, const std::filesystem::path& folder,
                    const BrushStyle& brush, const PuzzleCharacter& entry, const std::string& stem,
                    std::size_t k) {
    const ContentPlace where{kPuzzleList, stem, static_cast<int>(k + 1), entry.character};
    const StrokeData data = loadListedStrokes(context, where);
    const StyledGlyph glyph(data, brush, kPieceSide, kPieceSide, kGlyphFill);
    const int strokes = glyph.strokeCount();
    checkCounts(where, entry, strokes, puzzleIndexOf(stem), k);
    const std::size_t number = k + 1;

    drawPiece(glyph, brush, 0, strokes, palette::white,
              folder / ("bi" + std::to_string(number) + "_W.png"));
    for (int i = 0; i < strokes; ++i)
        drawPiece(glyph, brush, i, i + 1, palette::ink, folder / pieceName("bi", number, i + 1));
    int first = 0;
    for (std::size_t c = 0; c < entry.components.size(); ++c) {
        const int last = first + entry.components[c];
        drawPiece(glyph, brush, first, last, palette::ink,
                  folder / pieceName("bu", number, static_cast<int>(c + 1)));
        first = last;
    }
}

const BrushStyle& brushOf(const std::vector<CalligraphyStyle>& styles, const std::string& stem) {
    for (const auto& style : styles)
        if (style.stem == stem) return style.brush;
    contentError({kPuzzleList, stem},
                 "this style has no brush in content/styles.json; use "
                 "the stems listed there");
}

void generatePuzzle(const Context& context) {
    const auto brushes = loadCalligraphyStyles(context);
    const auto styles = loadPuzzleStyles(context);
    forEachInParallel(styles.size(), [&](std::size_t i) {
        const auto& style = styles[i];
        if (style.characters.size() != kCharactersPerStyle)
            contentError({kPuzzleList, style.stem}, "the style lists " +
                                                        std::to_string(style.characters.size()) +
                                                        " characters; the puzzle takes exactly 20");
        const auto folder = context.out / "PinziGame" / (style.stem + "Png");
        const BrushStyle& brush = brushOf(brushes, style.stem);
        for (std::size_t k = 0; k < style.characters.size(); ++k)
            writeCharacter(context, folder, brush, style.characters[k], style.stem, k);
    });
    pressedPieceButton(kPieceSide).save(context.out / "PinziGame" / "btnRed.png");
    pieceButtonBacking(kBackingSide).save(context.out / "PinziGame" / "btnWhite.png");
}

const Registration registration("puzzle", generatePuzzle);

}  // namespace
}  // namespace assetgen
