// The tracing sheet's atlas and the committed character table must agree:
// every checkpoint on the ink of its picture, in writing order, within the
// sheet's bounds and spacing. The model is drawn at part strength, with a
// numbered dot at each stroke's start that keeps off the strokes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SheetFiles.h"
#include "screens/tracing/CharacterTable.h"

namespace sheet_test {
namespace {

// Design units per unit of the stroke data: 100 data units are 41.19 on the screen. A data point
// becomes a checkpoint offset by scaling with this and then adding the character's Shift.
constexpr double kScale = 0.4119;

// Loads the atlas, its texture and the authored content once for the whole suite; the tests only
// read them. The outcome of loading is kept in flags, which SetUp checks before each test.
class TracingSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        atlasLoaded = loadAtlas(resourceDir() / "MainGame/words.plist", atlas, error);
        atlasError = error;
        // Needs the atlas first, because the texture's file name comes from it.
        textureLoaded = loadPicture(resourceDir() / "MainGame" / atlas.textureFile, texture);
        content = nlohmann::json::parse(readText(repositoryDir() / "content/tracing.json"));
    }
    // A fatal failure here keeps the test body from running, so no test works on an atlas or
    // texture that didn't load.
    void SetUp() override {
        ASSERT_TRUE(atlasLoaded) << atlasError;
        ASSERT_TRUE(textureLoaded) << "MainGame/" << atlas.textureFile;
    }
    static const AtlasFrame& frame(int index) {
        // Indices start at 0 but frame names at 1, so index 0 is "1.png". A missing name throws.
        return atlas.frames.at(std::to_string(index + 1) + ".png");
    }
    static std::string character(int index) {
        return content["characters"][index]["character"].get<std::string>();
    }

    static inline Atlas atlas;
    static inline bool atlasLoaded = false;
    static inline std::string atlasError;
    static inline engine::Image texture;
    static inline bool textureLoaded = false;
    static inline nlohmann::json content;
};

double distance(const double a[2], const double b[2]) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

TEST_F(TracingSheet, AtlasHoldsTwentyUntrimmedMatSizedFrames) {
    EXPECT_EQ(atlas.frames.size(), 20u);
    EXPECT_EQ(atlas.textureFile, "words.png");
    EXPECT_EQ(atlas.textureWidth, texture.width);
    EXPECT_EQ(atlas.textureHeight, texture.height);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i + 1);
        // Fatal, so that the lookup in the next line can't throw.
        ASSERT_EQ(atlas.frames.count(std::to_string(i + 1) + ".png"), 1u);
        const AtlasFrame& f = frame(i);
        EXPECT_FALSE(f.rotated);
        EXPECT_LE(f.sourceWidth, 530);  // the writing mat
        EXPECT_LE(f.sourceHeight, 530);
        EXPECT_GE(f.x, 0);
        EXPECT_GE(f.y, 0);
        EXPECT_LE(f.x + f.width, texture.width);
        EXPECT_LE(f.y + f.height, texture.height);
        // A model character fills a good part of its picture.
        EXPECT_GT(f.width, f.sourceWidth / 3);
        // Integer division: a source height of 400 asks for more than 133.
        EXPECT_GT(f.height, f.sourceHeight / 3);
    }
}

TEST_F(TracingSheet, TableNamesClocksAndCountsByIndex) {
    const float clocks[20] = {17, 17, 17, 19, 19, 21, 22, 20, 21, 22,
                              21, 23, 21, 25, 24, 25, 25, 28, 27, 29};
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const CharacterEntry& entry = characterTable[i];
        EXPECT_EQ(std::string(entry.frameName), std::to_string(i + 1) + ".png");
        EXPECT_EQ(entry.timeLimit, clocks[i]);
        // Indices 0 to 12 have 20 checkpoints and 13 to 19 have 35.
        EXPECT_EQ(entry.checkpointCount, i <= 12 ? 20 : 35);
        EXPECT_EQ(checkpointCountForIndex(i), entry.checkpointCount);
        // Slots past the count must be zero: for an entry with 20 checkpoints, these are 20 to 34.
        for (int k = entry.checkpointCount; k < 35; ++k) {
            EXPECT_EQ(entry.offsets[k][0], 0);
            EXPECT_EQ(entry.offsets[k][1], 0);
        }
    }
}

