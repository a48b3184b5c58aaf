#pragma once
// Textures by resource path or key. The cache holds one reference to each;
// a texture still shown by a sprite outlives its removal from the cache.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // Loads a picture by resource path once (PNG or JPEG, through FileUtils).
    // Null when it cannot be loaded: one error line naming the path and the
    // fault is written the first time a path fails.
    Texture* addImage(const std::string& path);
    // Registers an image under a key (render-to-texture read-back); replaces
    // an earlier texture of the same key.
    Texture* addImage(Image image, const std::string& key);
    Texture* textureForKey(const std::string& key) const;
    void removeAllTextures();
    // Drops the textures that only the cache still references.
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> reportedFailures_;
};

}  // namespace engine
