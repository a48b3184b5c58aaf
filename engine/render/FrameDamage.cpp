/*
 * Finds which parts of a surface a new list of drawing operations may change, compared with the
 * list before it. begin opens a frame, add appends operations in drawing order, and finish pairs
 * them with the previous frame's. What stays unpaired is recorded through markShown and mark in
 * changes_, one small box per tile, and mergedBoxes turns that grid into the result. finish then
 * swaps the two frames, so each one must start with begin again.
 */
#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <utility>

namespace engine::canvas_detail {
namespace {

// Two boxes side by side are drawn as the one box around them while that
// box adds at most this many pixels: each box drawn costs every operation
// on it a set-up of its own.
constexpr long kJoinWaste = FrameDamage::kTile * FrameDamage::kTile / 2;

long area(const FrameDamage::Box& b) { return long(b.x1 - b.x0) * long(b.y1 - b.y0); }

// Leaves out content and comparable: an operation whose source canvas changed must still land on
// its old hash, so that finish can pair the two and ask only for the changed area.
std::uint64_t hashOf(const FrameDamage::Key& key) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint32_t w : key.words) h = (h ^ w) * 0x100000001b3ull;
    return h;
}

}  // namespace

void FrameDamage::begin(int width, int height) {
    if (width != width_ || height != height_) {
        width_ = std::max(0, width), height_ = std::max(0, height);
        // Rounded up, so a partial tile at the edge counts: a width of 100 gives 131 / 32 = 4
        // columns.
        columns_ = (width_ + kTile - 1) / kTile;
        rows_ = (height_ + kTile - 1) / kTile;
        hasPrevious_ = false;
    }
    // After finish's swap this still holds the operations of the frame before last.
    current_.ops.clear();
}

void FrameDamage::add(const Key& key, const Box& box, std::size_t firstRun) {
    Op op{key, hashOf(key), {}, firstRun};
    const int x0 = std::max(box.x0, 0), x1 = std::min(box.x1, width_);
    const int y0 = std::max(box.y0, 0), y1 = std::min(box.y1, height_);
    if (x0 < x1 && y0 < y1) {
        op.box = {x0, y0, x1, y1};
        // Rows cut off above the surface take their runs with them: with box.y0 = -5, row 0 reads
        // the sixth run.
        op.firstRun += std::size_t(y0 - box.y0);
    }
    // An operation that shows nowhere is added too, with an empty box, so the index given to
    // changedArea counts every add.
    current_.ops.push_back(op);
}

long FrameDamage::findPrevious(const Op& op, std::size_t from) const {
    const auto& byHash = previous_.byHash;
    // byHash is sorted by hash, then place, so the search lands on the first candidate at or after
    // `from`; the key comparison below rules out hash collisions.
    auto it =
        std::lower_bound(byHash.begin(), byHash.end(), std::pair{op.hash, std::uint32_t(from)});
    for (; it != byHash.end() && it->first == op.hash; ++it) {
        if (previous_.ops[it->second].key == op.key) return long(it->second);
    }
    return -1;
}

void FrameDamage::mark(const Box& box) {
    const int x0 = std::max(box.x0, 0), x1 = std::min(box.x1, width_);
    const int y0 = std::max(box.y0, 0), y1 = std::min(box.y1, height_);
    if (x0 >= x1 || y0 >= y1) return;
    for (int r = y0 / kTile; r <= (y1 - 1) / kTile; ++r) {
        const auto top = std::uint8_t(std::max(y0 - r * kTile, 0));
        const auto bottom = std::uint8_t(std::min(y1 - r * kTile, kTile));
        for (int c = x0 / kTile; c <= (x1 - 1) / kTile; ++c) {
            Part& p = changes_[std::size_t(r * columns_ + c)];
            // Columns 30 to 70 become 30-32, 0-32 and 0-6 in tiles 0, 1 and 2. No value exceeds
            // kTile, so a byte holds it.
            p.x0 = std::min(p.x0, std::uint8_t(std::max(x0 - c * kTile, 0)));
            p.x1 = std::max(p.x1, std::uint8_t(std::min(x1 - c * kTile, kTile)));
            p.y0 = std::min(p.y0, top);
            p.y1 = std::max(p.y1, bottom);
        }
    }
}

void FrameDamage::markShown(const Frame& frame, const Op& op) {
    const Box& b = op.box;
    if (b.x0 >= b.x1) return;
    // The rows of a tile row that show columns in the same tiles are taken
    // as one box: per tile it is the box around their columns all the same.
    struct Piece {
        int first = 0, last = -1;  // tiles
        int x0 = 0, x1 = 0, y0 = 0;
    };
    // The covered run splits a row in two at most: the first piece lies left of it (or is the
    // whole row), the second right of it.
    Piece pieces[2];
    const auto extend = [&](Piece& p, int x0, int x1, int j) {
        const bool shown = x0 < x1;
        const int first = shown ? x0 / kTile : 0, last = shown ? (x1 - 1) / kTile : -1;
        // Rows showing 3-10 and 5-20 both stay in tile 0 and grow into 3-20. Another tile span, or
        // a new tile row, marks the piece first, since widening across it could mark columns that
        // did not change there.
        if (p.first <= p.last && (first != p.first || last != p.last || j % kTile == 0)) {
            mark({p.x0, p.y0, p.x1, j});
            p.last = -1;
        }
        if (!shown) return;
        if (p.first > p.last) {
            p = {first, last, x0, x1, j};
        } else {
            p.x0 = std::min(p.x0, x0), p.x1 = std::max(p.x1, x1);
        }
    };
    const Texture::Run* runs = frame.runs.data() + op.firstRun;
    for (int j = b.y0; j < b.y1; ++j) {
        const Texture::Run& run = runs[j - b.y0];
        if (run.begin < run.end) {
            extend(pieces[0], b.x0, std::min(b.x1, run.begin), j);
            extend(pieces[1], std::max(b.x0, run.end), b.x1, j);
        } else {
            extend(pieces[0], b.x0, b.x1, j);
            // An empty range ends a right-hand piece still open from the rows above.
            extend(pieces[1], 0, 0, j);
        }
    }
    for (Piece& p : pieces) {
        if (p.first <= p.last) mark({p.x0, p.y0, p.x1, b.y1});
    }
}

