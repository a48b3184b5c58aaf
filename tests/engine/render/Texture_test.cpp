#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/StampCache.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

using testing::setTexel;
using testing::Texel;
using testing::texelAt;

// One texel per letter: '.' empty, 'o' opaque, 'h' translucent with a colour
// above its alpha, 'g' empty with a stray colour.
Texel texelFor(char c) {
    switch (c) {
        case 'o':
            return {40, 50, 60, 255};
        case 'h':
            return {200, 10, 90, 100};
        case 'g':
            return {5, 6, 7, 0};
        default:
            return {0, 0, 0, 0};
    }
}

TEST(TextureTest, RowsKnowTheirVisibleColumnsAndLongestOpaqueRun) {
    struct Case {
        const char* row;
        Texture::Run visible, opaque;
    };
    // Rows cross groups of four and of sixteen texels in every way, since
    // those are examined at once.
    const Case cases[] = {
        {"........", {0, 0}, {0, 0}},
        {"oooooooo", {0, 8}, {0, 8}},
        {"..oooo.ooooo..", {2, 12}, {7, 12}},
        {"h.oooooooo.h", {0, 12}, {2, 10}},
        {"ggggoooo", {4, 8}, {4, 8}},
        {"oo..oo", {0, 6}, {0, 2}},
        {"...oo", {3, 5}, {3, 5}},
        {"ooohoooo", {0, 8}, {4, 8}},
        {"gggggggh", {7, 8}, {0, 0}},
        {"gggggggggggggggggggggggggggggggh", {31, 32}, {0, 0}},
        {"..h.oooooooooooooooooooooooooo.h........oooo", {2, 44}, {4, 30}},
        {"o.oo.ooo.oooo.ooooo.oooooooooooo", {0, 32}, {20, 32}},
        {"................oooooooooooooooo................h", {16, 49}, {16, 32}},
        {"hhhhhhhhhhhhhhhhoooooooooooooooooooooooooooooooooooooooo", {0, 56}, {16, 56}},
        {"oooooooooooooooo.ooooooooooooooooo..", {0, 34}, {17, 34}},
        {"ooo.ooo..........h", {0, 18}, {0, 3}},
    };
    for (const Case& c : cases) {
        const std::string row = c.row;
        Image image(int(row.size()), 1);
        for (std::size_t x = 0; x < row.size(); ++x) setTexel(image, int(x), 0, texelFor(row[x]));
        RefPtr<Texture> texture = Texture::create(image);
        AutoreleasePool::instance().drain();
        EXPECT_EQ(texture->visibleSpans()[0].begin, c.visible.begin) << row;
        EXPECT_EQ(texture->visibleSpans()[0].end, c.visible.end) << row;
        EXPECT_EQ(texture->opaqueRuns()[0].begin, c.opaque.begin) << row;
        EXPECT_EQ(texture->opaqueRuns()[0].end, c.opaque.end) << row;
        EXPECT_EQ(texture->opaque(), row.find_first_not_of('o') == std::string::npos) << row;
        for (std::size_t x = 0; x < row.size(); ++x) {
            const Texel t = texelAt(texture->image(), int(x), 0);
            const Texel expected = row[x] == 'h'   ? Texel{100, 10, 90, 100}
                                   : row[x] == 'g' ? Texel{0, 0, 0, 0}
                                                   : texelFor(row[x]);
            EXPECT_EQ(t, expected) << row << " at " << x;
        }
    }
}

// White at any opacity, colour equal to alpha once clamped, is kept as its
// alphas in a clear frame, whether the rows are examined at once or a band
// at a time; one texel of another colour, in any row, leaves none.
TEST(TextureTest, APictureOfWhiteKeepsItsAlphasInAClearFrame) {
    struct Case {
        const char* name;
        std::vector<Texel> texels;  // 2 x 2
        bool white;
    };
    const Case cases[] = {
        {"white at four opacities",
         {{9, 9, 9, 9}, {0, 0, 0, 0}, {255, 255, 255, 255}, {80, 80, 80, 80}},
         true},
        {"clamped to white",
         {{200, 250, 100, 100}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}},
         true},
        {"clear with a stray colour",
         {{5, 6, 7, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {4, 4, 4, 4}},
         true},
        {"grey, not white", {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {4, 4, 4, 9}}, false},
        {"one colour in the first row",
         {{9, 9, 8, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}},
         false},
    };
    for (const Case& c : cases) {
        for (const int band : {1, 2}) {
            Image image(2, 2);
            for (int k = 0; k < 4; ++k) setTexel(image, k % 2, k / 2, c.texels[std::size_t(k)]);
            Texture::PixelsBuilder builder(std::move(image));
            while (!builder.examine(band)) {
            }
            RefPtr<Texture> texture = Texture::create(builder.take(), "white");
            AutoreleasePool::instance().drain();
            const std::uint8_t* alphas = texture->whiteAlphas();
            ASSERT_EQ(alphas != nullptr, c.white) << c.name << ", bands of " << band;
            if (!alphas) continue;
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const bool frame = x == 0 || y == 0 || x == 3 || y == 3;
                    const int want = frame ? 0 : texelAt(texture->image(), x - 1, y - 1)[3];
                    EXPECT_EQ(alphas[y * 4 + x], want) << c.name << " at " << x << "," << y;
                }
            }
        }
    }
}

// Prepared stamps are keyed by a texture's serial, which no draw can name
// once the texture is gone: they would hold memory screen after screen.
TEST(TextureTest, ReleasedTextureTakesItsPreparedStampsAlong) {
    canvas_detail::StampCache& cache = canvas_detail::StampCache::instance();
    const Rect source{{0, 0}, {2, 2}};
    const Affine turn{0, 1, -1, 0, 0, 0};
    RefPtr<Texture> kept = Texture::create(Image(2, 2));
    RefPtr<Texture> dropped = Texture::create(Image(2, 2));
    AutoreleasePool::instance().drain();
    const std::uint64_t droppedSerial = dropped->serial();
    for (const Texture* t : {kept.get(), dropped.get()}) {
        canvas_detail::PreparedStamp stamp;
        stamp.image = Image(4, 4);
        cache.insert(t->serial(), source, turn, std::move(stamp));
    }
    dropped = nullptr;
    EXPECT_EQ(cache.find(droppedSerial, source, turn), nullptr);
    ASSERT_NE(cache.find(kept->serial(), source, turn), nullptr);
    EXPECT_EQ(cache.find(kept->serial(), source, turn)->image.width, 4);
}

}  // namespace
}  // namespace engine
