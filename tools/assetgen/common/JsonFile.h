#pragma once
// The authored inputs are JSON files; a fault in one names the file.
#include <filesystem>
#include <nlohmann/json.hpp>

namespace assetgen {

// Throws std::runtime_error, "cannot read FILE" or "FILE: what is wrong",
// when the file is missing or is not JSON.
nlohmann::json readJson(const std::filesystem::path& file);

}  // namespace assetgen