std::vector<FrameDamage::Box> FrameDamage::mergedBoxes() const {
    std::vector<Box> boxes;
    // Along each tile row, the changed part of a tile joins the box of the
    // tile before it unless that wastes too much; a box that repeats the
    // columns of one just above it and meets it extends that one downwards.
    std::vector<std::size_t> above, here;
    const auto close = [&](const Box& box) {
        const auto same = std::find_if(above.begin(), above.end(), [&](std::size_t k) {
            return boxes[k].x0 == box.x0 && boxes[k].x1 == box.x1 && boxes[k].y1 == box.y0;
        });
        if (same != above.end()) {
            boxes[*same].y1 = box.y1;
            here.push_back(*same);
        } else {
            here.push_back(boxes.size());
            boxes.push_back(box);
        }
    };
    for (int r = 0; r < rows_; ++r) {
        here.clear();
        Box open{};
        bool opened = false;
        for (int c = 0; c < columns_; ++c) {
            const Part& p = changes_[std::size_t(r * columns_ + c)];
            if (p.empty()) {
                if (opened) close(open);
                opened = false;
                continue;
            }
            const Box part{c * kTile + p.x0, r * kTile + p.y0, c * kTile + p.x1, r * kTile + p.y1};
            // Meaningless while no box is open; the test of `opened` below keeps it from being
            // used.
            const Box joined{std::min(open.x0, part.x0), std::min(open.y0, part.y0),
                             std::max(open.x1, part.x1), std::max(open.y1, part.y1)};
            // With kJoinWaste at 512, a full tile and a 2 x 2 part at the far side of the next
            // stay apart: 2048 exceeds 1024 + 4 + 512.
            if (opened && area(joined) <= area(open) + area(part) + kJoinWaste) {
                open = joined;
            } else {
                if (opened) close(open);
                open = part, opened = true;
            }
        }
        if (opened) close(open);
        above.swap(here);
    }
    return boxes;
}

std::vector<FrameDamage::Box> FrameDamage::finish(const std::vector<Texture::Run>& hidden,
                                                  const ChangedArea& changedArea) {
    // Copied because the next finish needs these runs to mark operations of this frame that find
    // no partner.
    current_.runs.assign(hidden.begin(), hidden.end());
    std::vector<Box> boxes;
    if (!hasPrevious_) {
        if (width_ > 0 && height_ > 0) boxes.push_back({0, 0, width_, height_});
    } else {
        changes_.assign(std::size_t(columns_) * std::size_t(rows_), Part{});
        matched_.assign(previous_.ops.size(), 0);
        // Each operation takes the first equal one after the last taken:
        // both frames keep their order.
        std::size_t next = 0;
        for (std::size_t k = 0; k < current_.ops.size(); ++k) {
            const Op& op = current_.ops[k];
            long before = -1;
            if (next < previous_.ops.size() && previous_.ops[next].key == op.key) {
                before = long(next);
            } else if (op.key.comparable) {
                before = findPrevious(op, next);
            }
            if (before < 0) {
                markShown(current_, op);
                continue;
            }
            matched_[std::size_t(before)] = 1;
            // Pairs never cross: from A B C to A C B, C takes place 2, so B finds nothing and is
            // marked in both frames.
            next = std::size_t(before) + 1;
            const std::uint64_t since = previous_.ops[std::size_t(before)].key.content;
            if (op.key.content == since) continue;
            for (const Box& b : changedArea(k, since)) {
                // Boxes that do not meet give an inverted one here, which mark drops.
                mark({std::max(b.x0, op.box.x0), std::max(b.y0, op.box.y0),
                      std::min(b.x1, op.box.x1), std::min(b.y1, op.box.y1)});
            }
        }
        for (std::size_t k = 0; k < previous_.ops.size(); ++k) {
            if (!matched_[k]) markShown(previous_, previous_.ops[k]);
        }
        boxes = mergedBoxes();
    }
    std::swap(current_, previous_);
    // Rebuilt only after the matching above, which still searched the older frame's index.
    previous_.byHash.clear();
    for (std::size_t k = 0; k < previous_.ops.size(); ++k) {
        previous_.byHash.emplace_back(previous_.ops[k].hash, std::uint32_t(k));
    }
    std::sort(previous_.byHash.begin(), previous_.byHash.end());
    hasPrevious_ = true;
    return boxes;
}

}  // namespace engine::canvas_detail
