#pragma once
// Resource trees that are the disk with a few files moved: the real files,
// except the ones a test wants missing, replaced by others or served from a
// test folder's data, to see how a screen copes with what it cannot load.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"

namespace screens_test {

// The disk as `resolve` maps it: each path reads as the file `resolve`
// names for it, and an empty name means there is no such file.
inline engine::FileSource redirectedDisk(std::function<std::string(const std::string&)> resolve) {
    engine::FileSource source;
    source.isFile = [resolve](const std::string& path) {
        const std::string real = resolve(path);
        return !real.empty() && std::filesystem::is_regular_file(real);
    };
    source.read = [resolve](const std::string& path, std::size_t maxBytes,
                            std::vector<std::uint8_t>& out, std::string& error) {
        const std::string real = resolve(path);
        std::ifstream in(real, std::ios::binary);
        if (real.empty() || !in) {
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

// The resource tree from disk, except that the `hidden` names are not there
// and each `standIns` name reads as the file it is mapped to.
inline engine::FileSource diskWithout(std::set<std::string> hidden,
                                      std::map<std::string, std::string> standIns = {}) {
    const std::string root = std::string(BIMO_RESOURCE_DIR) + "/";
    return redirectedDisk([root, hidden, standIns](const std::string& path) -> std::string {
        if (path.rfind(root, 0) != 0) return path;
        const std::string name = path.substr(root.size());
        if (hidden.count(name)) return {};
        const auto standIn = standIns.find(name);
        return standIn == standIns.end() ? path : root + standIn->second;
    });
}

}  // namespace screens_test
