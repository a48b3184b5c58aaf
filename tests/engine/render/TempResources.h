/*
 * Points the process-wide FileUtils at a fresh temporary directory for the lifetime of one object,
 * then restores the earlier root and search paths and deletes the directory. Nested objects have
 * to end in reverse order, since each restores what it found.
 */
#pragma once
// A throw-away resource root for loader tests: files written here are found
// by FileUtils under their relative names.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"

namespace engine::testing {

class TempResources {
public:
    TempResources() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bimo-render-XXXXXX").string();
        // mkdtemp fills in the X characters of pattern in place, so on success pattern is the new
        // directory's path; on failure the root stays empty and the destructor deletes nothing.
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
        previousRoot_ = FileUtils::instance().resourceRoot();
        previousSearchPaths_ = FileUtils::instance().searchPaths();
        FileUtils::instance().setResourceRoot(root_);
        FileUtils::instance().setSearchPaths({});
    }
    ~TempResources() {
        FileUtils::instance().setResourceRoot(previousRoot_);
        FileUtils::instance().setSearchPaths(previousSearchPaths_);
        // Passing an error code keeps remove_all from throwing file system errors out of the
        // destructor.
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;

    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path path = std::filesystem::path(root_) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const {
        write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    std::string root_;
    std::string previousRoot_;
    std::vector<std::string> previousSearchPaths_;
};

}  // namespace engine::testing
