#pragma once
// Which parts of a kept picture a new frame of drawing changes.
//
// A frame is a list of operations. The operations of the new frame are
// matched, in order, with equal ones of the previous frame; what is left
// over on either side (a sprite that moved, a particle born or gone) is
// where pixels may change. A pixel that none of the left-over operations
// shows on (its box less the columns that later opaque pictures cover) is
// shown by matched operations alone, in the same order, so it holds: the
// topmost cover of the pixel is shown, hence matched, and so is every
// operation above it. An operation that reads another canvas is known by
// that canvas rather than by its pixels: where those changed since the
// previous frame (as the canvas tells) it changes, elsewhere it holds. The
// changes are gathered per tile of kTile x kTile pixels as the box around
// them there. Internal to Canvas.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"

namespace engine::canvas_detail {

class FrameDamage {
public:
    static constexpr int kTile = 32;

    // Everything that decides what an operation writes, word by word, but
    // the pixels of another canvas it reads, which `content` names (0: it
    // reads none); an operation whose picture can change unseen (no content
    // id) never equals another.
    struct Key {
        std::array<std::uint32_t, 32> words{};
        bool comparable = true;
        std::uint64_t content = 0;
        bool operator==(const Key& other) const {
            if (!comparable || !other.comparable) return false;
            // Not the array's ==, which becomes memcmp: the WebAssembly C
            // library's compares a byte at a time, and a frame compares
            // thousands of keys.
            std::uint32_t differ = 0;
            for (std::size_t i = 0; i < words.size(); ++i) differ |= words[i] ^ other.words[i];
            return differ == 0;
        }
    };

    // A box of surface pixels [x0, x1) x [y0, y1), rows from the top.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    // Starts a frame of a `width` x `height` surface; a new size forgets the
    // previous frame.
    void begin(int width, int height);
    // Adds the next operation: it draws inside `box` except, on each of its
    // rows j, the columns hidden[firstRun + j - box.y0] (of the table given
    // to finish) that later opaque pictures cover.
    void add(const Key& key, const Box& box, std::size_t firstRun);
    // Where on the surface operation `op` of this frame may draw otherwise
    // than it did when its canvas held the content `since`.
    using ChangedArea = std::function<std::vector<Box>(std::size_t op, std::uint64_t since)>;
    // Disjoint boxes that hold every pixel that may differ from the previous
    // frame's (all of the surface when there is none); the frame then
    // becomes the previous one.
    std::vector<Box> finish(const std::vector<Texture::Run>& hidden,
                            const ChangedArea& changedArea);
    // The next frame is compared with nothing: the kept pixels were changed
    // by other means.
    void forget() { hasPrevious_ = false; }

private:
    // A box inside one tile, in pixels from the tile's corner.
    struct Part {
        std::uint8_t x0 = kTile, y0 = kTile, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    struct Op {
        Key key;
        std::uint64_t hash = 0;
        Box box;  // within the surface; empty when it shows nowhere
        // Its rows' covered columns at runs[firstRun ..].
        std::size_t firstRun = 0;
    };
    struct Frame {
        std::vector<Op> ops;
        std::vector<Texture::Run> runs;
        // The operations by hash, then by place: where to look for an equal one.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> byHash;
    };
    // The first operation of the previous frame from `from` on that equals
    // `op`, or -1.
    long findPrevious(const Op& op, std::size_t from) const;
    // Takes the pixels of `box` as changed.
    void mark(const Box& box);
    // Takes where `op` of `frame` shows as changed.
    void markShown(const Frame& frame, const Op& op);
    std::vector<Box> mergedBoxes() const;

    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    bool hasPrevious_ = false;
    Frame current_, previous_;
    // Per tile, the box around its changes.
    std::vector<Part> changes_;
    std::vector<char> matched_;
};

}  // namespace engine::canvas_detail
