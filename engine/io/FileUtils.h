#pragma once
// Every file the engine reads goes through here, so hosts decide where
// resources live (a folder on disk, the web page's package).
//
// Names are relative resource paths ("MainGame/matts.png"). A name is looked
// up in each search path in order ("ipadHD" first on the iPad profile), then
// under the resource root. Absolute names and names that would leave the
// root ("../x", "a/../../x") are refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    static FileUtils& instance();

    void setResourceRoot(std::string directory);
    const std::string& resourceRoot() const { return root_; }
    // Folders relative to the root, tried in order before the root itself.
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The full path of an existing file, or "" with `error` set (refused
    // name, or not found in any search path nor under the root).
    std::string fullPath(std::string_view name, std::string* error = nullptr) const;
    bool exists(std::string_view name) const { return !fullPath(name).empty(); }

    // Reads a whole file. False with `error` naming the file and the fault.
    bool readBytes(std::string_view name, std::vector<std::uint8_t>& out, std::string& error) const;
    bool readText(std::string_view name, std::string& out, std::string& error) const;

private:
    std::string root_;
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
