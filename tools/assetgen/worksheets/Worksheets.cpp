/*
 * Lays the practice lists out on paper and writes them as PDF files, with one task per list and
 * one file per paper size. Characters are first packed into pages by their computed height, then
 * drawn from the top margin down. Both passes rely on blockHeight and the same gaps, so a change
 * to one must be matched in the other or blocks run off the page. Strokes are rendered to a
 * separate picture in model texels, which then serves as a mask for painting a colour into a box.
 */
#include "worksheets/Worksheets.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "common/Palette.h"
#include "common/Picture.h"
#include "common/StrokeStarts.h"
#include "common/Text.h"
#include "styles/InkGrain.h"
#include "styles/ParallelStyles.h"
#include "worksheets/WorksheetModels.h"

namespace assetgen {
namespace {

struct Paper {
    const char* name;
    double width, height;  // points
};
// A point is 1/72 inch, so letter's 8.5 × 11 inches are 612 × 792. The name becomes part of the
// file name, so two papers must not share one.
constexpr Paper kPapers[] = {{"a4", 595.276, 841.890}, {"letter", 612, 792}};

constexpr int kColumns = 8;
constexpr double kMarginLeft = 52;  // room for the place number and character
constexpr double kMarginRight = 36;
constexpr double kMarginTop = 64;  // below the title
constexpr double kMarginBottom = 44;
constexpr double kRowGap = 4;
constexpr double kBlockGap = 12;
constexpr int kGreyCopies = 3;

const Rgb kGrid = mix(palette::vermilion, palette::white, 0.35);
const Rgb kGuide = mix(palette::vermilion, palette::white, 0.6);
const Rgb kCopy = mix(palette::ink, palette::white, 0.8);
const Rgb kNumber = palette::jadeDark;

// The columns fill the width between the margins exactly: about 63.4 points a box on A4, 65.5 on
// letter. Boxes are square, so this also sets the height of a row.
double boxSide(const Paper& paper) { return (paper.width - kMarginLeft - kMarginRight) / kColumns; }

// The model box, then one box per stroke; wrapped at kColumns, then a row
// of copies and empty boxes.
int blockRows(const ModelCharacter& model) {
    // Rounds the boxes up to full rows, then adds the practice row. 7 strokes need 8 boxes: (7 + 1
    // + 7) / 8 + 1 = 2 rows. 8 strokes need 9 boxes and give 3 rows.
    return (model.strokes + 1 + kColumns - 1) / kColumns + 1;
}

// Takes off the gap below the last row, since the callers add the space between blocks themselves.
// Two rows on letter are 2 × 69.5 − 4 = 135 points.
double blockHeight(const ModelCharacter& model, double box) {
    return blockRows(model) * (box + kRowGap) - kRowGap;
}

// The characters of each page, in order; a character's rows never split.
std::vector<std::vector<const ModelCharacter*>> pagesOf(const WorksheetList& list,
                                                        const Paper& paper) {
    const double box = boxSide(paper);
    const double room = paper.height - kMarginTop - kMarginBottom;
    // Starting with one empty page keeps back() valid, and an empty list still gets a page with
    // its title and footer.
    std::vector<std::vector<const ModelCharacter*>> pages(1);
    double used = 0;
    for (const ModelCharacter& model : list.characters) {
        const double height = blockHeight(model, box);
        // The test for an empty page keeps a block taller than the room from leaving a blank page
        // before it. The new block's own trailing gap is not counted, as nothing is drawn there.
        // On letter with 135-point blocks, a fifth would need 4 × 147 + 135 = 723 of 684 points,
        // so it opens the next page.
        if (!pages.back().empty() && used + height > room) {
            pages.emplace_back();
            used = 0;
        }
        // The pages point into list.characters, so the list must outlive them and stay unchanged
        // meanwhile.
        pages.back().push_back(&model);
        used += height + kBlockGap;
    }
    return pages;
}

void drawBox(cairo_t* cr, double x, double y, double side, bool diagonals) {
    // Saving and restoring keeps the dashes away from the solid border, which is drawn second so
    // that it covers the ends of the guides.
    cairo_save(cr);
    setSource(cr, kGuide);
    cairo_set_line_width(cr, 0.5);
    const double dashes[] = {2.5, 2};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, x + side / 2, y);
    cairo_line_to(cr, x + side / 2, y + side);
    cairo_move_to(cr, x, y + side / 2);
    cairo_line_to(cr, x + side, y + side / 2);
    if (diagonals) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + side, y + side);
        cairo_move_to(cr, x + side, y);
        cairo_line_to(cr, x, y + side);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    setSource(cr, kGrid);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x, y, side, side);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Strokes [first, last) of the model as a picture, with the list's grain.
