#pragma once
// The progress book on the web: the recorder's pages go to the browser's own
// storage through the page's BimoBook (hosts/book/page/book-store.js).
#include <memory>

#include "hosts/book/ProgressRecorder.h"

namespace hosts::web {

std::unique_ptr<book::ProgressRecorder> makeWebBook();

}  // namespace hosts::web
