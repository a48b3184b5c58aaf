/*
 * Reads a character's strokes from JSON and offers the measuring and drawing that work on them.
 * Outlines and centre lines stay in data units with y up; a DataMapping turns them into picture
 * texels only when they are drawn, so one loaded character can be drawn at different sizes.
 */
#include "common/StrokeData.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace assetgen {

StrokeData loadStrokeData(const Context& context, const std::string& character) {
    const auto file = context.nodeModules() / "hanzi-writer-data" / (character + ".json");
    std::ifstream in(file);
    if (!in) throw std::runtime_error("no stroke data for " + character + ": " + file.string());
    StrokeData data;
    data.character = character;
    try {
        const auto json = nlohmann::json::parse(in);
        for (const auto& stroke : json.at("strokes"))
            data.strokes.push_back(parseSvgPath(stroke.get<std::string>()));
        for (const auto& median : json.at("medians")) {
            Polyline line;
            for (const auto& point : median)
                line.push_back({point.at(0).get<double>(), point.at(1).get<double>()});
            data.medians.push_back(std::move(line));
        }
        // Optional in the file; without it the list stays empty.
        if (json.contains("radStrokes"))
            data.radStrokes = json.at("radStrokes").get<std::vector<int>>();
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    // Outlines and centre lines belong together by index, so unequal counts would pair the wrong
    // ones.
    if (data.strokes.empty() || data.strokes.size() != data.medians.size())
        throw std::runtime_error(file.string() + ": strokes and medians do not match");
    return data;
}

double polylineLength(const Polyline& line) {
    double length = 0;
    // Starting at 1 gives length 0 for an empty line or a single point.
    for (std::size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    return length;
}

void DataMapping::apply(cairo_t* cr) const {
    cairo_matrix_t matrix;
    // The negative y scale turns the data's upward y downward: with scale 0.5 and originY 450, y =
    // 900 lands on row 0. Setting the matrix replaces any earlier transform rather than adding to
    // it, so fillStrokes saves and restores around it.
    cairo_matrix_init(&matrix, scale, 0, 0, -scale, originX, originY);
    cairo_set_matrix(cr, &matrix);
}

void fillStrokes(cairo_t* cr, const StrokeData& data, const DataMapping& mapping, int first,
                 int last) {
    cairo_save(cr);
    mapping.apply(cr);
    // One fill per stroke: outlines of crossing strokes may turn opposite
    // ways, and a single winding fill would cut holes where they overlap.
    for (int i = first; i < last; ++i) {
        cairo_new_path(cr);
        appendPath(cr, data.strokes.at(i));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

DataBox outlineBox(const StrokeData& data) {
    // A scratch context measures the flattened outlines exactly.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    // Path extents ignore the surface's size, so one texel is enough, and the untouched identity
    // matrix keeps the result in data units.
    cairo_t* cr = cairo_create(surface);
    for (const auto& stroke : data.strokes) appendPath(cr, stroke);
    DataBox box{};
    cairo_path_extents(cr, &box.minX, &box.minY, &box.maxX, &box.maxY);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return box;
}

}  // namespace assetgen
