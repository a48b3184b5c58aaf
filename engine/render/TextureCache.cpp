#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageCodec.h"

namespace engine {

namespace {

// The file to put right when a search path supplied it in place of the
// root's ("ipadHD/comFiles/quanBg.png" for "comFiles/quanBg.png"), else "".
std::string searchPathFile(const std::string& name) {
    const FileUtils& files = FileUtils::instance();
    const std::string full = files.fullPath(name);
    const std::string root = files.resourceRoot().empty() ? "" : files.resourceRoot() + "/";
    const std::string relative = full.starts_with(root) ? full.substr(root.size()) : full;
    return full.empty() || relative == FileUtils::normalize(name) ? "" : relative;
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::load(const std::string& path, std::string& fault, bool& firstFailure) {
    firstFailure = false;
    if (Texture* known = textureForKey(path)) return known;
    if (const auto failed = failedPaths_.find(path); failed != failedPaths_.end()) {
        fault = failed->second;
        return nullptr;
    }
    Bytes bytes;
    Image image;
    if (!FileUtils::instance().readBytes(path, bytes, fault)) {
        fault = FileUtils::faultOf(fault);
    } else if (Texture* revived = revive(path, bytes)) {
        return revived;
    } else if (decodeImage(bytes, image, fault)) {
        return addLoaded(Texture::create(std::move(image), path), path, bytes);
    }
    if (const std::string file = searchPathFile(path); !file.empty()) {
        fault = "'" + file + "': " + fault;
    }
    failedPaths_[path] = fault;
    firstFailure = reportedFailures_.insert(path).second;
    return nullptr;
}

Texture* TextureCache::revive(const std::string& path, Bytes& bytes) {
    const auto found = departed_.find(path);
    if (found == departed_.end()) return nullptr;
    std::shared_ptr<const Texture::Pixels> pixels = found->second.pixels.lock();
    const bool same = pixels && found->second.source == bytes;
    departed_.erase(found);
    return same ? addLoaded(Texture::create(std::move(pixels), path), path, bytes) : nullptr;
}

Texture* TextureCache::addLoaded(Texture* texture, const std::string& path, Bytes& bytes) {
    registerTexture(texture, path);
    sources_[path] = std::move(bytes);
    return texture;
}

Texture* TextureCache::addImage(const std::string& path) {
    std::string fault;
    bool firstFailure = false;
    Texture* texture = load(path, fault, firstFailure);
    if (firstFailure) log::error("TEXTURE", "cannot load '" + path + "': " + fault);
    return texture;
}

Texture* TextureCache::addImage(const std::string& path, std::string& fault) {
    bool firstFailure = false;
    return load(path, fault, firstFailure);
}

Texture* TextureCache::addImage(Image image, const std::string& key) {
    return registerTexture(Texture::create(std::move(image), key), key);
}

Texture* TextureCache::registerTexture(Texture* texture, const std::string& key) {
    textures_[key] = texture;
    sources_.erase(key);
    failedPaths_.erase(key);
    reportedFailures_.erase(key);
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& key) const {
    const auto found = textures_.find(key);
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeAllTextures() {
    for (auto& [path, source] : sources_) {
        const Texture* texture = textures_.at(path).get();
        if (texture->referenceCount() > 1) departed_[path] = {texture->pixels(), std::move(source)};
    }
    sources_.clear();
    textures_.clear();
    failedPaths_.clear();
    std::erase_if(departed_, [](const auto& entry) { return entry.second.pixels.expired(); });
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [this](const auto& entry) {
        if (entry.second->referenceCount() > 1) return false;
        sources_.erase(entry.first);
        return true;
    });
}

}  // namespace engine