Picture strokesPicture(const WorksheetList& list, const ModelCharacter& model, int first,
                       int last) {
    Picture picture(model.width, model.height);
    // The colour does not reach the page: paintPicture takes just the alpha of this picture and
    // brings its own colour.
    cairo_set_source_rgb(picture.cr(), 0, 0, 0);
    model.draw(picture.cr(), first, last);
    // Completes pending cairo drawing so that the surface is up to date before the grain is
    // applied to it.
    cairo_surface_flush(picture.surface());
    if (list.grain > 0) applyInkGrain(picture.surface(), list.grain, list.seed);
    return picture;
}

// Model picture texels to page points inside the box at (x, y).
struct BoxMapping {
    // The scale is in page points per texel. toPage must agree with the translate and scale in
    // paintPicture, or the numbered dots drift off their strokes.
    double x, y, scale, offsetX, offsetY;
    DataPoint toPage(DataPoint p) const {
        return {x + offsetX + p.x * scale, y + offsetY + p.y * scale};
    }
};

BoxMapping boxMapping(const ModelCharacter& model, double x, double y, double side) {
    // Fits the longer side to the box and centres the shorter one. A 100 × 200 picture in a
    // 64-point box gets scale 0.32 and offsets 16 and 0. The longer side must be above zero.
    const double scale = side / std::max(model.width, model.height);
    return {x, y, scale, (side - model.width * scale) / 2, (side - model.height * scale) / 2};
}

void paintPicture(cairo_t* cr, const Picture& picture, const BoxMapping& at, Rgb colour) {
    cairo_save(cr);
    // Translating before scaling leaves the offset in page points; in the other order it would be
    // multiplied by the scale.
    cairo_translate(cr, at.x + at.offsetX, at.y + at.offsetY);
    cairo_scale(cr, at.scale, at.scale);
    setSource(cr, colour);
    cairo_mask_surface(cr, picture.surface(), 0, 0);
    cairo_restore(cr);
}

// Numbers the starts of strokes [first, last).
void numberStarts(cairo_t* cr, const ModelCharacter& model, const BoxMapping& at, int first,
                  int last) {
    for (const StrokeStartMark& mark : model.marks) {
        // Mark numbers count from 1 but first and last count from 0, so the range [2, 3) keeps
        // number 3 alone.
        if (mark.number <= first || mark.number > last) continue;
        setSource(cr, kNumber);
        // Text drawn before leaves a current point an arc would start from.
        cairo_new_path(cr);
        drawNumberedDot(cr, at.toPage(mark.centre), model.markRadius * at.scale, mark.number);
    }
}

