/*
 * Loads a tile map file into a node with one child per tile layer, plus object groups that are
 * looked up by name and are not drawn. TileMap::create() parses the file, loadPictures() resolves
 * the tiles of each tileset to a texture and rectangle, and the layers share that one table. When
 * drawn, a layer works out which cells can reach the canvas, looks up each cell's gid in the table
 * and places the picture with its flips. Rows and offsets in the file run downward while node
 * coordinates run upward, so y is turned round at several points here.
 */
#include "engine/scene/TileMap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// The tileset picture with its colour key made transparent, cached under
// its own key so every map using it shares one copy.
Texture* keyedTexture(const std::string& path, Color3B key) {
    char suffix[16];
    // The suffix takes 11 of the 16 bytes with its terminator. Key colour (255, 0, 255) gives
    // "#keyff00ff" after the path.
    std::snprintf(suffix, sizeof suffix, "#key%02x%02x%02x", key.r, key.g, key.b);
    const std::string cacheKey = path + suffix;
    TextureCache& cache = TextureCache::instance();
    if (Texture* keyed = cache.textureForKey(cacheKey)) return keyed;
    Texture* source = cache.addImage(path);
    if (!source) return nullptr;
    // The key is cut out of a copy, because the plain texture stays in the cache under `path` for
    // users who want it unkeyed.
    Image image = source->image();
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        std::uint8_t* p = &image.pixels[i];
        // Only fully opaque texels that match exactly are cleared; a texel one step off in a
        // single channel stays. The colour bytes are zeroed along with alpha, so nothing of the
        // key colour remains.
        if (p[3] == 255 && p[0] == key.r && p[1] == key.g && p[2] == key.b) {
            p[0] = p[1] = p[2] = p[3] = 0;
        }
    }
    return cache.addImage(std::move(image), cacheKey);
}

Texture* loadTexture(const std::string& path, const TmxTileset& set) {
    return set.hasColorKey ? keyedTexture(path, set.colorKey)
                           : TextureCache::instance().addImage(path);
}

// How a flipped tile's texels land in its cell. The quad of `size` is in
// the canvas's y-up sense; the editor's flips are defined y-down, with the
// diagonal (transpose) applied before the mirrors.
Affine flipTransform(std::uint8_t flips, Size size) {
    const float w = size.width, h = size.height;
    Affine t = Affine::identity();
    float shownW = w, shownH = h;
    if (flips & kFlipDiagonal) {
        // Swaps the sides and keeps the top-left corner in place. For a 32 x 16 tile, the top-left
        // (0, 16) maps to (0, 32), the top-left of the 16 x 32 result, and the top-right (32, 16)
        // maps to (0, 0), its bottom-left.
        t = Affine{0, -1, -1, 0, h, w};
        shownW = h, shownH = w;
    }
    // Multiplying from the left applies the mirror after the diagonal, so it must use the shown
    // width, not the original one. In the 32 x 16 example, diagonal plus horizontal sends the
    // top-left corner on from (0, 32) to (16, 32), the top-right: a quarter turn clockwise.
    if (flips & kFlipHorizontal) t = Affine{-1, 0, 0, 1, shownW, 0} * t;
    if (flips & kFlipVertical) t = Affine{1, 0, 0, -1, 0, shownH} * t;
    return t;
}

}  // namespace

ObjectGroup* ObjectGroup::create(TmxObjectGroup group) {
    auto* made = new ObjectGroup();
    made->group_ = std::move(group);
    made->autorelease();
    return made;
}

// The first match in file order wins, and objects without a name are passed over. The pointer
// refers into this group's own list, so it must not outlive the group.
const ValueMap* ObjectGroup::objectNamed(const std::string& name) const {
    for (const ValueMap& object : group_.objects) {
        const auto it = object.find("name");
        if (it != object.end() && it->second.string == name) return &object;
    }
    return nullptr;
}

TileLayer* TileLayer::create(TmxLayer layer, Size tileSize, Pictures pictures) {
    auto* made = new TileLayer();
    made->init();
    made->layer_ = std::move(layer);
    made->tileSize_ = tileSize;
    made->pictures_ = std::move(pictures);
    // How far a picture can stick out of its cell: its size and offset.
    if (made->pictures_) {
        for (const TilesetPictures& set : *made->pictures_) {
            for (const TilePicture& picture : set.tiles) {
                // The longer side is used for both directions because a diagonal flip swaps width
                // and height. A 64 x 96 picture shifted by (0, -8) gives 96 + 0 + 8 = 104. A reach
                // that is too small would make tiles vanish at the canvas edge.
                made->reach_ = std::max(
                    made->reach_, std::max(picture.rect.size.width, picture.rect.size.height) +
                                      std::abs(picture.shift.x) + std::abs(picture.shift.y));
            }
        }
    }
    made->setContentSize(
        {made->layer_.width * tileSize.width, made->layer_.height * tileSize.height});
    made->setVisible(made->layer_.visible);
    // Adding 0.5 rounds to the nearest step before the cast truncates: opacity 0.5 gives 128.
    made->setOpacity(static_cast<std::uint8_t>(made->layer_.opacity * 255 + 0.5f));
    // The file's offset runs downward, so (10, 20) puts the layer at (10, -20).
    made->setPosition(made->layer_.offset.x, -made->layer_.offset.y);
    made->autorelease();
    return made;
}

