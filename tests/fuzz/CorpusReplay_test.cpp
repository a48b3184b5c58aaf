// Every committed fuzz input (the crafted traps and what the fuzzer found)
// fed once more to its loader under this build's sanitizers: a fault that
// was fixed stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"

// The fuzzer stops at any single allocation over 192 MB (-malloc_limit_mb);
// the replay holds the loaders to the same, so a find such as a tileset
// given millions of slots by a stray tile id stays found.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=192"; }

namespace bimo::fuzz {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(BIMO_TEST_DATA_DIR) / "corpus";

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplay : public testing::TestWithParam<NamedTarget> {};

TEST_P(CorpusReplay, EveryInputIsRefusedOrReadWithoutFault) {
    const std::filesystem::path folder = kCorpus / std::string(GetParam().name);
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<std::uint8_t> bytes = readFile(entry.path());
        GetParam().run(bytes);
        ++inputs;
    }
    EXPECT_GE(inputs, 3) << "each loader keeps a few traps in its corpus";
}

// A loader must also survive every prefix of its inputs: the truncations a
// half-copied resource file makes.
TEST_P(CorpusReplay, TruncatedInputsAreRefusedWithoutFault) {
    const std::filesystem::path folder = kCorpus / std::string(GetParam().name);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::vector<std::uint8_t> bytes = readFile(entry.path());
        if (bytes.size() > 4096) continue;
        SCOPED_TRACE(entry.path().filename().string());
        for (std::size_t length = 0; length < bytes.size(); length += 1 + bytes.size() / 64)
            GetParam().run(std::span(bytes).first(length));
    }
}

INSTANTIATE_TEST_SUITE_P(Loaders, CorpusReplay,
                         testing::ValuesIn(targets().begin(), targets().end()),
                         [](const testing::TestParamInfo<NamedTarget>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace bimo::fuzz
