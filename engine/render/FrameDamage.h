#pragma once
// Which parts of a kept picture a new frame of drawing changes.
//
// A frame is a list of operations. Per tile of kTile x kTile pixels the frame
// is summed up as the ordered list of the operations that may show there (an
// operation's box less the columns that later opaque pictures cover). A pixel's
// value depends only on the operations that show on it, in order, so a tile
// whose list is equal, operation by operation, to the previous frame's holds
// exactly the same pixels and need not be drawn again. An operation that
// reads another canvas is known by that canvas rather than by its pixels:
// where those changed since the previous frame (as the canvas tells), its
// tiles are drawn again, elsewhere they hold. Internal to Canvas.
#include <array>
#include <cstdint>
#include <functional>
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
    // Adds the next operation: it draws inside `box` except, on each row j in
    // [hiddenY0, hiddenY1), the columns hidden[j - hiddenY0] that later
    // opaque pictures cover.
    void add(const Key& key, const Box& box, const Texture::Run* hidden, int hiddenY0,
             int hiddenY1);
    // Where on the surface operation `op` of this frame may draw otherwise
    // than it did when its canvas held the content `since`.
    using ChangedArea = std::function<std::vector<Box>(std::size_t op, std::uint64_t since)>;
    // The boxes that hold every tile whose operations differ from the
    // previous frame's (all of the surface when there is none); the frame
    // then becomes the previous one.
    std::vector<Box> finish(const ChangedArea& changedArea);
    // The next frame is compared with nothing: the kept pixels were changed
    // by other means.
    void forget() { hasPrevious_ = false; }

private:
    struct Frame {
        std::vector<Key> keys;
        // Per tile, its operations (indices into keys) at
        // ops[start[t]] .. ops[start[t + 1]).
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> ops;
    };
    void markRow(int j, int x0, int x1);
    bool tileChanged(std::size_t tile, const ChangedArea& changedArea);
    // Whether operation `op`'s canvas changed on `tile` since `since`.
    bool contentChanged(std::size_t op, std::uint64_t since, std::size_t tile,
                        const ChangedArea& changedArea);

    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    bool hasPrevious_ = false;
    Frame current_, previous_;
    // Per operation, the tiles it shows on: tileOf_[opStart_[k]] ..
    // tileOf_[opStart_[k + 1]).
    std::vector<std::uint32_t> opStart_;
    std::vector<std::uint32_t> tileOf_;
    // The tiles of the operation being added: one bit per tile.
    std::vector<std::uint64_t> marks_;
    // Each tile's next free place in ops while finish() sorts; kept to reuse.
    std::vector<std::uint32_t> fill_;
    // The changed areas asked for during finish(), per operation and content.
    struct Asked {
        std::size_t op;
        std::uint64_t since;
        std::vector<Box> boxes;
    };
    std::vector<Asked> asked_;
};

}  // namespace engine::canvas_detail
