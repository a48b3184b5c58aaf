#pragma once
// Every file the engine reads goes through here, so hosts decide where
// resources live (a folder on disk, the web page's package).
//
// Names are relative resource paths ("MainGame/matts.png"). A name is looked
// up in each search path in order ("ipadHD" first on the iPad profile), then
// under the resource root. Absolute names and names that would leave the
// root ("../x", "a/../../x") are refused, and so is a file on the disk that,
// its links followed, lies outside the root.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/LoadLimits.h"

namespace engine {

// Where bytes come from. The default is the local disk; the web host can
// serve its package instead. Both functions take full paths as fullPath()
// builds them (root + "/" + search path + "/" + name).
struct FileSource {
    std::function<bool(const std::string& fullPath)> isFile;
    // Fills `out`; false with `error` describing the fault. Never reads more
    // than `maxBytes` (files that are larger fail).
    std::function<bool(const std::string& fullPath, std::size_t maxBytes,
                       std::vector<std::uint8_t>& out, std::string& error)>
        read;
};

class FileUtils {
public:
    static FileUtils& instance();

    void setResourceRoot(std::string directory);
    const std::string& resourceRoot() const { return root_; }
    // Folders relative to the root, tried in order before the root itself.
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Replaces disk access; a source with empty functions restores the disk.
    void setFileSource(FileSource source);

    // The full path of an existing file, or "" with `error` set (refused
    // name, or not found in any search path nor under the root).
    std::string fullPath(std::string_view name, std::string* error = nullptr) const;
    bool exists(std::string_view name) const { return !fullPath(name).empty(); }

    // Reads a whole file of at most kMaxFileBytes. False with `error` naming
    // the file and the fault.
    bool readBytes(std::string_view name, std::vector<std::uint8_t>& out, std::string& error) const;
    bool readText(std::string_view name, std::string& out, std::string& error) const;
    // The fault of a read error ("'name': fault" → "fault"), for callers
    // whose own error line names the file already.
    static std::string faultOf(const std::string& error);

    // The name with "." and "a/.." folded away ("a/./b/../c" -> "a/c"), or ""
    // with `error` set when it is empty, absolute or climbs out of the root.
    static std::string normalize(std::string_view name, std::string* error = nullptr);
    // `relative` taken from the folder of the resource `base` ("maps/a.tmx" +
    // "../t.tsx" -> "t.tsx"), normalised; "" with `error` when refused.
    static std::string resolveRelative(std::string_view base, std::string_view relative,
                                       std::string* error = nullptr);

private:
    // Whether the disk file at `path` is a regular file inside the root once
    // its links are followed; `leaves` is set for one that lies outside.
    bool diskFileInsideRoot(const std::string& path, bool& leaves) const;

    std::string root_;
    std::vector<std::string> searchPaths_;
    FileSource source_;
};

}  // namespace engine
