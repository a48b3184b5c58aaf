#pragma once
// The book page (page/book.html), built into the program.

namespace book {

extern const char* const kBookPageHtml;

}  // namespace book
