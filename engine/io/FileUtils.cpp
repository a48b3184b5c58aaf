/*
 * Turns resource names into paths below a resource root and reads those files, from the disk or
 * from a host's source. A name is normalized first, which refuses absolute names and names that
 * climb out; fullPath then tries it under each search path in order and under the root last, and
 * readBytes loads the first hit. Every lookup reads the root, search paths and source afresh, so
 * they must be set before the lookups that need them. Reasons for failure pass up as short texts,
 * to which readBytes adds the quoted name.
 */
#include "engine/io/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

bool diskIsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool diskRead(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
              std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        error = "cannot open";
        return false;
    }
    struct stat info {};
    // Asks about the opened file rather than the path, so type and size belong to the very file
    // being read.
    if (::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes >> 20) + " MB";
        return false;
    }
    out.resize(static_cast<std::size_t>(info.st_size));
    // An empty file succeeds without a read; one that shrank since fstat comes up short and fails.
    if (!out.empty() && std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
        error = "read failed";
        out.clear();
        return false;
    }
    return true;
}

// `path` with every link and dot folded away, or "" when it does not exist.
std::string realPath(const std::string& path) {
    // Given null, realpath allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr),
                                                          &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool isUnder(const std::string& path, const std::string& folder) {
    // The separator test keeps "/data/res2" from counting as under "/data/res". `folder` must not
    // be empty, since back() is read.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (folder.back() == '/' || path[folder.size()] == '/');
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setResourceRoot(std::string directory) { root_ = std::move(directory); }

void FileUtils::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

void FileUtils::setFileSource(FileSource source) { source_ = std::move(source); }

std::string FileUtils::normalize(std::string_view name, std::string* error) {
    auto refuse = [&](const char* why) {
        if (error) *error = why;
        return std::string();
    };
    if (name.empty()) return refuse("empty name");
    if (name.front() == '/' || name.front() == '\\') return refuse("absolute path refused");
    if (name.size() >= 2 && name[1] == ':') return refuse("absolute path refused");
    if (name.find('\\') != std::string_view::npos) return refuse("backslash in name refused");
    // c_str() would end at the NUL and name another file than the one checked.
    if (name.find('\0') != std::string_view::npos) return refuse("NUL in name refused");

    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Empty parts and "." drop out and ".." removes the part before it: "a//b/./../c/" becomes
    // "a/c".
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return refuse("path leaves the resource root");
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Names such as "." or "a/.." fold to the root itself, which is no file.
    if (parts.empty()) return refuse("empty name");
    std::string result;
    for (std::string_view part : parts) {
        if (!result.empty()) result += '/';
        result += part;
    }
    return result;
}

std::string FileUtils::resolveRelative(std::string_view base, std::string_view relative,
                                       std::string* error) {
    // Must be refused before joining: behind the base's folder the leading slash would pass as an
    // empty part.
    if (!relative.empty() && relative.front() == '/') {
        if (error) *error = "absolute path refused";
        return {};
    }
    const std::size_t slash = base.rfind('/');
    if (slash == std::string_view::npos) return normalize(relative, error);
    // Keeps the base's folder: "maps/one/a.tmx" with "../t.png" gives "maps/one/../t.png", then
    // "maps/t.png".
    std::string combined(base.substr(0, slash + 1));
    combined += relative;
    return normalize(combined, error);
}

bool FileUtils::diskFileInsideRoot(const std::string& path, bool& leaves) const {
    if (!diskIsFile(path)) return false;
    // The names were checked before; a link inside the tree can still lead
    // anywhere on the disk.
    const std::string root = realPath(root_.empty() ? "." : root_);
    // Both sides are resolved, so a root that is itself reached through a link still matches.
    if (!root.empty() && isUnder(realPath(path), root)) return true;
    // Only ever set, never cleared, so the caller can still report it after trying further
    // folders.
    leaves = true;
    return false;
}

std::string FileUtils::fullPath(std::string_view name, std::string* error) const {
    const std::string clean = normalize(name, error);
    if (clean.empty()) return {};
    bool leaves = false;
    const auto isFile = [&](const std::string& path) {
        // With a host's isFile the disk is not consulted and no links are followed here.
        return source_.isFile ? source_.isFile(path) : diskFileInsideRoot(path, leaves);
    };
    for (const std::string& folder : searchPaths_) {
        const std::string cleanFolder = normalize(folder);
        // A search path that does not normalize is skipped silently; "" and "." land here too, and
        // the root is tried below anyway.
        if (cleanFolder.empty()) continue;
        std::string candidate = joinPath(joinPath(root_, cleanFolder), clean);
        if (isFile(candidate)) return candidate;
    }
    std::string candidate = joinPath(root_, clean);
    if (isFile(candidate)) return candidate;
    if (error) *error = leaves ? "a link leads out of the resource root" : "not found";
    return {};
}

bool FileUtils::readBytes(std::string_view name, std::vector<std::uint8_t>& out,
                          std::string& error) const {
    out.clear();
    std::string why;
    const std::string path = fullPath(name, &why);
    if (!path.empty()) {
        // Chosen apart from isFile: a source that sets only one of the two gets the disk for the
        // other.
        const auto read = source_.read ? source_.read : diskRead;
        const bool ok = read(path, kMaxFileBytes, out, why);
        if (ok && out.size() <= kMaxFileBytes) return true;
        // A host's source is held to the same cap as the disk.
        if (ok) why = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        out.clear();
    }
    // Built from a filled quote by appending: GCC 12 takes copying a short
    // literal to the front of a string for an overlapping copy (-Wrestrict).
    error.assign(1, '\'').append(name).append("': ").append(why);
    return false;
}

std::string FileUtils::faultOf(const std::string& error) {
    // Undoes the prefix of readBytes: "'a.png': not found" gives "not found", and text of another
    // form comes back whole.
    const std::size_t colon = error.find("': ");
    if (!error.starts_with('\'') || colon == std::string::npos) return error;
    return error.substr(colon + 3);
}

bool FileUtils::readText(std::string_view name, std::string& out, std::string& error) const {
    std::vector<std::uint8_t> bytes;
    // On failure `out` keeps its old text, unlike in readBytes, which clears it.
    if (!readBytes(name, bytes, error)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace engine