// Compared exactly, without a tolerance, so even a change in the last decimal of these five points
// fails.
TEST_F(TracingSheet, FirstCharacterKeepsItsFixedCheckpoints) {
    const struct {
        int k;
        double dx, dy;
    } fixed[] = {{0, -53.989, 141.700},
                 {6, 78.794, 82.766},
                 {9, -19.942, 0.892},
                 {10, -191.635, -75.957},
                 {19, 174.774, -146.807}};
    for (const auto& f : fixed) {
        EXPECT_EQ(characterTable[0].offsets[f.k][0], f.dx) << f.k;
        EXPECT_EQ(characterTable[0].offsets[f.k][1], f.dy) << f.k;
    }
}

TEST_F(TracingSheet, EveryCheckpointLiesOnInk) {
    for (int i = 0; i < 20; ++i) {
        const CharacterEntry& entry = characterTable[i];
        for (int k = 0; k < entry.checkpointCount; ++k) {
            double tx, ty;
            offsetToTexel(frame(i), entry.offsets[k][0], entry.offsets[k][1], tx, ty);
            // Accepts ink anywhere in a disc of radius 3 around the texel, which leaves room for
            // rounding and thin edges. An offset of (3, 0) is inside, as 9 <= 9, but (3, 1) gives
            // 10 and is out.
            bool ink = false;
            for (int oy = -3; oy <= 3 && !ink; ++oy)
                for (int ox = -3; ox <= 3 && !ink; ++ox)
                    ink = ox * ox + oy * oy <= 9 &&
                          alphaAt(texture, static_cast<int>(std::floor(tx)) + ox,
                                  static_cast<int>(std::floor(ty)) + oy) > 0;
            EXPECT_TRUE(ink) << "character " << i + 1 << " checkpoint " << k;
        }
    }
}

TEST_F(TracingSheet, CheckpointsStayInBoundsAndApart) {
    for (int i = 0; i < 20; ++i) {
        const CharacterEntry& entry = characterTable[i];
        double total = 0;
        for (int k = 0; k < entry.checkpointCount; ++k) {
            EXPECT_LE(std::abs(entry.offsets[k][0]), 230) << i << " " << k;
            EXPECT_LE(std::abs(entry.offsets[k][1]), 230) << i << " " << k;
            // The first checkpoint has no predecessor, so only its bounds are checked.
            if (k == 0) continue;
            const double step = distance(entry.offsets[k], entry.offsets[k - 1]);
            total += step;
            EXPECT_GE(step, 14) << "character " << i + 1 << " checkpoint " << k;
            EXPECT_LE(step, 349) << "character " << i + 1 << " checkpoint " << k;
        }
        // There is one step fewer than there are checkpoints: 20 of them have 19 steps, whose
        // total must lie between 760 and 2470.
        const double mean = total / (entry.checkpointCount - 1);
        EXPECT_GT(mean, 40) << i;
        EXPECT_LT(mean, 130) << i;
    }
}

// Where a checkpoint falls along the medians: stroke, then distance along it.
struct MedianPlace {
    // Lower than any real stroke index, so the first checkpoint passes the order check whichever
    // stroke it falls on.
    int stroke = -1;
    double along = 0;
    double away = 1e9;  // design units from the centre line
};

// Projects the point onto each segment of each centre line and keeps the nearest. The point and
// the distance along are in data units, but the distance away is scaled to design units. For a
// segment from (0, 0) to (100, 0), the point (30, 10) gives t 0.3, along 30 and away about 4.12.
MedianPlace placeOnMedians(const CharacterStrokes& strokes, double x, double y) {
    MedianPlace best;
    for (std::size_t s = 0; s < strokes.medians.size(); ++s) {
        const auto& p = strokes.medians[s].points;
        double walked = 0;
        for (std::size_t i = 1; i < p.size(); ++i) {
            const double ex = p[i].first - p[i - 1].first, ey = p[i].second - p[i - 1].second;
            const double length = std::hypot(ex, ey);
            // Two equal points make a segment of no length; t is then 0, which avoids a division
            // by zero.
            double t = length > 0 ? ((x - p[i - 1].first) * ex + (y - p[i - 1].second) * ey) /
                                        (length * length)
                                  : 0;
            // Keeps the foot of the perpendicular on the segment, so a point beyond an end is
            // measured to that end.
            t = std::clamp(t, 0.0, 1.0);
            const double away =
                std::hypot(x - p[i - 1].first - t * ex, y - p[i - 1].second - t * ey) * kScale;
            // Strictly less, so on a tie the earlier stroke or segment stays.
            if (away < best.away) best = {static_cast<int>(s), walked + t * length, away};
            walked += length;
        }
    }
    return best;
}

// Design offset of the stroke data's origin from the picture centre.
struct Shift {
    double x, y;
    bool authored;
};

