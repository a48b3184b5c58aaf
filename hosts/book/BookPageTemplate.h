#pragma once
// The book page (page/book.html), built into the program.

namespace hosts::book {

extern const char* const kBookPageHtml;

}  // namespace hosts::book
