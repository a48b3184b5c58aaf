#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace engine::canvas_detail {

void FrameDamage::begin(int width, int height) {
    if (width != width_ || height != height_) {
        width_ = std::max(0, width), height_ = std::max(0, height);
        columns_ = (width_ + kTile - 1) / kTile;
        rows_ = (height_ + kTile - 1) / kTile;
        hasPrevious_ = false;
        marks_.assign(std::size_t(rows_) * std::size_t((columns_ + 63) / 64), 0);
    }
    current_.keys.clear();
    opStart_.assign(1, 0);
    tileOf_.clear();
}

void FrameDamage::markRow(int j, int x0, int x1) {
    const int words = (columns_ + 63) / 64;
    std::uint64_t* row = marks_.data() + std::size_t(j / kTile) * std::size_t(words);
    const int first = x0 / kTile, last = (x1 - 1) / kTile;
    for (int w = first / 64; w <= last / 64; ++w) {
        const int lo = std::max(first - w * 64, 0), hi = std::min(last - w * 64, 63);
        row[w] |= (~std::uint64_t{0} << lo) & (~std::uint64_t{0} >> (63 - hi));
    }
}

namespace {

// Whether any of the rows [y0, y1) has columns covered.
bool hidesAny(const Texture::Run* hidden, int hiddenY0, int hiddenY1, int y0, int y1) {
    if (!hidden) return false;
    for (int j = std::max(y0, hiddenY0); j < std::min(y1, hiddenY1); ++j) {
        if (hidden[j - hiddenY0].begin < hidden[j - hiddenY0].end) return true;
    }
    return false;
}

}  // namespace

void FrameDamage::add(const Key& key, const Box& box, const Texture::Run* hidden, int hiddenY0,
                      int hiddenY1) {
    current_.keys.push_back(key);
    const int x0 = std::max(box.x0, 0), x1 = std::min(box.x1, width_);
    const int y0 = std::max(box.y0, 0), y1 = std::min(box.y1, height_);
    if (x0 < x1 && y0 < y1 && !hidesAny(hidden, hiddenY0, hiddenY1, y0, y1)) {
        // Nothing covers it: every tile of its box.
        for (int r = y0 / kTile; r <= (y1 - 1) / kTile; ++r) {
            for (int c = x0 / kTile; c <= (x1 - 1) / kTile; ++c) {
                tileOf_.push_back(std::uint32_t(r * columns_ + c));
            }
        }
    } else if (x0 < x1 && y0 < y1) {
        // Rows of a tile row reach the same tiles more often than not: a
        // tile row is marked once per distinct pair of pieces, in tiles.
        const auto tiles = [](int from, int to) {
            return from < to ? std::pair{from / kTile, (to - 1) / kTile} : std::pair{0, -1};
        };
        int lastTileRow = -1;
        std::pair<int, int> lastA, lastB;
        for (int j = y0; j < y1; ++j) {
            Texture::Run h{};
            if (hidden && j >= hiddenY0 && j < hiddenY1) h = hidden[j - hiddenY0];
            int a0 = x0, a1 = x1, b0 = 0, b1 = 0;
            if (h.begin < h.end) {
                a1 = std::min(x1, h.begin);
                b0 = std::max(x0, h.end), b1 = x1;
            }
            const std::pair<int, int> a = tiles(a0, a1), b = tiles(b0, b1);
            if (j / kTile == lastTileRow && a == lastA && b == lastB) continue;
            lastTileRow = j / kTile, lastA = a, lastB = b;
            if (a0 < a1) markRow(j, a0, a1);
            if (b0 < b1) markRow(j, b0, b1);
        }
        const int words = (columns_ + 63) / 64;
        for (int r = y0 / kTile; r <= (y1 - 1) / kTile; ++r) {
            std::uint64_t* row = marks_.data() + std::size_t(r) * std::size_t(words);
            for (int w = 0; w < words; ++w) {
                for (std::uint64_t bits = row[w]; bits; bits &= bits - 1) {
                    const int c = w * 64 + std::countr_zero(bits);
                    tileOf_.push_back(std::uint32_t(r * columns_ + c));
                }
                row[w] = 0;
            }
        }
    }
    opStart_.push_back(std::uint32_t(tileOf_.size()));
}

