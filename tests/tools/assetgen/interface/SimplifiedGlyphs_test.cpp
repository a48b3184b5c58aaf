// Children learn the standard simplified forms. Every character the game
// shows (in its labels and in the lettering of its pictures) that has a
// traditional or older form of its own code point must be drawn in the
// game's Kai face unlike that other form, and by that face itself, not by
// the stand-in for characters it lacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "tests/support/AssetFiles.h"

namespace glyph_test {
namespace {

using namespace asset_files;

constexpr const char* kKaiFile = "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf";
constexpr const char* kVariants = "/usr/share/unicode/Unihan_Variants.txt.bz2";
constexpr float kSize = 64;

bool isIdeograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

std::set<char32_t> ideographsIn(const std::string& text) {
    std::set<char32_t> found;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : 3;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += extra + 1;
        if (isIdeograph(c)) found.insert(c);
    }
    return found;
}

// Every ideograph in the code and content that the game's texts come from.
std::set<char32_t> gameCharacters() {
    std::set<char32_t> all;
    for (const char* folder : {"screens", "app", "content", "tools/assetgen"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(repositoryDir() / folder)) {
            const std::string path = entry.path().string();
            if (!entry.is_regular_file() || path.find("node_modules") != std::string::npos)
                continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".json" && ext != ".txt") continue;
            const std::set<char32_t> found = ideographsIn(readText(entry.path()));
            all.insert(found.begin(), found.end());
        }
    }
    return all;
}

// Unihan's traditional forms of each character, other than itself, and the
// older forms that Unihan lists only as semantic variants but some Kai faces
// draw in place of the standard one.
std::map<char32_t, std::vector<char32_t>> otherForms() {
    std::map<char32_t, std::vector<char32_t>> forms{{U'真', {U'眞'}}};
    std::FILE* pipe = popen((std::string("bzcat ") + kVariants).c_str(), "r");
    if (!pipe) return forms;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string code, field, value;
        fields >> code >> field;
        if (code.rfind("U+", 0) != 0 || field != "kTraditionalVariant") continue;
        const char32_t c = static_cast<char32_t>(std::stoul(code.substr(2), nullptr, 16));
        while (fields >> value) {
            if (value.rfind("U+", 0) != 0) continue;
            const char32_t v = static_cast<char32_t>(std::stoul(value.substr(2), nullptr, 16));
            if (v != c) forms[c].push_back(v);
        }
    }
    pclose(pipe);
    return forms;
}

// Coverage above half on a common baseline grid.
std::vector<bool> inked(const engine::GlyphBitmap& glyph) {
    constexpr int kGrid = 96, kOrigin = 16;
    std::vector<bool> cells(kGrid * kGrid, false);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) {
            const int gx = kOrigin + glyph.left + x, gy = kOrigin + int(kSize) + glyph.top + y;
            if (gx >= 0 && gy >= 0 && gx < kGrid && gy < kGrid &&
                glyph.coverage[std::size_t(y) * glyph.width + x] > 128)
                cells[std::size_t(gy) * kGrid + gx] = true;
        }
    return cells;
}

// The share of the ink of either drawing that lies two texels or more from
// any ink of the other: 0 for the same shape, whatever its small outline
// differences; a stroke more or less shows up.
double strayInk(const engine::GlyphBitmap& a, const engine::GlyphBitmap& b) {
    constexpr int kGrid = 96, kNear = 2;
    const std::vector<bool> ia = inked(a), ib = inked(b);
    const auto near = [&](const std::vector<bool>& cells, int x, int y) {
        for (int dy = -kNear; dy <= kNear; ++dy)
            for (int dx = -kNear; dx <= kNear; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < kGrid && ny < kGrid &&
                    cells[std::size_t(ny) * kGrid + nx])
                    return true;
            }
        return false;
    };
    int stray = 0, ink = 0;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            const std::size_t k = std::size_t(y) * kGrid + x;
            ink += ia[k] + ib[k];
            stray += (ia[k] && !near(ib, x, y)) + (ib[k] && !near(ia, x, y));
        }
    return ink ? double(stray) / ink : 0;
}

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x800) {
        s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)),
            s += char(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(SimplifiedGlyphs, EveryShownCharacterIsDrawnByTheKaiFaceUnlikeItsOtherForms) {
    const std::set<char32_t> characters = gameCharacters();
    ASSERT_GT(characters.size(), 200u) << "the game's texts were not found";
    const auto forms = otherForms();
    ASSERT_TRUE(forms.count(U'没')) << kVariants << " unreadable";

    const engine::Font* labels = engine::FontRegistry::instance().font("");
    ASSERT_NE(labels, nullptr);
    std::vector<std::uint8_t> bytes;
    {
        const std::string file = readText(kKaiFile);
        bytes.assign(file.begin(), file.end());
    }
    std::string error;
    const std::unique_ptr<engine::Font> kai = engine::Font::fromBytes(bytes, error);
    ASSERT_NE(kai, nullptr) << kKaiFile << ": " << error;

    int compared = 0;
    for (const char32_t c : characters) {
        SCOPED_TRACE(utf8(c));
        ASSERT_TRUE(kai->hasGlyph(c)) << "the Kai face lacks it";
        const engine::GlyphBitmap own = kai->rasterize(c, kSize);
        // The labels' default font is the Kai face itself.
        const engine::GlyphBitmap shown = labels->rasterize(c, kSize);
        EXPECT_EQ(shown.coverage, own.coverage);
        const auto other = forms.find(c);
        if (other == forms.end()) continue;
        for (const char32_t v : other->second) {
            if (!kai->hasGlyph(v)) continue;
            // A face that draws both alike leaves (nearly) no stray ink;
            // a stroke more or less, as between 宫 and 宮, leaves some.
            EXPECT_GT(strayInk(own, kai->rasterize(v, kSize)), 0.001) << "drawn like " << utf8(v);
            ++compared;
        }
    }
    EXPECT_GT(compared, 20) << "too few characters with other forms were checked";
}

}  // namespace
}  // namespace glyph_test
