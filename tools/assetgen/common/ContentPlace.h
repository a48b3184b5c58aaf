#pragma once
// Where in content/ a fault lies, named the way a teacher finds it in the
// file: the list, the style, the place in the list (1-based) and the
// character there. Errors stop the generator; warnings are printed and the
// generator goes on.
#include <string>

#include "Generator.h"
#include "common/StrokeData.h"

namespace assetgen {

struct ContentPlace {
    std::string list;       // "content/tracing.json"
    std::string style;      // the style's stem, or empty
    int place = 0;          // 1-based; 0 means the list as a whole
    std::string character;  // UTF-8, or empty

    // "content/styles.json, style liu, place 3 (禾)"
    std::string describe() const;
};

// Throws std::runtime_error "<place>: <what>".
[[noreturn]] void contentError(const ContentPlace& where, const std::string& what);
// Prints "assetgen: warning: <place>: <what>" on stderr.
void contentWarning(const ContentPlace& where, const std::string& what);

// The stroke data of the character at `where`; an error that says what to
// do when the entry is not one character or the stroke data lacks it.
StrokeData loadListedStrokes(const Context& context, const ContentPlace& where);

}  // namespace assetgen
