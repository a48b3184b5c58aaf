#pragma once
// Memory about to be written in full for the first time (a decoded picture)
// costs a page fault per page as the writes reach it; asking for all of its
// pages at once costs the system far less than that.
#include <cstddef>

namespace engine {

// Makes the whole pages within [data, data + bytes) present and writable
// where the system can do that in one call; does nothing elsewhere. The
// contents are unchanged.
void prepareForWriting(void* data, std::size_t bytes);

}  // namespace engine
