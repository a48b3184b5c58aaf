/*
 * Turns resource paths and keys into shared textures with as little reading and decoding as it
 * can. A load tries the textures held, then the remembered failures, then reads the file, whose
 * bytes decide whether pixels still shown elsewhere or prepared ahead can stand in for a decode.
 * prepareStep does the preparing in small pieces, and a load finishes what is left of one. A
 * texture made from a file keeps that file's bytes beside it, which removeAllTextures leaves
 * behind for a later comparison.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageCodec.h"

namespace engine {

// A picture on its way: its file, then its decoding, then the examination
// of its rows, each a piece at a time.
struct TextureCache::Preparation {
    bool read = false;
    Bytes source;
    std::unique_ptr<ImageDecoding> decoding;
    std::optional<Texture::PixelsBuilder> builder;
    std::shared_ptr<const Texture::Pixels> pixels;
    // A failed entry stays in the map, so prepareStep passes over it instead of reading the file
    // again each time.
    bool failed = false;
};

namespace {

// Rows examined in one piece: about a megabyte of texels.
int examinedRowsPerPiece(int width) { return std::max(1, (1 << 18) / std::max(1, width)); }

// The file to put right when a search path supplied it in place of the
// root's ("ipadHD/comFiles/quanBg.png" for "comFiles/quanBg.png"), else "".
std::string searchPathFile(const std::string& name) {
    const FileUtils& files = FileUtils::instance();
    const std::string full = files.fullPath(name);
    // The slash keeps a root of "/res" from matching "/resources/a.png". A file outside the root
    // is named by its full path.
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
    // revive and takePrepared move the bytes out only when they succeed, so the branches after
    // them still find the whole file.
    if (!FileUtils::instance().readBytes(path, bytes, fault)) {
        fault = FileUtils::faultOf(fault);
        prepared_.erase(path);
    } else if (Texture* revived = revive(path, bytes)) {
        return revived;
    } else if (Texture* prepared = takePrepared(path, bytes)) {
        return prepared;
    } else if (decodeImage(bytes, image, fault)) {
        return addLoaded(Texture::create(std::move(image), path), path, bytes);
    }
    if (const std::string file = searchPathFile(path); !file.empty()) {
        fault = "'" + file + "': " + fault;
    }
    // removeAllTextures clears failedPaths_ but not reportedFailures_: a path that fails again
    // after it has been read again, yet is not reported twice.
    failedPaths_[path] = fault;
    firstFailure = reportedFailures_.insert(path).second;
    return nullptr;
}

Texture* TextureCache::revive(const std::string& path, Bytes& bytes) {
    const auto found = departed_.find(path);
    if (found == departed_.end()) return nullptr;
    std::shared_ptr<const Texture::Pixels> pixels = found->second.pixels.lock();
    // Compared before the erase, which destroys the stored bytes. The entry is used up whether
    // they match or not.
    const bool same = pixels && found->second.source == bytes;
    departed_.erase(found);
    return same ? addLoaded(Texture::create(std::move(pixels), path), path, bytes) : nullptr;
}

Texture* TextureCache::takePrepared(const std::string& path, Bytes& bytes) {
    const auto found = prepared_.find(path);
    if (found == prepared_.end()) return nullptr;
    // Taken out of the map first, so a stale or failed preparation is gone too, and load goes on
    // to decode the bytes itself.
    std::unique_ptr<Preparation> preparation = std::move(found->second);
    prepared_.erase(found);
    if (preparation->failed || !preparation->read || preparation->source != bytes) return nullptr;
    while (!preparation->pixels) {
        if (!prepareMore(*preparation, path)) return nullptr;
    }
    return addLoaded(Texture::create(std::move(preparation->pixels), path), path, bytes);
}

void TextureCache::expect(const std::vector<std::string>& paths) {
    if (paths == expected_) return;
    std::erase_if(prepared_, [&paths](const auto& entry) {
        return std::find(paths.begin(), paths.end(), entry.first) == paths.end();
    });
    expected_ = paths;
}

bool TextureCache::prepareStep() {
    for (const std::string& path : expected_) {
        if (textures_.count(path)) continue;
        std::unique_ptr<Preparation>& preparation = prepared_[path];
        if (!preparation) preparation = std::make_unique<Preparation>();
        if (preparation->pixels || preparation->failed) continue;
        if (!prepareMore(*preparation, path)) {
            *preparation = {};
            preparation->failed = true;
        }
        return true;
    }
    return false;
}

bool TextureCache::isPrepared(const std::string& path) const {
    const auto found = prepared_.find(path);
    return found != prepared_.end() && found->second->pixels;
}

void TextureCache::retryFailedPreparations() {
    std::erase_if(prepared_, [](const auto& entry) { return entry.second->failed; });
}

// The fields set so far choose the stage: no file read yet, a decoder in place, or else a builder.
// Once pixels is set neither decoder nor builder is left, so callers must check it before calling
// again.
bool TextureCache::prepareMore(Preparation& preparation, const std::string& path) {
    std::string fault;
    if (!preparation.read) {
        if (!FileUtils::instance().readBytes(path, preparation.source, fault)) return false;
        preparation.read = true;
        preparation.decoding = std::make_unique<ImageDecoding>(preparation.source);
        return true;
    }
    if (preparation.decoding) {
        if (!preparation.decoding->step(fault)) return false;
        if (preparation.decoding->done()) {
            preparation.builder.emplace(preparation.decoding->take());
            preparation.decoding.reset();
        }
        return true;
    }
    if (preparation.builder->examine(examinedRowsPerPiece(preparation.builder->width()))) {
        preparation.pixels = preparation.builder->take();
        preparation.builder.reset();
    }
    return true;
}

Texture* TextureCache::addLoaded(Texture* texture, const std::string& path, Bytes& bytes) {
    // registerTexture erases the source stored under the path, so the new bytes must go in after
    // it.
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
    // Bytes left from an earlier load of this key would otherwise pass for the new picture's
    // source in removeAllTextures.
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
        // A source is stored only after its texture and erased with it, so at() finds one for each
        // path. A count above one means something besides the cache holds the texture; its pixels
        // are then remembered weakly, which does not keep them alive.
        const Texture* texture = textures_.at(path).get();
        if (texture->referenceCount() > 1) departed_[path] = {texture->pixels(), std::move(source)};
    }
    sources_.clear();
    textures_.clear();
    failedPaths_.clear();
    std::erase_if(departed_, [](const auto& entry) { return entry.second.pixels.expired(); });
}

void TextureCache::removeUnusedTextures() {
    // A count of one is the cache's own reference. An expected path dropped here is prepared
    // afresh by later calls of prepareStep.
    std::erase_if(textures_, [this](const auto& entry) {
        if (entry.second->referenceCount() > 1) return false;
        sources_.erase(entry.first);
        return true;
    });
}

}  // namespace engine
