/*
 * Builds the JSON text of one book page by appending to a single string, with no JSON library.
 * toJson writes an opening member first, so that the helpers can each begin with a comma, and then
 * takes the short path for a score or the long one for a character.
 */
#include "hosts/book/BookEntry.h"

#include <cstdio>

#include "hosts/shared/SceneQuery.h"

namespace hosts::book {
namespace {

// Tenths of a design unit and hundredths of a second are finer than a
// finger; shorter numbers keep a long book small.
std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Only the value is escaped; the name goes in as it is, so it must be a plain literal.
void field(std::string& out, const char* name, const std::string& value) {
    out += ",\"";
    out += name;
    out += "\":\"";
    out += hosts::escapeJson(value);
    out += '"';
}

void strokes(std::string& out, const std::vector<Stroke>& all) {
    out += ",\"strokes\":[";
    // The first element of each array takes no comma: two strokes of one point give
    // [[[0.00,1.0,2.0]],[[0.50,3.0,4.0]]], each point being time, x, y.
    for (std::size_t s = 0; s < all.size(); ++s) {
        out += s ? ",[" : "[";
        for (std::size_t p = 0; p < all[s].size(); ++p) {
            const StrokePoint& point = all[s][p];
            out += p ? ",[" : "[";
            out += fixed(point.t, 2) + "," + fixed(point.x, 1) + "," + fixed(point.y, 1) + "]";
        }
        out += ']';
    }
    out += ']';
}

}  // namespace

std::string toJson(const BookEntry& entry) {
    std::string out = "{\"bimoBook\":1";
    field(out, "kind", entry.kind);
    field(out, "practice", entry.practice);
    if (!entry.style.empty()) field(out, "style", entry.style);
    if (!entry.level.empty()) field(out, "level", entry.level);
    field(out, "at", entry.at);
    // A score ends here, without character, strokes or model.
    if (entry.kind == "score") {
        field(out, "result", entry.result);
        out += ",\"stars\":" + std::to_string(entry.stars);
        return out + "}";
    }
    out += ",\"character\":" + std::to_string(entry.character);
    out += ",\"seconds\":" + fixed(entry.seconds, 2);
    if (!entry.grade.empty()) field(out, "grade", entry.grade);
    out += std::string(",\"badge\":") + (entry.badge ? "true" : "false");
    out += ",\"area\":[" + fixed(entry.area.width, 0) + "," + fixed(entry.area.height, 0) + "]";
    strokes(out, entry.strokes);
    if (!entry.model.empty()) field(out, "model", entry.model);
    return out + "}";
}

}  // namespace hosts::book
