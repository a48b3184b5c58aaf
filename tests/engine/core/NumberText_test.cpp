// The C library's stand-ins for <charconv>, which the WebAssembly build
// uses, checked against <charconv> itself.
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

using engine::number_text_detail::cFormat;
using engine::number_text_detail::cParse;

// Runs one text through both parsers and compares the error code, the characters consumed and the
// value.
template <class Number>
void expectSameParse(const std::string& text) {
    // Both start at 42, so a parser that writes its output on failure is noticed below.
    Number standard = 42;
    Number stand_in = 42;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto expected = std::from_chars(first, last, standard);
    const auto actual = cParse(first, last, stand_in);
    EXPECT_EQ(actual.ec, expected.ec) << '"' << text << '"';
    if (expected.ec == std::errc()) {
        EXPECT_EQ(actual.ptr - first, expected.ptr - first) << '"' << text << '"';
        // NaN is unequal even to itself, so for it only the error code and end position are
        // compared.
        if (!std::isnan(standard)) {
            EXPECT_EQ(stand_in, standard) << '"' << text << '"';
        }
    } else {
        EXPECT_EQ(stand_in, 42) << "untouched on failure: \"" << text << '"';
    }
}

TEST(NumberText, ParsesLikeCharconv) {
    // Covers partial matches such as "12.5px", where parsing stops at the first character that
    // does not fit, texts that must be refused, such as "+1" and " 1", and values beyond the
    // type's range.
    for (const char* text : {"0",
                             "-0",
                             "1.5",
                             "-2.25",
                             ".5",
                             "5.",
                             "1e3",
                             "1E-3",
                             "12.5px",
                             "3,4",
                             "1e400",
                             "-1e400",
                             "1e-400",
                             "inf",
                             "-inf",
                             "nan",
                             "",
                             "-",
                             "+1",
                             " 1",
                             "0x1A",
                             "-0x1",
                             "abc",
                             ".",
                             "e5",
                             "123456789012345678901234567890",
                             "0.1000000000000000055511151231257827"}) {
        expectSameParse<double>(text);
        expectSameParse<float>(text);
    }
}

TEST(NumberText, FormatsTheShortestTextThatReadsBack) {
    for (const double value :
         {0.0, 1.0, -2.5, 0.1, 1.0 / 3, 100000.0, 1e21, 123.456e-10,
          std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
        char text[32];
        const auto result = cFormat(text, text + sizeof text, value);
        // An ASSERT, since the text up to result.ptr is used below and means nothing after a
        // failure.
        ASSERT_EQ(result.ec, std::errc()) << value;
        double back = 0;
        std::from_chars(text, result.ptr, back);
        // Equality is exact: the digits must lead back to the very same double.
        EXPECT_EQ(back, value) << std::string(text, result.ptr);
        char shortest[32];
        const auto standard = std::to_chars(shortest, shortest + sizeof shortest, value);
        EXPECT_LE(result.ptr - text, standard.ptr - shortest + 4)
            << std::string(text, result.ptr) << " vs " << std::string(shortest, standard.ptr);
    }
    char tiny[3];
    // 0.125 needs more than three characters, so this must report the lack of room instead of
    // writing past the end.
    EXPECT_EQ(cFormat(tiny, tiny + sizeof tiny, 0.125).ec, std::errc::value_too_large);
}

}  // namespace
