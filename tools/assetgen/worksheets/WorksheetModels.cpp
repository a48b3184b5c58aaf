#include "worksheets/WorksheetModels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "common/ContentPlace.h"
#include "sheet/TracedCharacters.h"
#include "styles/MapLayout.h"
#include "styles/StyleContent.h"
#include "styles/StyledGlyph.h"

namespace assetgen {
namespace {

// Texels of the model picture: a box shows the picture at about a tenth,
// where a dot must still carry a legible number.
constexpr double kMarkRadius = 20;

// Dots a little behind each stroke's start, against the direction the
// stroke sets off in. A styled glyph's strokes are stretched and slanted
// away from the stroke data's outlines, so its dots go by these.
std::vector<StrokeStartMark> marksBehindStarts(const std::vector<Polyline>& lines) {
    const double behind = kMarkRadius * 1.8;
    std::vector<StrokeStartMark> marks;
    for (const Polyline& line : lines) {
        const DataPoint start = line.front();
        DataPoint ahead = line.back();
        for (const DataPoint p : line)
            if (std::hypot(p.x - start.x, p.y - start.y) >= behind) {
                ahead = p;
                break;
            }
        const double length = std::max(1e-9, std::hypot(ahead.x - start.x, ahead.y - start.y));
        marks.push_back({static_cast<int>(marks.size() + 1),
                         {start.x - (ahead.x - start.x) / length * behind,
                          start.y - (ahead.y - start.y) / length * behind},
                         start});
    }
    return marks;
}

WorksheetList tracingList(const Context& context) {
    const TracingContent content = loadTracingContent(context);
    WorksheetList list{"tracing", "笔墨 · 描红", kTracingList, false, 0, 1, {}};
    for (const TracedCharacter& traced : traceCharacters(context, content)) {
        auto shared = std::make_shared<TracedCharacter>(traced);
        const DataMapping mapping = shared->pictureMapping(content.frameSize);
        ModelCharacter model;
        model.place = static_cast<int>(list.characters.size() + 1);
        model.character = traced.content.character;
        model.strokes = static_cast<int>(traced.strokes.strokes.size());
        model.width = model.height = content.frameSize;
        model.draw = [shared, mapping](cairo_t* cr, int first, int last) {
            fillStrokes(cr, shared->strokes, mapping, first, last);
        };
        model.markRadius = kMarkRadius;
        // Dots of this size do not always find room clear of a dense
        // character's ink; they then sit behind the starts.
        try {
            model.marks = placeStrokeStartMarks(traced.strokes, mapping,
                                                {model.width, model.height, kMarkRadius});
        } catch (const std::runtime_error&) {
            std::vector<Polyline> lines;
            for (const Polyline& median : traced.strokes.medians) {
                Polyline line;
                for (const DataPoint p : median) line.push_back(mapping.toPicture(p));
                lines.push_back(std::move(line));
            }
            model.marks = marksBehindStarts(lines);
        }
        list.characters.push_back(std::move(model));
    }
    return list;
}

WorksheetList styleList(const Context& context, const CalligraphyStyle& style) {
    WorksheetList list{style.stem,          "笔墨 · " + style.name, kStylesList, true,
                       style.brush.texture, style.brush.seed,       {}};
    const MapLayout layout = mapLayoutFor(style.stem);
    for (std::size_t i = 0; i < style.characters.size(); ++i) {
        const int place = static_cast<int>(i + 1);
        auto data = std::make_shared<StrokeData>(
            loadListedStrokes(context, {kStylesList, style.stem, place, style.characters[i]}));
        auto glyph = std::make_shared<StyledGlyph>(*data, style.brush, layout.width, layout.height,
                                                   kMapGlyphFill);
        ModelCharacter model;
        model.place = place;
        model.character = style.characters[i];
        model.strokes = glyph->strokeCount();
        model.width = layout.width;
        model.height = layout.height;
        // The glyph reads the stroke data it was made from: both go along.
        model.draw = [data, glyph](cairo_t* cr, int first, int last) {
            glyph->draw(cr, first, last);
        };
        model.markRadius = kMarkRadius;
        model.marks = marksBehindStarts(glyph->centreLines());
        list.characters.push_back(std::move(model));
    }
    return list;
}

}  // namespace

std::vector<WorksheetList> worksheetLists(const Context& context) {
    std::vector<WorksheetList> lists{tracingList(context)};
    for (const CalligraphyStyle& style : loadCalligraphyStyles(context))
        lists.push_back(styleList(context, style));
    return lists;
}

}  // namespace assetgen
