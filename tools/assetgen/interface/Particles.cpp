// "particles": the firework and the exploding ring, written as property lists
// from content/interface.json, with the spark texture they share.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Generator.h"
#include "common/JsonFile.h"
#include "engine/io/PropertyList.h"
#include "engine/scene/ParticleSystem.h"
#include "interface/Designs.h"

namespace assetgen::interface {
namespace {

// Converts one JSON value by its type. Integers are tested before numbers in general because
// is_number() is true for both: 5 becomes an integer, 5.0 a real, and [5, 2.5] two reals. A string
// or nested array inside an array makes get<double>() throw; null and objects reach the final
// throw.
engine::PlistValue plistValue(const nlohmann::json& value) {
    if (value.is_array()) {  // vectors and colours: reals throughout
        engine::PlistValue array;
        array.type = engine::PlistValue::Type::Array;
        for (const auto& item : value)
            array.array.push_back(engine::PlistValue::fromReal(item.get<double>()));
        return array;
    }
    if (value.is_boolean()) return engine::PlistValue::fromBool(value.get<bool>());
    if (value.is_number_integer())
        return engine::PlistValue::fromInteger(value.get<std::int64_t>());
    if (value.is_number()) return engine::PlistValue::fromReal(value.get<double>());
    if (value.is_string()) return engine::PlistValue::fromString(value.get<std::string>());
    throw std::runtime_error("particle values must be numbers, arrays, booleans or strings");
}

// A white glow, brightest in the middle: the particle colours tint it.
void spark(const Context& context, const std::string& path) {
    savePicture(context, path, 32, 32, [](cairo_t* cr, int w, int h) {
        cairo_pattern_t* glow =
            cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0);
        // Cairo blends linearly between stops, so seven of them approximate the curve (1 - t)^1.8:
        // alpha is 1 at the centre, about 0.29 halfway and 0 at the rim. The corners lie beyond
        // the last circle and take its transparent colour.
        for (int i = 0; i <= 6; ++i) {
            const double t = i / 6.0;
            cairo_pattern_add_color_stop_rgba(glow, t, 1, 1, 1, std::pow(1.0 - t, 1.8));
        }
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        // The context holds its own reference to the source, so this releases only the one held
        // here.
        cairo_pattern_destroy(glow);
    });
}

void generateParticles(const Context& context) {
    const auto content = readJson(context.content() / "interface.json");
    std::vector<std::string> textures;
    for (const auto& effect : content.at("particles")) {
        engine::PlistValue root;
        root.type = engine::PlistValue::Type::Dict;
        for (const auto& [key, value] : effect.at("values").items())
            root.dict[key] = plistValue(value);
        const std::string texture = effect.at("texture");
        // Set after the values are copied, so it replaces any "texture" entry among them.
        root.dict["texture"] = engine::PlistValue::fromString(texture);
        engine::ParticleDefinition definition;
        std::string error;
        // The parsed definition is not used further; parsing serves as a check before the file is
        // written. A failure ends the run, though effects earlier in the list are already on disk.
        if (!engine::ParticleDefinition::fromPlist(root, definition, error))
            throw std::runtime_error(effect.at("file").get<std::string>() + ": " + error);
        const auto out = context.out / effect.at("file").get<std::string>();
        std::filesystem::create_directories(out.parent_path());
        std::ofstream(out, std::ios::binary) << engine::writePropertyList(root);
        // Effects may share a texture, which is then drawn just once.
        if (std::find(textures.begin(), textures.end(), texture) == textures.end()) {
            textures.push_back(texture);
            spark(context, texture);
        }
    }
}

Registration reg("particles", generateParticles);

}  // namespace
}  // namespace assetgen::interface
