#pragma once
// A resource tree with holes: the real files from disk, except the ones a
// test wants missing, to see how a screen copes with what it cannot load.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"

namespace screens_test {

// The resource tree from disk, except the files named, which are not there.
inline engine::FileSource diskWithout(std::set<std::string> hidden) {
    const std::string root = BIMO_RESOURCE_DIR;
    auto isHidden = [root, hidden](const std::string& path) {
        for (const std::string& name : hidden) {
            if (path == root + "/" + name) return true;
        }
        return false;
    };
    engine::FileSource source;
    source.isFile = [isHidden](const std::string& path) {
        return !isHidden(path) && std::filesystem::is_regular_file(path);
    };
    source.read = [isHidden](const std::string& path, std::size_t maxBytes,
                             std::vector<std::uint8_t>& out, std::string& error) {
        std::ifstream in(path, std::ios::binary);
        if (isHidden(path) || !in) {
            error = "not found";
            return false;
        }
        out.assign(std::istreambuf_iterator<char>(in), {});
        if (out.size() > maxBytes) {
            error = "too large";
            return false;
        }
        return true;
    };
    return source;
}

}  // namespace screens_test
