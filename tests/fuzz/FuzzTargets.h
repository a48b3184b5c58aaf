#pragma once
// One function per loader that reads bytes a resource file supplies. Each is
// called by its libFuzzer entry (entry/, built with clang) and by the corpus
// replay test (built with the project's compiler under its sanitizers), so
// what the fuzzer found keeps being checked by `make test`.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

namespace bimo::fuzz {

using Target = void (*)(std::span<const std::uint8_t> input);

struct NamedTarget {
    std::string_view name;  // also the folder of its corpus and its dictionary
    Target run;
};

// How a test names a target in its output.
inline void PrintTo(const NamedTarget& target, std::ostream* out) { *out << target.name; }

// Every target, in a fixed order.
std::span<const NamedTarget> targets();
// The target called `name`, or null.
Target targetNamed(std::string_view name);

}  // namespace bimo::fuzz