void drawBlock(cairo_t* cr, const WorksheetList& list, const ModelCharacter& model, double top,
               double box) {
    // Rendered once, because the same picture serves both the model box and the grey copies.
    const Picture whole = strokesPicture(list, model, 0, model.strokes);
    const auto boxAt = [&](int index) {
        // Box 0 holds the model and box k the step that adds stroke k. With 8 columns, box 9 lands
        // in row 1, column 1.
        const int row = index / kColumns, column = index % kColumns;
        return DataPoint{kMarginLeft + column * box, top + row * (box + kRowGap)};
    };
    setSource(cr, palette::ink);
    drawTextCentred(cr, Font::Sans, 10, std::to_string(model.place), kMarginLeft / 2,
                    top + box * 0.3);
    drawTextCentred(cr, Font::Kai, 20, model.character, kMarginLeft / 2, top + box * 0.65);

    // The whole model with every stroke's start, then stroke by stroke: the
    // strokes so far in ink, the new one in vermilion with its number.
    DataPoint at = boxAt(0);
    drawBox(cr, at.x, at.y, box, list.calligraphy);
    BoxMapping mapping = boxMapping(model, at.x, at.y, box);
    paintPicture(cr, whole, mapping, palette::ink);
    numberStarts(cr, model, mapping, 0, model.strokes);
    for (int k = 1; k <= model.strokes; ++k) {
        at = boxAt(k);
        drawBox(cr, at.x, at.y, box, list.calligraphy);
        mapping = boxMapping(model, at.x, at.y, box);
        // Earlier strokes go down first so that the new one lies on top where they cross. The
        // first step has none to paint.
        if (k > 1) paintPicture(cr, strokesPicture(list, model, 0, k - 1), mapping, palette::ink);
        paintPicture(cr, strokesPicture(list, model, k - 1, k), mapping, palette::vermilion);
        numberStarts(cr, model, mapping, k - 1, k);
    }
    // The practice row is the block's last and starts on a fresh line even if the row above is
    // partly filled.
    const double practiceTop = top + (blockRows(model) - 1) * (box + kRowGap);
    for (int column = 0; column < kColumns; ++column) {
        const double x = kMarginLeft + column * box;
        drawBox(cr, x, practiceTop, box, list.calligraphy);
        if (column < kGreyCopies)
            paintPicture(cr, whole, boxMapping(model, x, practiceTop, box), kCopy);
    }
}

void drawPageFrame(cairo_t* cr, const WorksheetList& list, const Paper& paper, int page,
                   int pages) {
    setSource(cr, palette::ink);
    const double middle = paper.width / 2;
    // Title and footer sit in the margins, outside the room that pagesOf fills.
    drawTextCentred(cr, Font::Kai, 22, list.title, middle, kMarginTop / 2);
    setSource(cr, palette::inkSoft);
    drawTextCentred(cr, Font::Sans, 8,
                    list.file + " · " + list.name + " · " + std::to_string(page) + " / " +
                        std::to_string(pages),
                    middle, paper.height - kMarginBottom / 2);
}

void writeSheet(const WorksheetList& list, const Paper& paper, const std::filesystem::path& file) {
    const auto pages = pagesOf(list, paper);
    // Cairo keeps an error in the object and ignores later drawing, so the calls below go
    // unchecked and the outcome is read once at the end.
    cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), paper.width, paper.height);
    // The same bytes for the same lists: no creation date in the file.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, list.title.c_str());
    cairo_t* cr = cairo_create(surface);
    const double box = boxSide(paper);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        drawPageFrame(cr, list, paper, static_cast<int>(p + 1), static_cast<int>(pages.size()));
        double top = kMarginTop;
        for (const ModelCharacter* model : pages[p]) {
            drawBlock(cr, list, *model, top, box);
            top += blockHeight(*model, box) + kBlockGap;
        }
        cairo_show_page(cr);
    }
    // The context's status must be read before it is destroyed, and the surface's after finishing,
    // because finishing writes out the rest of the file and can fail by itself. Both objects are
    // released before the throw.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string() + ": " +
                                 cairo_status_to_string(status ? status : finished));
    std::printf("worksheets: %s (%zu pages)\n", file.c_str(), pages.size());
}

}  // namespace

int writeWorksheets(const Context& context, const std::filesystem::path& folder) {
    try {
        std::filesystem::create_directories(folder);
        // Lists are loaded before any PDF is begun, so a content error leaves no half-written set
        // of sheets.
        const std::vector<WorksheetList> lists = worksheetLists(context);
        // Each task creates its own surfaces and contexts and reads its own list. List names must
        // differ, or two tasks would write to the same file.
        forEachInParallel(lists.size(), [&](std::size_t i) {
            for (const Paper& paper : kPapers)
                writeSheet(lists[i], paper, folder / (lists[i].name + "-" + paper.name + ".pdf"));
        });
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: worksheets: %s\n", e.what());
        return 1;
    }
}

}  // namespace assetgen
