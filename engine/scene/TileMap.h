#pragma once
// A TMX tile map on the stage: its tile layers are its children, in file
// order, each drawn from the tileset pictures; its object groups come with
// it as data. Content size = map size in units (tiles x tile size), origin
// at the map's bottom-left corner, y up, like every node.
//
// TileMap::create(path) gives null and writes one line
// "TILEMAP: cannot load 'path': reason" when the file or its tilesets are
// missing or malformed. A tileset picture that cannot be loaded is the
// texture cache's to report; its tiles then draw nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/TmxMap.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// One object group: the objects' property dictionaries in file order (see
// TmxObjectGroup for their keys; "x" and "y" are from the map's bottom-left).
class ObjectGroup : public Ref {
public:
    static ObjectGroup* create(TmxObjectGroup group);

    const std::string& getGroupName() const { return group_.name; }
    const std::vector<ValueMap>& objects() const { return group_.objects; }
    const ValueMap& properties() const { return group_.properties; }
    // The first object with that "name", or null.
    const ValueMap* objectNamed(const std::string& name) const;

private:
    ObjectGroup() = default;
    TmxObjectGroup group_;
};

// The tiles of one layer. Shown or hidden with setVisible; its opacity
// starts as the file's.
class TileLayer : public Node {
public:
    // One tileset tile as drawn: a texture rectangle and where it sits.
    struct TilePicture {
        RefPtr<Texture> texture;
        Rect rect;   // texels, origin top-left
        Vec2 shift;  // tileset offset, units, y up
    };
    // The pictures of one tileset, by local tile id.
    struct TilesetPictures {
        std::uint32_t firstGid = 1;
        std::vector<TilePicture> tiles;
    };
    using Pictures = std::shared_ptr<const std::vector<TilesetPictures>>;

    static TileLayer* create(TmxLayer layer, Size tileSize, Pictures pictures);

    const char* describe() const override { return "TileLayer"; }
    const std::string& getLayerName() const { return layer_.name; }
    // Width and height in tiles.
    Size getLayerSize() const { return {float(layer_.width), float(layer_.height)}; }
    // The gid (flip bits removed) at a column and a row counted from the
    // top, as in the editor; 0 for an empty cell or outside the layer.
    std::uint32_t tileGidAt(int column, int rowFromTop) const;
    const ValueMap& properties() const { return layer_.properties; }

    void draw(Canvas& canvas, const Affine& nodeToCanvas) override;

private:
    TileLayer() = default;
    const TilePicture* pictureFor(std::uint32_t gid) const;

    TmxLayer layer_;
    Size tileSize_;
    // Shared by the map's layers; a layer kept after its map still draws.
    Pictures pictures_;
    float reach_ = 0;  // units a picture may extend beyond its cell
};

class TileMap : public Node {
public:
    static TileMap* create(const std::string& path);

    const char* describe() const override { return "TileMap"; }
    std::string picture() const override { return path_; }

    // The tile layers in file order (also the map's children).
    const std::vector<TileLayer*>& layers() const { return layers_; }
    TileLayer* layerNamed(const std::string& name) const;
    // The object groups in file order.
    const std::vector<ObjectGroup*>& objectGroups() const { return groupPointers_; }
    ObjectGroup* objectGroupNamed(const std::string& name) const;

    // Width and height in tiles, and one tile's size in units.
    Size getMapSize() const { return mapSize_; }
    Size getTileSize() const { return tileSize_; }
    const ValueMap& properties() const { return properties_; }

private:
    TileMap() = default;
    bool initWithMap(TmxMap map, const std::string& path);
    // The tileset pictures of `map` (read from `path`), each checked against
    // what the map declares of it.
    static TileLayer::Pictures loadPictures(const TmxMap& map, const std::string& path);

    std::string path_;
    Size mapSize_, tileSize_;
    ValueMap properties_;
    std::vector<TileLayer*> layers_;  // children, retained as such
    std::vector<RefPtr<ObjectGroup>> groups_;
    std::vector<ObjectGroup*> groupPointers_;
};

}  // namespace engine