// Cells outside the layer read as 0, the same as empty cells, so callers can probe neighbours
// without checking the edges.
std::uint32_t TileLayer::tileGidAt(int column, int rowFromTop) const {
    if (column < 0 || rowFromTop < 0 || column >= layer_.width || rowFromTop >= layer_.height) {
        return 0;
    }
    return layer_.gidAt(column, rowFromTop);
}

const TileLayer::TilePicture* TileLayer::pictureFor(std::uint32_t gid) const {
    if (!pictures_) return nullptr;
    const TilesetPictures* set = nullptr;
    // The last set that starts at or below the gid wins, which relies on the sets being in
    // ascending order of firstGid. With sets starting at 1 and 101, gid 105 takes the second set
    // and its tile 4. A gid past the end of its set has no picture.
    for (const TilesetPictures& candidate : *pictures_) {
        if (candidate.firstGid <= gid) set = &candidate;
    }
    if (!set || gid - set->firstGid >= set->tiles.size()) return nullptr;
    const TilePicture& picture = set->tiles[gid - set->firstGid];
    return picture.texture ? &picture : nullptr;
}

void TileLayer::draw(Canvas& canvas, const Affine& nodeToCanvas) {
    const float alpha = getDisplayedOpacity() / 255.0f;
    if (alpha <= 0) return;
    const Color3B c = getDisplayedColor();
    const Color4F tint{c.r / 255.0f * alpha, c.g / 255.0f * alpha, c.b / 255.0f * alpha, alpha};
    const Rect bounds(0, 0, float(canvas.width()), float(canvas.height()));
    // A layer scaled to nothing has no inverse, and the next step needs one.
    if (nodeToCanvas.determinant() == 0) return;
    // Only the cells whose pictures can reach the canvas are visited, so a
    // big map scrolled mostly off screen costs what is on screen.
    const Rect visible = nodeToCanvas.inverse().applyToRect(bounds);
    const float layerHeight = layer_.height * tileSize_.height;
    const auto cell = [](float at, float side, int count) {
        // Clamping comes before the cast because a float beyond the int range cannot be converted.
        // For 10 columns of 32 units, -40 gives column 0 and 400 gives column 9. A layer wholly
        // off the canvas therefore still visits edge cells, and the test inside the loop rejects
        // them.
        return static_cast<int>(std::clamp(std::floor(at / side), 0.0f, float(count - 1)));
    };
    const int firstColumn = cell(visible.minX() - reach_, tileSize_.width, layer_.width);
    const int lastColumn = cell(visible.maxX() + reach_, tileSize_.width, layer_.width);
    // Rows count from the top, so the upper edge of the visible area gives the first row. With a
    // layer 320 high, 32-unit tiles, reach 32 and visible y from 200 to 280, (320 - 280 - 32) / 32
    // gives row 0 and (320 - 200 + 32) / 32 gives row 4.
    const int firstRow =
        cell(layerHeight - visible.maxY() - reach_, tileSize_.height, layer_.height);
    const int lastRow =
        cell(layerHeight - visible.minY() + reach_, tileSize_.height, layer_.height);
    for (int row = firstRow; row <= lastRow; ++row) {
        // Rows are stored from the top; the node's y runs up from the bottom.
        const float cellBottom = layerHeight - (row + 1) * tileSize_.height;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * layer_.width + column;
            const std::uint32_t gid = layer_.gids[index];
            if (gid == 0) continue;
            const TilePicture* picture = pictureFor(gid);
            if (!picture) continue;
            // Read from right to left: the flip acts within the picture, the translation moves it
            // to its cell's bottom-left corner plus shift, and then the node's transform applies.
            const Affine place = nodeToCanvas *
                                 Affine::translation(column * tileSize_.width + picture->shift.x,
                                                     cellBottom + picture->shift.y) *
                                 flipTransform(layer_.flips[index], picture->rect.size);
            // The cell range allows for the largest reach of any picture, so smaller tiles near
            // the border can still miss the canvas; this tests the actual one.
            if (!place.applyToRect({{0, 0}, picture->rect.size}).intersects(bounds)) continue;
            canvas.drawTexture(*picture->texture, picture->rect, place, tint);
        }
    }
}

