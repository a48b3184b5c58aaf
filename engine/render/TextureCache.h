#pragma once
// Textures by resource path or key. The cache holds one reference to each;
// a texture still shown by a sprite outlives its removal from the cache.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // Loads a picture by resource path once (PNG or JPEG, through FileUtils).
    // Null when it cannot be loaded: one error line naming the path and the
    // fault is written the first time a path fails (and the file a search
    // path supplied, when the broken one is that). A failed path is not
    // read again until the cache is emptied (removeAllTextures), so a
    // missing picture on a screen costs one read, not one per sprite.
    Texture* addImage(const std::string& path);
    // The same, for a loader that reports the failure in its own line (an
    // atlas names its texture): null with `fault` set ("not found"), and the
    // path then counts as reported, so no later request logs it either.
    Texture* addImage(const std::string& path, std::string& fault);
    // Registers an image under a key (render-to-texture read-back); replaces
    // an earlier texture of the same key.
    Texture* addImage(Image image, const std::string& key);
    Texture* textureForKey(const std::string& key) const;
    // Drops every texture and forgets which paths failed (a file may have
    // been put right since); a path's error line is still written only once.
    // A picture still shown stays known: loading its path again, while its
    // file holds the same bytes, makes a fresh texture of the same pixels
    // without decoding them again.
    void removeAllTextures();
    // Drops the textures that only the cache still references.
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }

    // The pictures the next screen is expected to load, in the order to
    // prepare them. Replaces the list before and drops what was prepared
    // for a path no longer on it; removeAllTextures keeps both.
    void expect(const std::vector<std::string>& paths);
    // Does one piece of preparing the expected pictures: reading a file, or
    // about a millisecond of decoding. False when nothing is left to do.
    // The next load of a prepared path takes the picture only while the
    // file holds the bytes it was prepared from (and finishes one still in
    // the making); otherwise the load reads, decodes or fails as it would
    // have without it. A preparation that fails is dropped without a word.
    bool prepareStep();
    // Whether a picture for `path` waits, prepared in full, for its load.
    bool isPrepared(const std::string& path) const;
    // Files may have arrived since a preparation failed (the web page fetches
    // a screen's files after it starts): the failed ones are tried again.
    void retryFailedPreparations();

private:
    using Bytes = std::vector<std::uint8_t>;
    Texture* load(const std::string& path, std::string& fault, bool& firstFailure);
    Texture* revive(const std::string& path, Bytes& bytes);
    Texture* addLoaded(Texture* texture, const std::string& path, Bytes& bytes);
    Texture* registerTexture(Texture* texture, const std::string& key);
    struct Preparation;
    Texture* takePrepared(const std::string& path, Bytes& bytes);
    // False when the preparation failed.
    bool prepareMore(Preparation& preparation, const std::string& path);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    // The file each texture loaded from a path was decoded from.
    std::unordered_map<std::string, Bytes> sources_;
    // Pictures dropped from the cache that a sprite may still show, by path.
    struct Departed {
        std::weak_ptr<const Texture::Pixels> pixels;
        Bytes source;
    };
    std::unordered_map<std::string, Departed> departed_;
    // Pictures decoded ahead of their load, by path, in the order expected.
    std::vector<std::string> expected_;
    std::unordered_map<std::string, std::unique_ptr<Preparation>> prepared_;
    // Path to fault, until the cache is emptied.
    std::unordered_map<std::string, std::string> failedPaths_;
    // For the life of the process: a screen reloads its pictures each time it
    // opens, and the log says once what is wrong with a file.
    std::unordered_set<std::string> reportedFailures_;
};

}  // namespace engine
