#include "hosts/web/WebBook.h"

#include <emscripten.h>

// A full storage quota refuses the new page in its own transaction; the
// pages kept before stay as they were.
EM_JS(void, bimo_book_store, (const char* json), {
    var page = JSON.parse(UTF8ToString(json));
    if (!window.BimoBook) {
        console.warn('BOOK: the page has no book store; this page is not kept');
        return;
    }
    window.BimoBook.add(page).catch(function(error) {
        console.warn('BOOK: could not keep a page (' + error +
                     '); the pages kept before are all there');
    });
});

namespace hosts::web {

std::unique_ptr<book::ProgressRecorder> makeWebBook() {
    return std::make_unique<book::ProgressRecorder>(
        [](const book::BookEntry& entry) { bimo_book_store(book::toJson(entry).c_str()); });
}

}  // namespace hosts::web
