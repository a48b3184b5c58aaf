#pragma once
// Undoing the row filters of PNG image data (None, Sub, Up, Average, Paeth).
#include <cstddef>
#include <cstdint>

namespace engine::png {

// Reconstructs one row in place: `row` holds `length` filtered bytes (the
// filter-type byte already taken off), `prior` the reconstructed row above
// (all zeros for the first row). `bytesPerPixel` is 1 (a palette index), 3
// or 4. False for an unknown filter type or pixel size.
bool unfilterRow(int filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                 int bytesPerPixel);

}  // namespace engine::png
