#pragma once
// The generator is a set of independent generators, each writing its part of
// the resource tree. A generator registers itself with a static Registration
// in its own file, so adding one never touches another's code.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Context {
    std::filesystem::path out;         // the resource root being written
    std::filesystem::path source;      // the repository (content/, tools/assetgen/node_modules)
    std::filesystem::path contentDir;  // another content/ folder, if set (a list being tried)
    std::filesystem::path content() const {
        return contentDir.empty() ? source / "content" : contentDir;
    }
    std::filesystem::path nodeModules() const { return source / "tools/assetgen/node_modules"; }
};

struct Generator {
    std::string name;
    std::function<void(const Context&)> run;  // throws std::runtime_error on failure
};

std::vector<Generator>& registry();

struct Registration {
    Registration(std::string name, std::function<void(const Context&)> run) {
        registry().push_back({std::move(name), std::move(run)});
    }
};

}  // namespace assetgen