Shift placementOf(const nlohmann::json& entry, const CharacterStrokes& strokes) {
    // Character 1 has an authored placement; the others are centred on their
    // outline box.
    if (entry.contains("placement")) {
        const auto& placement = entry["placement"];
        return {placement[0].get<double>(), placement[1].get<double>(), true};
    }
    // Brings the middle of the outline box to offset 0. With minX 100 and maxX 900 the shift is
    // -205.95, and the middle, 500, scales to 205.95 and cancels it.
    return {-kScale * (strokes.minX + strokes.maxX) / 2,
            -kScale * (strokes.minY + strokes.maxY) / 2, false};
}

TEST_F(TracingSheet, CheckpointsFollowTheStrokesInWritingOrder) {
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("character " + std::to_string(i + 1) + " " + character(i));
        const CharacterStrokes strokes = loadCharacterStrokes(character(i));
        const Shift shift = placementOf(content["characters"][i], strokes);
        const double shiftX = shift.x, shiftY = shift.y;
        const bool authored = shift.authored;
        const CharacterEntry& entry = characterTable[i];
        std::vector<int> perStroke(strokes.medians.size(), 0);
        MedianPlace previous;
        for (int k = 0; k < entry.checkpointCount; ++k) {
            // Undoes shift and scale, in that order, to take the checkpoint back to data units.
            const MedianPlace place =
                placeOnMedians(strokes, (entry.offsets[k][0] - shiftX) / kScale,
                               (entry.offsets[k][1] - shiftY) / kScale);
            // Authored checkpoints were set on another drawing: up to 39 off.
            EXPECT_LE(place.away, authored ? 40 : 1) << k;
            // Each checkpoint must be on a later stroke than the one before, or further along the
            // same one. Equal places fail too.
            EXPECT_TRUE(place.stroke > previous.stroke ||
                        (place.stroke == previous.stroke && place.along > previous.along))
                << "checkpoint " << k << " goes back";
            ++perStroke[place.stroke];
            previous = place;
        }
        // After the loop, previous holds the last checkpoint, which must be on the last stroke.
        EXPECT_EQ(previous.stroke, static_cast<int>(strokes.medians.size()) - 1);
        // The remaining checks describe computed checkpoints and don't apply to a character with
        // an authored placement.
        if (authored) continue;
        // Every stroke needs at least two checkpoints, so none can be left out of the tracing.
        for (std::size_t s = 0; s < perStroke.size(); ++s) EXPECT_GE(perStroke[s], 2) << s;
        const auto length = [](const Median& median) {
            double total = 0;
            for (std::size_t j = 1; j < median.points.size(); ++j)
                total += std::hypot(median.points[j].first - median.points[j - 1].first,
                                    median.points[j].second - median.points[j - 1].second);
            return total;
        };
        // The chain never tests where the finger comes down, so the first
        // checkpoint lies 20 units into the stroke (a third of a short one),
        // where a brisk first move ends.
        const MedianPlace first = placeOnMedians(strokes, (entry.offsets[0][0] - shiftX) / kScale,
                                                 (entry.offsets[0][1] - shiftY) / kScale);
        EXPECT_EQ(first.stroke, 0);
        // A first stroke 90 units long gives min(20, 30) = 20; one of 30 units gives 10.
        EXPECT_NEAR(first.along * kScale, std::min(20.0, length(strokes.medians[0]) * kScale / 3),
                    0.5);
        // The last checkpoint must lie at the end of the last stroke, within one data unit.
        EXPECT_NEAR(previous.along, length(strokes.medians.back()), 1);
    }
}

// The dots are the only texels darker than the model: each large group of
// them (8-connected) is one dot, as a list of its texture texels.
std::vector<std::vector<std::pair<int, int>>> dotsOf(const engine::Image& texture,
                                                     const AtlasFrame& f) {
    constexpr int kDotAlpha = 160;  // the model stays near 40 %, the dots near 80 %
    // One flag per texel of the frame, row by row, so that each texel joins at most one group.
    std::vector<int> seen(std::size_t(f.width) * f.height, 0);
    std::vector<std::vector<std::pair<int, int>>> dots;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (seen[std::size_t(y) * f.width + x] ||
                alphaAt(texture, f.x + x, f.y + y) <= kDotAlpha)
                continue;
            // A flood fill with its own stack: each texel taken off it joins the group and adds
            // its dark neighbours.
            std::vector<std::pair<int, int>> dot, open{{x, y}};
            // Marked when pushed, not when taken off, so that no texel enters the stack twice.
            seen[std::size_t(y) * f.width + x] = 1;
            while (!open.empty()) {
                const auto [cx, cy] = open.back();
                open.pop_back();
                // The fill works in frame coordinates, while the result is in texture coordinates.
                dot.push_back({f.x + cx, f.y + cy});
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        // The frame's edges stop the fill, so ink of a neighbouring frame in the
                        // texture can't join a dot.
                        if (nx < 0 || ny < 0 || nx >= f.width || ny >= f.height ||
                            seen[std::size_t(ny) * f.width + nx] ||
                            alphaAt(texture, f.x + nx, f.y + ny) <= kDotAlpha)
                            continue;
                        seen[std::size_t(ny) * f.width + nx] = 1;
                        open.push_back({nx, ny});
                    }
            }
            // Small islands are the insides of digits such as 4 and 8.
            if (dot.size() > 60) dots.push_back(std::move(dot));
        }
    }
    // The groups come in the order the scan meets their topmost rows, which need not be the
    // writing order. Callers can compare their number with the strokes but can't pair them by
    // index.
    return dots;
}

