#pragma once
// Files for the tests of the resource generator: the tree it wrote, the
// repository it reads, the program itself and its pictures. Header-only
// because every test folder is its own executable and these read that
// folder's compile definitions.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/ImageCodec.h"

namespace asset_files {

inline std::filesystem::path resourceDir() { return BIMO_RESOURCE_DIR; }

inline std::filesystem::path repositoryDir() { return BIMO_SOURCE_DIR; }

// build/<dir>/tools/assetgen/assetgen beside this test's build folder.
inline std::filesystem::path assetgenProgram() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    // The tests are built in <build>/tests/.
    return self.parent_path().parent_path() / "tools/assetgen/assetgen";
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below `root` by its relative path, with its bytes.
inline std::map<std::string, std::string> treeContents(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = readText(entry.path());
    return files;
}

// Decodes a PNG (premultiplied RGBA); false when missing or broken.
inline bool loadPicture(const std::filesystem::path& file, engine::Image& out) {
    const std::string bytes = readText(file);
    if (bytes.empty()) return false;
    std::string error;
    return engine::decodeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), out, error);
}

inline int alphaAt(const engine::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.row(y)[4 * x + 3];
}

}  // namespace asset_files
