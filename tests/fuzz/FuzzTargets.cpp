/*
 * Runs raw bytes through the engine's resource loaders and, where a loader builds a node, draws
 * that node on a small canvas. Loaders that accept bytes get them directly; atlases, particle
 * systems, maps and tilesets load by file name, so for the length of one run a MemoryFiles object
 * answers the engine's file reads from memory. Error texts and decoded results are dropped: a run
 * only has to come back without a fault. kTargets ties each function to its name, and callers
 * reach the table through targets() or targetNamed().
 */
#include "tests/fuzz/FuzzTargets.h"

#include <map>
#include <string>
#include <vector>

#include "engine/audio/SoundDuration.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Inflate.h"
#include "engine/io/PropertyList.h"
#include "engine/io/Xml.h"
#include "engine/render/Canvas.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"

namespace bimo::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Views the input without copying it, so the text is valid only as long as the input and has no
// terminating zero.
std::string_view asText(std::span<const std::uint8_t> input) {
    return {reinterpret_cast<const char*>(input.data()), input.size()};
}

// Every named file is served from memory; any other name reads as a small
// valid picture, so loaders that follow a reference (an atlas texture, a
// tileset image, a particle texture) get past it and exercise what follows.
class MemoryFiles {
public:
    static constexpr const char* kRoot = "fuzz-memory";

    // The sink is swapped while the members are initialised, so the file set-up below is already
    // silent. The file source keeps a pointer to this object, which is why the object cannot be
    // copied and must reset the source before it dies.
    explicit MemoryFiles(std::map<std::string, Bytes> files)
        : files_(std::move(files)),
          previousSink_(
              engine::log::setSink([](engine::log::Level, std::string_view, std::string_view) {})) {
        engine::FileUtils& fileUtils = engine::FileUtils::instance();
        fileUtils.setResourceRoot(kRoot);
        fileUtils.setSearchPaths({});
        fileUtils.setFileSource(
            {[](const std::string&) { return true; },
             [this](const std::string& path, std::size_t maxBytes, Bytes& out, std::string& error) {
                 return read(path, maxBytes, out, error);
             }});
    }
    // The order matters. Draining the pool and emptying both caches lets go of what this run
    // loaded, so the next input, served under the same file name, is not answered from the cache.
    // The file source goes next because it points into this object, and the log sink comes back
    // last so that the clean-up stays silent.
    ~MemoryFiles() {
        engine::AutoreleasePool::instance().drain();
        engine::SpriteFrameCache::instance().removeAll();
        engine::TextureCache::instance().removeAllTextures();
        engine::FileUtils::instance().setFileSource({});
        engine::log::setSink(previousSink_);
    }
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

private:
    bool read(const std::string& path, std::size_t maxBytes, Bytes& out, std::string& error) const {
        // Cuts off the root and the slash after it: "fuzz-memory/maps/t.tsx" loses its first 12
        // characters and is looked up as "maps/t.tsx". This relies on each path beginning with
        // kRoot and a slash.
        const std::string name = path.substr(std::string(kRoot).size() + 1);
        const auto file = files_.find(name);
        out = file != files_.end() ? file->second : smallPicture();
        if (out.size() > maxBytes) {
            error = "too large";
            return false;
        }
        return true;
    }
    // Encoded once, on first use, and shared by later runs. With every byte at 255 the picture is
    // opaque white, so drawn tiles and sprites have texels to blend.
    static const Bytes& smallPicture() {
        static const Bytes png = [] {
            engine::Image image(4, 4);
            for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 255;
            Bytes bytes;
            engine::encodePng(image, bytes);
            return bytes;
        }();
        return png;
    }

    std::map<std::string, Bytes> files_;
    engine::log::Sink previousSink_;
};

Bytes copy(std::span<const std::uint8_t> input) { return {input.begin(), input.end()}; }

// Draws what a loader built, as a screen would in its next frame.
void drawOnce(engine::Node* node) {
    // The canvas size is fixed, so a node that claims huge dimensions cannot make the canvas
    // itself grow.
    engine::Canvas canvas(64, 64);
    node->visit(canvas, engine::Affine::identity());
}

// Serves both the "png" and the "jpeg" entry: no format is passed along, so the two differ only in
// the inputs they are given.
void image(std::span<const std::uint8_t> input) {
    engine::Image out;
    std::string error;
    engine::decodeImage(copy(input), out, error);
}

void propertyList(std::span<const std::uint8_t> input) {
    engine::PlistValue value;
    std::string error;
    engine::parsePropertyList(asText(input), value, error);
}

// An atlas: its frames are cut from a 4 x 4 picture, whatever they claim.
void atlas(std::span<const std::uint8_t> input) {
    // Declared before any RefPtr in the function, so it is destroyed after them, when the sprites
    // have already let go of their frames.
    MemoryFiles files({{"fuzz.plist", copy(input)}});
    if (!engine::SpriteFrameCache::instance().addSpriteFramesWithFile("fuzz.plist")) return;
    // Only frames with these names are drawn; an input whose frames are called anything else
    // exercises the parsing alone.
    for (const char* name : {"a.png", "b.png", "1.png"}) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(name);
        if (!frame) continue;
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrame(frame);
        if (sprite) drawOnce(sprite.get());
    }
}

void particles(std::span<const std::uint8_t> input) {
    MemoryFiles files({{"fuzz.plist", copy(input)}});
    engine::RefPtr<engine::ParticleSystem> system = engine::ParticleSystem::create("fuzz.plist");
    if (!system) return;
    // Twenty steps of 0.1 make 2 seconds of simulated time, drawn after steps 4, 9, 14 and 19.
    for (int frame = 0; frame < 20; ++frame) {
        system->update(1.0f / 10);
        if (frame % 5 == 4) drawOnce(system.get());
    }
}

