#pragma once
// Base64 as property lists and tile maps store binary data. Whitespace
// between groups is skipped (both formats wrap lines).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// False on a character outside the alphabet or a bad length or padding.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out, std::string& error);
std::string encodeBase64(const std::vector<std::uint8_t>& bytes);

}  // namespace engine
