#pragma once
// Numbers to and from text alike on every host. The floating-point
// overloads of <charconv> are missing from the C++ library that the
// WebAssembly toolchain ships (emscripten 3.1.6, libc++ 14); where they are
// missing the C library stands in, with the same rules: no leading blanks,
// no '+', no hexadecimal, out-of-range values refused and `out` untouched.
#include <charconv>
#include <type_traits>

namespace engine {

std::from_chars_result parseFloatChars(const char* first, const char* last, double& out);
std::from_chars_result parseFloatChars(const char* first, const char* last, float& out);
// The shortest text that reads back as `value`.
std::to_chars_result formatFloatChars(char* first, char* last, double value);

// The C library's stand-ins, built on every host so they can be checked
// against <charconv> where it is complete.
namespace number_text_detail {
std::from_chars_result cParse(const char* first, const char* last, double& out);
std::from_chars_result cParse(const char* first, const char* last, float& out);
std::to_chars_result cFormat(char* first, char* last, double value);
}  // namespace number_text_detail

// std::from_chars for any arithmetic type, decimal.
template <class Number>
std::from_chars_result fromChars(const char* first, const char* last, Number& out) {
    if constexpr (std::is_floating_point_v<Number>) {
        return parseFloatChars(first, last, out);
    } else {
        return std::from_chars(first, last, out);
    }
}

}  // namespace engine
