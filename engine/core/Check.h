#pragma once
// Checks of what the code relies on, in two tiers. BIMO_CHECK is cheap and
// always on: a broken invariant stops the program, naming the condition and
// its place, instead of running on with corrupt state. BIMO_CHECK_EXPENSIVE
// walks data to check it and runs only where BIMO_EXPENSIVE_CHECKS is
// defined (the test build); elsewhere its condition is not evaluated.
namespace engine::detail {

[[noreturn]] void checkFailed(const char* condition, const char* file, int line);

}  // namespace engine::detail

#define BIMO_CHECK(condition)           \
    ((condition) ? static_cast<void>(0) \
                 : ::engine::detail::checkFailed(#condition, __FILE__, __LINE__))

#ifdef BIMO_EXPENSIVE_CHECKS
#define BIMO_CHECK_EXPENSIVE(condition) BIMO_CHECK(condition)
#else
#define BIMO_CHECK_EXPENSIVE(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
