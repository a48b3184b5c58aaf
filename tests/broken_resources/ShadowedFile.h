#pragma once
// The generated resource tree as it is on disk, except for one file (or one
// folder's files), missing or cut short: what a half-finished copy onto a
// device leaves; or one file rewritten, whole but wrong. The tree itself is
// never touched; the engine reads through this source.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"

namespace broken {

enum class Fault { Removed, Truncated };

inline const char* faultName(Fault fault) {
    return fault == Fault::Removed ? "removed" : "truncated";
}

// The file at `path`, whole; false with `error` as the disk source words it.
inline bool readWhole(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                      std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open";
        return false;
    }
    in.seekg(0, std::ios::end);
    out.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (out.size() > maxBytes) {
        error = "too large";
        return false;
    }
    return true;
}

// The resource name of a full path under the tree.
inline std::string resourceName(const std::string& path) {
    const std::string root = std::string(BIMO_RESOURCE_DIR) + "/";
    return path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
}

// `isBroken` picks the broken files by resource name ("MainGame/fire.png",
// "ipadHD/comFiles/quanBg.png"); every other file reads from the root as
// usual. A truncated file keeps its first half.
inline engine::FileSource shadowing(std::function<bool(const std::string& name)> isBroken,
                                    Fault fault) {
    engine::FileSource source;
    source.isFile = [=](const std::string& path) {
        if (fault == Fault::Removed && isBroken(resourceName(path))) return false;
        return std::filesystem::is_regular_file(path);
    };
    source.read = [=](const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                      std::string& error) {
        if (!readWhole(path, maxBytes, out, error)) return false;
        if (fault == Fault::Truncated && isBroken(resourceName(path))) out.resize(out.size() / 2);
        return true;
    };
    return source;
}

// Every file as it is, except `name`, whose bytes `rewrite` changes: a file
// that is whole and reads, but says something wrong.
inline engine::FileSource rewriting(std::string name,
                                    std::function<void(std::vector<std::uint8_t>&)> rewrite) {
    engine::FileSource source;
    source.isFile = [](const std::string& path) { return std::filesystem::is_regular_file(path); };
    source.read = [=](const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                      std::string& error) {
        if (!readWhole(path, maxBytes, out, error)) return false;
        if (resourceName(path) == name) rewrite(out);
        return true;
    };
    return source;
}

}  // namespace broken