bool FrameDamage::tileChanged(std::size_t tile, const ChangedArea& changedArea) {
    const std::uint32_t a = current_.start[tile], n = current_.start[tile + 1] - a;
    const std::uint32_t b = previous_.start[tile];
    if (previous_.start[tile + 1] - b != n) return true;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t op = current_.ops[a + i];
        const Key& now = current_.keys[op];
        const Key& before = previous_.keys[previous_.ops[b + i]];
        if (!(now == before)) return true;
        if (now.content != before.content &&
            contentChanged(op, before.content, tile, changedArea)) {
            return true;
        }
    }
    return false;
}

bool FrameDamage::contentChanged(std::size_t op, std::uint64_t since, std::size_t tile,
                                 const ChangedArea& changedArea) {
    auto asked = std::find_if(asked_.begin(), asked_.end(),
                              [&](const Asked& a) { return a.op == op && a.since == since; });
    if (asked == asked_.end()) {
        asked_.push_back({op, since, changedArea(op, since)});
        asked = asked_.end() - 1;
    }
    const int x0 = int(tile % std::size_t(columns_)) * kTile;
    const int y0 = int(tile / std::size_t(columns_)) * kTile;
    return std::any_of(asked->boxes.begin(), asked->boxes.end(), [&](const Box& b) {
        return b.x0 < x0 + kTile && x0 < b.x1 && b.y0 < y0 + kTile && y0 < b.y1;
    });
}

std::vector<FrameDamage::Box> FrameDamage::finish(const ChangedArea& changedArea) {
    // The operations of each tile, in drawing order (a counting sort).
    const std::size_t tiles = std::size_t(columns_) * std::size_t(rows_);
    current_.start.assign(tiles + 1, 0);
    for (std::uint32_t t : tileOf_) ++current_.start[t + 1];
    for (std::size_t t = 0; t < tiles; ++t) current_.start[t + 1] += current_.start[t];
    current_.ops.resize(tileOf_.size());
    std::vector<std::uint32_t>& fill = fill_;
    fill.assign(current_.start.begin(), current_.start.end() - 1);
    const std::size_t ops = current_.keys.size();
    for (std::size_t k = 0; k < ops; ++k) {
        for (std::uint32_t i = opStart_[k]; i < opStart_[k + 1]; ++i) {
            current_.ops[fill[tileOf_[i]]++] = std::uint32_t(k);
        }
    }

    std::vector<Box> boxes;
    asked_.clear();
    if (!hasPrevious_) {
        if (width_ > 0 && height_ > 0) boxes.push_back({0, 0, width_, height_});
    } else {
        // Runs of changed tiles along each tile row; a run that repeats the
        // one just above it extends that box downwards.
        std::vector<std::size_t> above, here;
        for (int r = 0; r < rows_; ++r) {
            here.clear();
            for (int c = 0; c < columns_;) {
                if (!tileChanged(std::size_t(r * columns_ + c), changedArea)) {
                    ++c;
                    continue;
                }
                const int from = c;
                while (c < columns_ && tileChanged(std::size_t(r * columns_ + c), changedArea)) ++c;
                const Box run{from * kTile, r * kTile, std::min(c * kTile, width_),
                              std::min((r + 1) * kTile, height_)};
                const auto same = std::find_if(above.begin(), above.end(), [&](std::size_t k) {
                    return boxes[k].x0 == run.x0 && boxes[k].x1 == run.x1;
                });
                if (same != above.end()) {
                    boxes[*same].y1 = run.y1;
                    here.push_back(*same);
                } else {
                    here.push_back(boxes.size());
                    boxes.push_back(run);
                }
            }
            above.swap(here);
        }
    }
    std::swap(current_, previous_);
    hasPrevious_ = true;
    return boxes;
}

}  // namespace engine::canvas_detail
