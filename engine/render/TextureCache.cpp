#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageCodec.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (Texture* known = textureForKey(path)) return known;
    std::vector<std::uint8_t> bytes;
    std::string error;
    Image image;
    if (!FileUtils::instance().readBytes(path, bytes, error) || !decodeImage(bytes, image, error)) {
        if (reportedFailures_.insert(path).second) {
            log::error("TEXTURE", "cannot load '" + path + "': " + error);
        }
        return nullptr;
    }
    return addImage(std::move(image), path);
}

Texture* TextureCache::addImage(Image image, const std::string& key) {
    Texture* texture = Texture::create(std::move(image), key);
    textures_[key] = texture;
    reportedFailures_.erase(key);
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& key) const {
    const auto found = textures_.find(key);
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() <= 1; });
}

}  // namespace engine
