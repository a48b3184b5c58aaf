/*
 * Reads and writes floating-point numbers with <charconv> where the library has it, and with
 * strtod and snprintf elsewhere. The C route screens the text first, then turns strtod's end
 * pointer and errno into a from_chars result. It is compiled either way; the feature macro only
 * picks what the public functions call.
 */
#include "engine/core/NumberText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace number_text_detail {
namespace {

// strtod reads more than from_chars accepts: refuse what from_chars would
// (blanks, '+'), and read "0x1A" as from_chars does, as the number 0.
bool acceptable(const char* first, const char*& last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last) return false;
    const char c = *p;
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N'))
        return false;
    // `last` is the caller's variable, so its range shrinks to the "0" and the result points at
    // the 'x'.
    if (c == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) last = p + 1;
    return true;
}

template <class Number>
std::from_chars_result parse(const char* first, const char* last, Number& out) {
    if (!acceptable(first, last)) return {first, std::errc::invalid_argument};
    const std::string text(first, last);  // strtod needs the terminator
    char* end = nullptr;
    // strtod leaves errno alone on success, so an old ERANGE would be taken for this number's.
    errno = 0;
    Number value;
    if constexpr (std::is_same_v<Number, float>) {
        value = std::strtof(text.c_str(), &end);
    } else {
        value = std::strtod(text.c_str(), &end);
    }
    // A lone "." or "in" passes the first-character check but converts nothing.
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    out = value;
    return {stop, std::errc()};
}

}  // namespace

std::from_chars_result cParse(const char* first, const char* last, double& out) {
    return parse(first, last, out);
}
std::from_chars_result cParse(const char* first, const char* last, float& out) {
    return parse(first, last, out);
}

std::to_chars_result cFormat(char* first, char* last, double value) {
    char text[40];
    int length = 0;
    // Stops at the fewest digits that read back equal: 0.1 needs one, 0.25 two. Seventeen are
    // enough for any finite double; a NaN equals nothing, so it runs through them all.
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    // Exactly `length` characters must fit; as with std::to_chars, no terminator is written.
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < length; ++i) first[i] = text[i];
    return {first + length, std::errc()};
}

}  // namespace number_text_detail

#if defined(__cpp_lib_to_chars)

std::from_chars_result parseFloatChars(const char* first, const char* last, double& out) {
    return std::from_chars(first, last, out);
}
std::from_chars_result parseFloatChars(const char* first, const char* last, float& out) {
    return std::from_chars(first, last, out);
}
std::to_chars_result formatFloatChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}

#else

std::from_chars_result parseFloatChars(const char* first, const char* last, double& out) {
    return number_text_detail::cParse(first, last, out);
}
std::from_chars_result parseFloatChars(const char* first, const char* last, float& out) {
    return number_text_detail::cParse(first, last, out);
}
std::to_chars_result formatFloatChars(char* first, char* last, double value) {
    return number_text_detail::cFormat(first, last, value);
}

#endif

}  // namespace engine