TEST_F(TracingSheet, ModelIsSoftWithOneNumberedDotPerStrokeOffTheStrokes) {
    constexpr double kClear = 6;  // texels between a dot and any stroke's centre line
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("character " + std::to_string(i + 1) + " " + character(i));
        const AtlasFrame& f = frame(i);
        const CharacterStrokes strokes = loadCharacterStrokes(character(i));
        const auto dots = dotsOf(texture, f);
        EXPECT_EQ(dots.size(), strokes.medians.size());
        // Away from the dots (their soft rims and the insides of their
        // digits), the model's ink stays at part strength.
        int strongest = 0;
        // Marks the texels left out of the strength check: each dot's bounding box plus a margin
        // of 2. The box also covers the lighter digits inside a dot, which dotsOf doesn't return.
        std::vector<int> inDot(std::size_t(f.width) * f.height, 0);
        for (const auto& dot : dots) {
            // The box starts inside out, so the first texel sets all its sides.
            int x0 = f.width, y0 = f.height, x1 = 0, y1 = 0;
            for (const auto& [x, y] : dot) {
                x0 = std::min(x0, x - f.x), y0 = std::min(y0, y - f.y);
                x1 = std::max(x1, x - f.x), y1 = std::max(y1, y - f.y);
            }
            // A dot spanning columns 10 to 25 masks 8 to 27, cut off at the frame's edges.
            for (int y = std::max(0, y0 - 2); y <= std::min(f.height - 1, y1 + 2); ++y)
                for (int x = std::max(0, x0 - 2); x <= std::min(f.width - 1, x1 + 2); ++x)
                    inDot[std::size_t(y) * f.width + x] = 1;
        }
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (!inDot[std::size_t(y) * f.width + x])
                    strongest = std::max(strongest, alphaAt(texture, f.x + x, f.y + y));
        EXPECT_GT(strongest, 80);
        // Stays well below the threshold of 160 in dotsOf. A dark speck too small to count as a
        // dot is caught here, unless it falls within a masked box.
        EXPECT_LT(strongest, 130);
        // A dot is big enough to hold its number and lies off every centre line.
        const Shift shift = placementOf(content["characters"][i], strokes);
        for (std::size_t d = 0; d < dots.size(); ++d) {
            EXPECT_GT(dots[d].size(), 150u) << "dot " << d;
            double nearest = 1e9;
            for (const Median& median : strokes.medians) {
                for (std::size_t k = 1; k < median.points.size(); ++k) {
                    double ax, ay, bx, by;
                    // Both ends of the segment go through the same scale and shift as the
                    // checkpoints and then into texture space, where the dot's texels already are.
                    offsetToTexel(f, kScale * median.points[k - 1].first + shift.x,
                                  kScale * median.points[k - 1].second + shift.y, ax, ay);
                    offsetToTexel(f, kScale * median.points[k].first + shift.x,
                                  kScale * median.points[k].second + shift.y, bx, by);
                    for (const auto& [x, y] : dots[d]) {
                        // Measures from the middle of the texel rather than its corner.
                        const double px = x + 0.5, py = y + 0.5;
                        const double ex = bx - ax, ey = by - ay, len2 = ex * ex + ey * ey;
                        const double t =
                            len2 > 0
                                ? std::clamp(((px - ax) * ex + (py - ay) * ey) / len2, 0.0, 1.0)
                                : 0;
                        nearest = std::min(nearest, std::hypot(px - ax - t * ex, py - ay - t * ey));
                    }
                }
            }
            // The smallest distance from any texel of the dot to any centre line, its own stroke's
            // included, so the edge of the dot counts and not just its middle.
            EXPECT_GE(nearest, kClear) << "dot " << d;
        }
    }
}

}  // namespace
}  // namespace sheet_test
