/*
 * Parses one JSON file, turning the parser's own exceptions into runtime_error so that callers see
 * one type with the path in front.
 */
#include "common/JsonFile.h"

#include <fstream>
#include <stdexcept>

namespace assetgen {

nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    try {
        return nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

}  // namespace assetgen
