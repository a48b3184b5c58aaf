// The libFuzzer entry of one target; BIMO_FUZZ_TARGET names it at build time.
#include <cstdlib>

#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bimo::fuzz::Target target = bimo::fuzz::targetNamed(BIMO_FUZZ_TARGET);
    if (!target) std::abort();
    target({data, size});
    return 0;
}
