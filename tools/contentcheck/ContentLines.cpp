/*
 * Converts stroke data into the lines a pen should follow on the writing screen, one practice list
 * at a time. The tracing sheet's points become offsets from the screen's centre, while a style's
 * points are map texels that need shifting and flipping. A tracing character with authored
 * checkpoints has its stroke lines replaced by lines through those checkpoints, with the strokes
 * used to decide where one line ends and the next begins.
 */
#include "ContentLines.h"

#include <algorithm>

#include "common/ContentPlace.h"
#include "screens/menu/StyleTable.h"
#include "sheet/TracedCharacters.h"
#include "styles/MapLayout.h"
#include "styles/StyleContent.h"
#include "styles/StyledGlyph.h"

namespace contentcheck {
namespace {

using engine::Vec2;
using hosts::headless::StrokeLine;

// Projects p onto each segment and keeps the nearest distance. For the segment (0, 0) to (10, 0),
// the point (3, 4) gives t = 0.3 and distance 4; (13, 4) gives t = 1.3, clamped to 1, and distance
// 5. A line of fewer than two points has no segment and returns 1e9, so it loses to any real
// stroke nearby.
double distanceToLine(Vec2 p, const StrokeLine& line) {
    double best = 1e9;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Vec2 a = line[i - 1], edge = line[i] - a;
        const float squared = edge.x * edge.x + edge.y * edge.y;
        // Two equal neighbouring points make an edge of length zero; t = 0 then measures to the
        // point itself instead of dividing by zero.
        float t = squared > 0 ? ((p.x - a.x) * edge.x + (p.y - a.y) * edge.y) / squared : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min<double>(best, p.distance(a + edge * t));
    }
    return best;
}

// Authored checkpoints (character 1's) were set on another drawing than the
// stroke data: the exact path runs through them, a stroke at a time.
hosts::headless::CharacterLines throughCheckpoints(const std::vector<StrokeLine>& medians,
                                                   const StrokeLine& checkpoints) {
    hosts::headless::CharacterLines lines;
    // An index no stroke has, so the first checkpoint opens a line and back() is valid below. This
    // needs at least one median.
    std::size_t previousStroke = medians.size();
    for (const Vec2 p : checkpoints) {
        std::size_t stroke = 0;
        for (std::size_t s = 1; s < medians.size(); ++s)
            if (distanceToLine(p, medians[s]) < distanceToLine(p, medians[stroke])) stroke = s;
        // A new line begins whenever the nearest stroke changes, even back to an earlier one:
        // nearest strokes 0, 0, 1, 1, 0 give three lines of 2, 2 and 1 points. On a tie the lower
        // stroke wins.
        if (stroke != previousStroke) lines.emplace_back();
        lines.back().push_back(p);
        previousStroke = stroke;
    }
    return lines;
}

PracticeList tracingList(const assetgen::Context& context, engine::Size win) {
    PracticeList list{"tracing", assetgen::kTracingList, std::string(kTracingButtonUp), false, {}};
    const auto traced = assetgen::traceCharacters(context, assetgen::loadTracingContent(context));
    const auto onScreen = [&](assetgen::DataPoint offset) {
        return Vec2{static_cast<float>(win.width / 2 + offset.x),
                    static_cast<float>(win.height / 2 + offset.y)};
    };
    for (std::size_t i = 0; i < traced.size(); ++i) {
        ListedCharacter listed{static_cast<int>(i + 1), traced[i].content.character, {}};
        for (const auto& median : traced[i].strokes.medians) {
            StrokeLine line;
            for (const assetgen::DataPoint p : median)
                line.push_back(onScreen(traced[i].toOffset(p)));
            listed.lines.push_back(std::move(line));
        }
        // The medians are already in screen units here, as the checkpoints must be for their
        // distances to mean anything. The offsets need no toOffset, just the shift to the centre.
        if (!traced[i].content.fixedCheckpoints.empty()) {
            StrokeLine checkpoints;
            for (const assetgen::DataPoint p : traced[i].offsets)
                checkpoints.push_back(onScreen(p));
            listed.lines = throughCheckpoints(listed.lines, checkpoints);
        }
        list.characters.push_back(std::move(listed));
    }
    return list;
}

// The map is centred on the screen; its texels run from the top-left.
PracticeList styleList(const assetgen::Context& context, const assetgen::CalligraphyStyle& style,
                       std::string button, engine::Size win) {
    PracticeList list{style.stem, assetgen::kStylesList, std::move(button), true, {}};
    const assetgen::MapLayout layout = assetgen::mapLayoutFor(style.stem);
    // Dividing by 2.0 keeps the half unit of an odd map size. On a 1136 × 640 screen, a 400 × 400
    // map would have its left edge at 368 and its bottom at 120.
    const double left = win.width / 2 - layout.width / 2.0;
    const double bottom = win.height / 2 - layout.height / 2.0;
    for (std::size_t i = 0; i < style.characters.size(); ++i) {
        const int place = static_cast<int>(i + 1);
        const assetgen::StrokeData data = assetgen::loadListedStrokes(
            context, {assetgen::kStylesList, style.stem, place, style.characters[i]});
        // The glyph is built at the size of the map, so its centre lines come out in map texels
        // and need no scaling below.
        const assetgen::StyledGlyph glyph(data, style.brush, layout.width, layout.height,
                                          assetgen::kMapGlyphFill);
        ListedCharacter listed{place, style.characters[i], {}};
        for (const auto& centre : glyph.centreLines()) {
            StrokeLine line;
            // Texel y runs down and screen y runs up, so y is flipped within the map: texel row 0
            // lands on the map's top edge, bottom + height.
            for (const assetgen::DataPoint p : centre)
                line.push_back({static_cast<float>(left + p.x),
                                static_cast<float>(bottom + layout.height - p.y)});
            listed.lines.push_back(std::move(line));
        }
        list.characters.push_back(std::move(listed));
    }
    return list;
}

}  // namespace

// The tracing list comes first, then the styles in the order they were loaded. A style whose stem
// has no entry in kStyleTable has no button to open it and is left out without an error.
std::vector<PracticeList> loadPracticeLists(const assetgen::Context& context, engine::Size win) {
    std::vector<PracticeList> lists{tracingList(context, win)};
    for (const auto& style : assetgen::loadCalligraphyStyles(context))
        for (const StyleIdentity& identity : kStyleTable)
            if (identity.stem == style.stem)
                lists.push_back(styleList(context, style, std::string(identity.buttonUp), win));
    return lists;
}

}  // namespace contentcheck
