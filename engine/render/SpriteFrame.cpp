#include "engine/render/SpriteFrame.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Atlas numbers are written as "{x,y}" or "{{x,y},{w,h}}"; braces and spaces
// are only decoration, so the numbers are read in order.
int readNumbers(const std::string& text, float* values, int count) {
    int found = 0;
    const char* p = text.c_str();
    while (*p && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            values[found] = std::strtof(p, &end);
            // A number too large for a float reads as infinite: not a number here.
            if (end == p || !std::isfinite(values[found])) return found;
            ++found;
            p = end;
        } else {
            ++p;
        }
    }
    return found;
}

const PlistValue* findEither(const PlistValue& dict, const char* key, const char* otherKey) {
    const PlistValue* value = dict.find(key);
    return value ? value : dict.find(otherKey);
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string textureNameFor(const std::string& plistPath, const PlistValue& root) {
    if (const PlistValue* meta = root.find("metadata")) {
        if (const PlistValue* name = findEither(*meta, "textureFileName", "realTextureFileName")) {
            if (!name->asString().empty()) return directoryOf(plistPath) + name->asString();
        }
    }
    const auto dot = plistPath.find_last_of('.');
    return (dot == std::string::npos ? plistPath : plistPath.substr(0, dot)) + ".png";
}

bool readFrame(const PlistValue& entry, Texture* texture, SpriteFrame*& frame) {
    float rect[4];
    const PlistValue* rectValue = findEither(entry, "frame", "textureRect");
    if (!rectValue || readNumbers(rectValue->asString(), rect, 4) != 4) return false;
    float offset[2] = {0, 0};
    if (const PlistValue* v = findEither(entry, "offset", "spriteOffset")) {
        readNumbers(v->asString(), offset, 2);
    }
    float source[2] = {rect[2], rect[3]};
    if (const PlistValue* v = findEither(entry, "sourceSize", "spriteSourceSize")) {
        if (readNumbers(v->asString(), source, 2) != 2) source[0] = rect[2], source[1] = rect[3];
    }
    const PlistValue* rotatedValue = findEither(entry, "rotated", "textureRotated");
    const bool rotated = rotatedValue && rotatedValue->boolean;
    // The frame must lie inside its texture (a rotated one turned on its side),
    // and its untrimmed picture stay a picture's size: the compositor's
    // fixed-point spans are not made for the sizes a broken atlas can claim.
    const float across = rotated ? rect[3] : rect[2], down = rotated ? rect[2] : rect[3];
    constexpr float kMaxSide = 16384;
    if (!(rect[0] >= 0 && rect[1] >= 0 && across >= 0 && down >= 0 &&
          rect[0] + across <= texture->width() && rect[1] + down <= texture->height() &&
          std::fabs(source[0]) <= kMaxSide && std::fabs(source[1]) <= kMaxSide &&
          std::fabs(offset[0]) <= kMaxSide && std::fabs(offset[1]) <= kMaxSide)) {
        return false;
    }
    frame = SpriteFrame::create(texture, {rect[0], rect[1], rect[2], rect[3]}, rotated,
                                {offset[0], offset[1]}, {source[0], source[1]});
    return true;
}

}  // namespace

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    if (texture) frame->name_ = texture->key();
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    const Size size = texture->contentSize();
    return create(texture, {0, 0, size.width, size.height}, false, {}, size);
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    if (const auto known = loadedAtlases_.find(plistPath); known != loadedAtlases_.end()) {
        return known->second;
    }
    PlistValue root;
    std::string error;
    // Remembered until the cache is emptied, so a broken atlas is read once a screen.
    auto fail = [&](const std::string& why) {
        loadedAtlases_[plistPath] = false;
        if (failedAtlases_.insert(plistPath).second)
            log::error("ATLAS", "cannot load '" + plistPath + "': " + why);
        return false;
    };
    if (!loadPropertyList(plistPath, root, error)) return fail(FileUtils::faultOf(error));
    const PlistValue* frames = root.find("frames");
    if (!frames || frames->type != PlistValue::Type::Dict) return fail("no frames dictionary");
    // This line is the texture's only one: it names both files and the fault.
    const std::string textureName = textureNameFor(plistPath, root);
    Texture* texture = TextureCache::instance().addImage(textureName, error);
    if (!texture) return fail("its texture '" + textureName + "': " + error);
    const std::string textureSize =
        std::to_string(texture->width()) + " x " + std::to_string(texture->height());
    // The size the atlas was cut from: a smaller picture (another file in
    // its place, an old copy) holds none of the frames where they were cut.
    float declared[2];
    const PlistValue* meta = root.find("metadata");
    const PlistValue* size = meta ? meta->find("size") : nullptr;
    if (size && readNumbers(size->asString(), declared, 2) == 2 &&
        (declared[0] > texture->width() || declared[1] > texture->height())) {
        return fail("its texture '" + textureName + "': " + textureSize +
                    " texels, smaller than the " + size->asString() + " it declares");
    }
    int outside = 0;
    std::string firstOutside;
    for (const auto& [name, entry] : frames->dict) {
        SpriteFrame* frame = nullptr;
        if (!readFrame(entry, texture, frame)) {
            if (outside++ == 0) firstOutside = name;
            continue;
        }
        addSpriteFrame(frame, name);
    }
    // One line for the atlas, naming its texture, however many frames miss.
    if (outside > 0) {
        log::warning("ATLAS", "'" + plistPath + "': " + std::to_string(outside) + " of its " +
                                  std::to_string(frames->dict.size()) +
                                  " frames have no rectangle inside its texture '" + textureName +
                                  "' (" + textureSize + " texels), first '" + firstOutside + "'");
    }
    loadedAtlases_[plistPath] = true;
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    const auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedAtlases_.clear();
}

}  // namespace engine
