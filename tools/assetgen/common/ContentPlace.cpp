/*
 * Words messages about the authored content so that errors and warnings name a fault's place
 * alike, and loads the stroke data of a listed character. The loader checks the entry before it
 * reads, so a bad one is reported by its place in the list.
 */
#include "common/ContentPlace.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace assetgen {
namespace {

// Code points in UTF-8 text (continuation bytes are 10xxxxxx).
int codePoints(const std::string& text) {
    int count = 0;
    // Each byte that begins a code point adds 1: 禾 is three bytes, two of them continuations, and
    // counts as 1.
    for (const unsigned char byte : text) count += (byte & 0xC0) != 0x80;
    return count;
}

}  // namespace

std::string ContentPlace::describe() const {
    std::string text = list;
    if (!style.empty()) text += ", style " + style;
    if (place > 0) text += ", place " + std::to_string(place);
    if (!character.empty()) text += " (" + character + ")";
    return text;
}

void contentError(const ContentPlace& where, const std::string& what) {
    throw std::runtime_error(where.describe() + ": " + what);
}

void contentWarning(const ContentPlace& where, const std::string& what) {
    std::fprintf(stderr, "assetgen: warning: %s: %s\n", where.describe().c_str(), what.c_str());
}

StrokeData loadListedStrokes(const Context& context, const ContentPlace& where) {
    // An empty entry counts 0 and is refused too, before it can become part of a file name.
    if (codePoints(where.character) != 1)
        contentError(where, "\"" + where.character +
                                "\" is not one character; write exactly one character here");
    const auto file = context.nodeModules() / "hanzi-writer-data" / (where.character + ".json");
    if (!std::filesystem::exists(file))
        contentError(where, "the stroke data (hanzi-writer-data) has no " + where.character +
                                "; choose another character, or try its simplified or "
                                "traditional form");
    return loadStrokeData(context, where.character);
}

}  // namespace assetgen
