#pragma once
// Print-ready worksheets from the same lists as the game, one PDF per list
// and paper (tracing-a4.pdf, yan-letter.pdf, ...): for each character a row
// of writing boxes (田字格 for the tracing sheet, 米字格 for the calligraphy
// styles) that builds the character up stroke by stroke with its stroke
// starts numbered, then grey copies to trace and empty boxes to write in.
#include <filesystem>

#include "Generator.h"

namespace assetgen {

// Writes every worksheet into `folder`; returns the process exit code.
int writeWorksheets(const Context& context, const std::filesystem::path& folder);

}  // namespace assetgen
