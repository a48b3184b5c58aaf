#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void checkFailed(const char* condition, const char* file, int line) {
    // Straight to stderr: a log sink (a test's) might keep the line to itself.
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace engine::detail