// Call it while a MemoryFiles is alive. The map reference is released on return, before that
// object drains the pool and clears the caches.
void showMap(const std::string& path) {
    engine::RefPtr<engine::TileMap> map = engine::TileMap::create(path);
    if (map) drawOnce(map.get());
}

// A map; its external tilesets are all this one, and "t.tx" beside it or
// above it is a tile template of that tileset.
void tileMap(std::span<const std::uint8_t> input) {
    static const std::string tileset =
        R"(<?xml version="1.0"?><tileset name="t" tilewidth="2" tileheight="2" tilecount="4")"
        R"( columns="2"><image source="t.png" width="4" height="4"/></tileset>)";
    static const std::string objectTemplate =
        R"(<?xml version="1.0"?><template><tileset firstgid="1" source="t.tsx"/><object)"
        R"( name="n" type="k" gid="3" width="2" height="2"><properties><property name="p")"
        R"( type="int" value="1"/></properties></object></template>)";
    const Bytes set(tileset.begin(), tileset.end());
    const Bytes made(objectTemplate.begin(), objectTemplate.end());
    MemoryFiles files({{"maps/fuzz.tmx", copy(input)},
                       {"maps/t.tsx", set},
                       {"t.tsx", set},
                       {"maps/t.tx", made},
                       {"t.tx", made}});
    showMap("maps/fuzz.tmx");
}

// An external tileset under a map that uses each of its first tiles.
void tileset(std::span<const std::uint8_t> input) {
    // The six cells hold gids 1 to 5, which are tiles 0 to 4 as firstgid is 1, and then
    // 2147483649, which is 2^31 + 1: tile 0 again with the TMX horizontal flip bit set. The object
    // adds a tile drawn outside the layer.
    static const std::string map =
        R"(<?xml version="1.0"?><map version="1.10" orientation="orthogonal" renderorder="right-down")"
        R"( width="3" height="2" tilewidth="2" tileheight="2" infinite="0">)"
        R"(<tileset firstgid="1" source="../sets/fuzz.tsx"/>)"
        R"(<layer id="1" name="l" width="3" height="2"><data encoding="csv">1,2,3,4,5,2147483649)"
        R"(</data></layer><objectgroup name="o"><object id="1" gid="2" x="0" y="2" width="2")"
        R"( height="2"/></objectgroup></map>)";
    // The input sits in a sibling folder, so the reference "../sets/fuzz.tsx" has to be resolved
    // to "sets/fuzz.tsx" before read() finds it.
    MemoryFiles files(
        {{"maps/fuzz.tmx", Bytes(map.begin(), map.end())}, {"sets/fuzz.tsx", copy(input)}});
    showMap("maps/fuzz.tmx");
}

void mp3(std::span<const std::uint8_t> input) {
    double seconds = 0;
    std::string error;
    engine::mp3Duration(copy(input), seconds, error);
}

void wav(std::span<const std::uint8_t> input) {
    double seconds = 0;
    std::string error;
    engine::wavDuration(copy(input), seconds, error);
}

// Reads name, text and one attribute of each node below the given one, which is not read itself.
// Siblings are taken by the loop, so only nesting uses stack, and the recursion stops at depth
// kMaxXmlDepth + 8.
void walk(const engine::XmlNode* node, int depth) {
    for (const engine::XmlNode* child = node->first_node(); child; child = child->next_sibling()) {
        engine::xmlName(child);
        engine::xmlText(child);
        engine::xmlAttribute(child, "name");
        if (depth < engine::kMaxXmlDepth + 8) walk(child, depth + 1);
    }
}

void xml(std::span<const std::uint8_t> input) {
    engine::XmlDocument document;
    std::string error;
    if (document.parse(asText(input), error) && document.root()) walk(document.root(), 0);
}

// Tile-layer data: deflate in its three wrappings, under the cap a layer uses.
void inflate(std::span<const std::uint8_t> input) {
    // The same bytes go through all three readers, each capped at 1 << 20 (1,048,576) bytes of
    // output, so data in one wrapping also tests how the others refuse it.
    const Bytes bytes = copy(input);
    Bytes out;
    std::string error;
    std::size_t consumed = 0;
    engine::inflateZlib(bytes, 1 << 20, out, error);
    engine::inflateGzip(bytes, 1 << 20, out, error);
    engine::inflateRaw(bytes, 0, 1 << 20, out, consumed, error);
}

void base64(std::span<const std::uint8_t> input) {
    Bytes out;
    std::string error;
    engine::decodeBase64(asText(input), out, error);
}

// A new row also needs a corpus folder of its name with at least three inputs, or the replay test
// fails. The name becomes part of a GoogleTest name as well, so keep it unique and to letters,
// digits and underscores.
constexpr NamedTarget kTargets[] = {
    {"png", &image},
    {"jpeg", &image},
    {"plist", &propertyList},
    {"atlas", &atlas},
    {"particle", &particles},
    {"tmx", &tileMap},
    {"tsx", &tileset},
    {"mp3", &mp3},
    {"wav", &wav},
    {"xml", &xml},
    {"inflate", &inflate},
    {"base64", &base64},
};

}  // namespace

std::span<const NamedTarget> targets() { return kTargets; }

// The match is exact. The fuzzer entry aborts on null, so a misspelt build setting stops at once
// instead of fuzzing nothing.
Target targetNamed(std::string_view name) {
    for (const NamedTarget& target : kTargets)
        if (target.name == name) return target.run;
    return nullptr;
}

}  // namespace bimo::fuzz
