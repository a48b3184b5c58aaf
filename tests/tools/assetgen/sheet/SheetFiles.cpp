/*
 * Turns the atlas property list and the stroke data into plain structs, and maps a point of an
 * untrimmed picture to the texture texel that shows it. A test loads an atlas, picks one of its
 * frames and passes it with an offset to the mapping, then looks up the alpha there. Stroke points
 * and their box stay in the data's own units, so callers scale and shift them first. The atlas
 * loader reports bad input through its result and error text, while the stroke loader throws.
 */
#include "SheetFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/PropertyList.h"

namespace sheet_test {

// Frames are stored as they are parsed, so after a false result the output may already hold some
// of them.
bool loadAtlas(const std::filesystem::path& file, Atlas& out, std::string& error) {
    engine::PlistValue root;
    if (!engine::parsePropertyList(readText(file), root, error)) return false;
    const auto* frames = root.find("frames");
    const auto* metadata = root.find("metadata");
    if (!frames || !metadata) {
        error = "frames or metadata missing";
        return false;
    }
    for (const auto& [name, entry] : frames->dict) {
        AtlasFrame frame;
        // A missing key becomes an empty string, on which sscanf matches nothing, so it is
        // reported as a malformed frame.
        const auto text = [&](const char* key) {
            const auto* value = entry.find(key);
            return value ? value->asString() : std::string();
        };
        if (std::sscanf(text("frame").c_str(), "{{%d,%d},{%d,%d}}", &frame.x, &frame.y,
                        &frame.width, &frame.height) != 4 ||
            std::sscanf(text("offset").c_str(), "{%lf,%lf}", &frame.offsetX, &frame.offsetY) != 2 ||
            std::sscanf(text("sourceSize").c_str(), "{%d,%d}", &frame.sourceWidth,
                        &frame.sourceHeight) != 2) {
            error = "malformed frame " + name;
            return false;
        }
        // An entry without this key counts as unrotated.
        const auto* rotated = entry.find("rotated");
        frame.rotated = rotated && rotated->boolean;
        out.frames[name] = frame;
    }
    if (const auto* texture = metadata->find("textureFileName"))
        out.textureFile = texture->asString();
    // A missing size isn't an error; the texture size then keeps the value it had in the output.
    if (const auto* size = metadata->find("size"))
        std::sscanf(size->asString().c_str(), "{%d,%d}", &out.textureWidth, &out.textureHeight);
    return true;
}

// Ignores the rotated flag, so it holds for upright frames. Example: a 60 by 40 frame with offset
// (10, 5) in a 100 by 100 picture has trimLeft 30 and trimTop 25, so the picture centre falls on
// (x + 20, y + 25).
void offsetToTexel(const AtlasFrame& frame, double dx, double dy, double& tx, double& ty) {
    // Where the trimmed rectangle starts inside the untrimmed picture.
    const double trimLeft = frame.sourceWidth / 2.0 + frame.offsetX - frame.width / 2.0;
    const double trimTop = frame.sourceHeight / 2.0 - frame.offsetY - frame.height / 2.0;
    tx = frame.x + (frame.sourceWidth / 2.0 + dx - trimLeft);
    ty = frame.y + (frame.sourceHeight / 2.0 - dy - trimTop);
}

namespace {

// Samples an outline path (absolute M, L, Q, C, Z) densely enough for a box
// within a fraction of a unit.
void growBoxByPath(const std::string& path, CharacterStrokes& out, bool& first) {
    std::vector<double> numbers;
    char op = 0;
    double cx = 0, cy = 0;
    const auto add = [&](double x, double y) {
        // The first point sets all four sides; otherwise the initial zeros would stretch the box
        // to the origin.
        if (first) {
            out.minX = out.maxX = x;
            out.minY = out.maxY = y;
            first = false;
        }
        out.minX = std::min(out.minX, x);
        out.maxX = std::max(out.maxX, x);
        out.minY = std::min(out.minY, y);
        out.maxY = std::max(out.maxY, y);
    };
    // Runs a command once its operands are complete. A command with another number of operands, Z
    // included, adds nothing.
    const auto flush = [&] {
        const auto& n = numbers;
        if ((op == 'M' || op == 'L') && n.size() == 2) {
            cx = n[0], cy = n[1];
            add(cx, cy);
        } else if (op == 'Q' && n.size() == 4) {
            // Starts at 1 because the curve's start was already added as the end of the command
            // before.
            for (int i = 1; i <= 32; ++i) {
                const double t = i / 32.0, u = 1 - t;
                add(u * u * cx + 2 * u * t * n[0] + t * t * n[2],
                    u * u * cy + 2 * u * t * n[1] + t * t * n[3]);
            }
            cx = n[2], cy = n[3];
        } else if (op == 'C' && n.size() == 6) {
            for (int i = 1; i <= 32; ++i) {
                const double t = i / 32.0, u = 1 - t;
                add(u * u * u * cx + 3 * u * u * t * n[0] + 3 * u * t * t * n[2] + t * t * t * n[4],
                    u * u * u * cy + 3 * u * u * t * n[1] + 3 * u * t * t * n[3] +
                        t * t * t * n[5]);
            }
            cx = n[4], cy = n[5];
        }
        numbers.clear();
    };
    std::istringstream in(path);
    std::string token;
    while (in >> token) {
        // A letter ends the previous command, so its operands are used before the new one is
        // noted. Letters and numbers must be separated by spaces.
        if (std::isalpha(static_cast<unsigned char>(token[0]))) {
            flush();
            op = token[0];
        } else {
            numbers.push_back(std::stod(token));
        }
    }
    // No letter follows the last command, so it is run here.
    flush();
}

}  // namespace

CharacterStrokes loadCharacterStrokes(const std::string& character) {
    std::ifstream in(repositoryDir() / "tools/assetgen/node_modules/hanzi-writer-data" /
                     (character + ".json"));
    const auto json = nlohmann::json::parse(in);
    CharacterStrokes out;
    // Shared by all strokes, so the box grows over the whole character rather than starting anew
    // with each stroke.
    bool first = true;
    for (const auto& stroke : json.at("strokes"))
        growBoxByPath(stroke.get<std::string>(), out, first);
    for (const auto& median : json.at("medians")) {
        Median line;
        for (const auto& p : median) line.points.emplace_back(p.at(0), p.at(1));
        out.medians.push_back(std::move(line));
    }
    return out;
}

}  // namespace sheet_test