TileMap* TileMap::create(const std::string& path) {
    TmxMap map;
    std::string error;
    if (!loadTmxMap(path, map, error)) {
        log::error("TILEMAP", "cannot load '" + path + "': " + error);
        return nullptr;
    }
    auto* made = new TileMap();
    made->initWithMap(std::move(map), path);
    made->autorelease();
    return made;
}

TileLayer::Pictures TileMap::loadPictures(const TmxMap& map, const std::string& path) {
    auto all = std::make_shared<std::vector<TileLayer::TilesetPictures>>();
    for (const TmxTileset& set : map.tilesets) {
        TileLayer::TilesetPictures pictures;
        pictures.firstGid = set.firstGid;
        // Tiles are indexed by local id, gid minus firstGid, so ids without a picture keep an
        // empty entry. A negative count is taken as none.
        pictures.tiles.resize(static_cast<std::size_t>(std::max(0, set.tileCount)));
        // Each picture is checked against the size the file declares and
        // against every tile cut from it; one too small (another file in its
        // place, an old copy) is refused on one line and none of its tiles
        // draws, as for a picture that is missing.
        std::map<std::string, Texture*> textures;
        std::set<std::string> refused;
        std::vector<std::string> files(pictures.tiles.size());
        const auto refuse = [&](const std::string& file, const Texture& texture,
                                const std::string& need) {
            if (!refused.insert(file).second) return;
            log::error("TILEMAP", "'" + path + "': tileset '" + set.name + "': picture '" + file +
                                      "' is " + std::to_string(texture.width()) + " x " +
                                      std::to_string(texture.height()) + " texels, smaller than " +
                                      need);
        };
        for (std::size_t id = 0; id < pictures.tiles.size(); ++id) {
            std::string file;
            Rect rect;
            Size declared;
            if (!set.tileSource(static_cast<std::uint32_t>(id), file, rect, &declared)) continue;
            // A failed load is remembered as null, so a missing picture is tried once per tileset
            // and not again for each of its tiles.
            const auto [at, fresh] = textures.try_emplace(file);
            if (fresh) at->second = loadTexture(file, set);
            Texture* texture = at->second;
            if (!texture) continue;
            if (texture->width() < declared.width || texture->height() < declared.height) {
                refuse(file, *texture,
                       "the " + std::to_string(int(declared.width)) + " x " +
                           std::to_string(int(declared.height)) + " it declares");
            } else if (rect.minX() < 0 || rect.minY() < 0 || rect.maxX() > texture->width() ||
                       rect.maxY() > texture->height()) {
                refuse(file, *texture, "its tile " + std::to_string(id) + " needs");
            }
            // The entry is filled even if the picture was just refused; the pass below clears it.
            // The shift's y is negated because the file's offsets run downward.
            pictures.tiles[id] = {texture, rect, {set.tileOffset.x, -set.tileOffset.y}};
            files[id] = std::move(file);
        }
        // A second pass is needed because a picture may be refused late: if tile 7 is the first
        // that does not fit, tiles 0 to 6 from the same file are already filled in.
        for (std::size_t id = 0; id < files.size(); ++id) {
            if (refused.count(files[id])) pictures.tiles[id].texture = nullptr;
        }
        all->push_back(std::move(pictures));
    }
    return all;
}

bool TileMap::initWithMap(TmxMap map, const std::string& path) {
    init();
    path_ = path;
    mapSize_ = {float(map.width), float(map.height)};
    tileSize_ = {float(map.tileWidth), float(map.tileHeight)};
    properties_ = std::move(map.properties);
    setContentSize(map.pixelSize());
    // Fading the map fades its layers.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    const TileLayer::Pictures pictures = loadPictures(map, path);
    int order = 0;
    for (TmxLayer& layer : map.layers) {
        TileLayer* node = TileLayer::create(std::move(layer), tileSize_, pictures);
        // Layers take z orders 0, 1, 2 and so on in file order, so later layers lie over earlier
        // ones.
        addChild(node, order++);
        layers_.push_back(node);
    }
    for (TmxObjectGroup& group : map.objectGroups) {
        // Object groups are not children of the map, so groups_ holds the references that keep
        // them alive, while groupPointers_ lists the same objects for lookup.
        groups_.emplace_back(ObjectGroup::create(std::move(group)));
        groupPointers_.push_back(groups_.back().get());
    }
    return true;
}

// If several layers share a name, the first in file order is returned; no match gives null.
TileLayer* TileMap::layerNamed(const std::string& name) const {
    for (TileLayer* layer : layers_) {
        if (layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

ObjectGroup* TileMap::objectGroupNamed(const std::string& name) const {
    for (ObjectGroup* group : groupPointers_) {
        if (group->getGroupName() == name) return group;
    }
    return nullptr;
}

}  // namespace engine
